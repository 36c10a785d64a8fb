#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace tk {

// A volume as a drive list shows it: where it is mounted, and its label if
// it has one.
struct Volume {
    QString mountPoint;
    QString label;
};

// "/" first, then each mounted volume a file manager shows, by mount point:
// block devices, and whatever is mounted under /media, /run/media or /mnt.
// Pseudo and system file systems, the system's own places (/boot, /usr,
// /run, ...) and folders bound from elsewhere are left out. Read from the
// mount table as it is now; labels come from the system's device links.
std::vector<Volume> mountedVolumes();

// The same from the text of a mount table in /proc/self/mountinfo's
// format, with labelOf naming a device's label ("" for none).
std::vector<Volume> volumesOf(const QByteArray& mountinfo,
                              const std::function<QString(const QByteArray& device)>& labelOf);

// A label as udev names its link in /dev/disk/by-label: every character
// unsafe in a file name is written as \xNN, two hexadecimal digits; a
// backslash that starts no such escape is itself.
QString labelFromLinkName(const QByteArray& name);

// The volume a path lies on: the one of the list with the longest mount
// point that holds it; the first ("/") when none does.
int volumeOf(const std::vector<Volume>& volumes, const QString& path);

} // namespace tk
