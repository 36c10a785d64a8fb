/*
 * Turns the kernel's mount table into a sorted list of volumes with labels, and finds which of
 * them a path lies on. The live entry point reads the table and builds a map from device to label,
 * then hands both to volumesOf, which parses and filters without touching the system itself. The
 * two kinds of escape, octal in the table and hexadecimal in link names, are undone by separate
 * helpers. The root volume sits at index 0, and volumeOf relies on that for its fallback.
 */
#include "volumes.h"

#include "toolkit/timer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>

namespace tk {

namespace {

// File systems of the kernel and the system, never a user's volume.
bool isSystemType(const QByteArray& type)
{
    // The match is on the whole type name, so other FUSE types pass, and it applies even to mounts
    // under /media.
    static const QByteArrayList types = {
        "autofs",    "binfmt_misc", "bpf",      "cgroup",          "cgroup2",    "configfs",
        "debugfs",   "devpts",      "devtmpfs", "efivarfs",        "fusectl",    "hugetlbfs",
        "mqueue",    "nsfs",        "proc",     "pstore",          "rpc_pipefs", "securityfs",
        "selinuxfs", "sysfs",       "tracefs",  "fuse.gvfsd-fuse", "fuse.portal"};
    return types.contains(type);
}

bool lies(const QString& path, const QString& folder)
{
    // The added slash keeps a sibling out: /media/usb2 does not lie in /media/usb. For the folder
    // "/" the prefix becomes "//", so only "/" itself matches; volumeOf covers that by its
    // starting index.
    return path == folder || path.startsWith(folder + u'/');
}

// Where the system keeps its own file systems.
bool isSystemPlace(const QString& path)
{
    static const QStringList places = {"/bin",  "/boot",  "/dev",   "/efi",    "/etc", "/home",
                                       "/lib",  "/lib32", "/lib64", "/libx32", "/opt", "/proc",
                                       "/root", "/run",   "/sbin",  "/snap",   "/srv", "/sys",
                                       "/tmp",  "/usr",   "/var"};
    // This must come before the list is searched, since /run there would take in /run/media too.
    if (lies(path, QStringLiteral("/run/media")))
        return false;
    if (path.startsWith(QLatin1String("/.")))
        return true;
    return std::any_of(places.begin(), places.end(),
                       [&](const QString& place) { return lies(path, place); });
}

bool isUnderVolumeFolders(const QString& path)
{
    for (const char* folder : {"/media/", "/run/media/", "/mnt/"}) {
        // The folder itself does not count, only what is below it: a tmpfs on /mnt is not shown,
        // while one on /mnt/a is.
        if (path.startsWith(QLatin1String(folder)) && path.size() > qsizetype(std::strlen(folder)))
            return true;
    }
    return false;
}

// A mount table field: blanks, tabs, newlines and backslashes come as
// octal escapes.
QByteArray unescaped(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A first digit of at most 3 keeps the value within one byte. For example \040 gives 0 *
        // 64 + 4 * 8 + 0 = 32, a blank.
        if (c == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' &&
            field[i + 3] <= '7') {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QString labelFromLinkName(const QByteArray& name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // The bound on i + 3 also covers the read of the second digit below, which happens only
        // when the first one was valid.
        const int high = i + 3 < name.size() && name[i] == '\\' && name[i + 1] == 'x'
                             ? hexDigit(name[i + 2])
                             : -1;
        const int low = high >= 0 ? hexDigit(name[i + 3]) : -1;
        if (low >= 0) {
            out += char(high * 16 + low);
            i += 3;
        } else {
            out += name[i];
        }
    }
    // Decoded only once all bytes are joined, because a character may be escaped byte by byte:
    // \xc3\xa9 is a single é.
    return QString::fromUtf8(out);
}

std::vector<Volume> volumesOf(const QByteArray& mountinfo,
                              const std::function<QString(const QByteArray& device)>& labelOf)
{
    // rootSource is noted before the filters, so the root gets its label even when it is mounted
    // from a subfolder of its file system, as with a Btrfs subvolume.
    std::vector<Volume> found;
    QByteArray rootSource;
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QByteArrayList fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"));
        // Six fixed fields come before the separator and a varying number of optional ones, so
        // type and source are counted from it. A missing separator gives -1, which also drops the
        // empty piece after the last newline.
        if (separator < 6 || separator + 2 >= fields.size())
            continue;
        const QString mountPoint = QFile::decodeName(unescaped(fields[4]));
        const QByteArray type = fields[separator + 1];
        const QByteArray source = unescaped(fields[separator + 2]);
        if (mountPoint == u"/")
            rootSource = source;
        // A bound folder shows the folder of another volume, not a volume.
        if (fields[3] != "/" || !mountPoint.startsWith(u'/') || mountPoint == u"/" ||
            isSystemType(type))
            continue;
        const bool shown = isUnderVolumeFolders(mountPoint) ||
                           (source.startsWith("/dev/") && !isSystemPlace(mountPoint));
        if (!shown)
            continue;
        // A later mount on the same place hides the earlier one.
        std::erase_if(found, [&](const Volume& v) { return v.mountPoint == mountPoint; });
        found.push_back({mountPoint, labelOf(source)});
    }
    std::sort(found.begin(), found.end(),
              [](const Volume& a, const Volume& b) { return a.mountPoint < b.mountPoint; });
    // Added after the sort and whatever the table held, so the list is never empty.
    found.insert(found.begin(), Volume{QStringLiteral("/"), labelOf(rootSource)});
    return found;
}

std::vector<Volume> mountedVolumes()
{
    unwatched();
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    // If the table can't be opened the text is empty, and the result is "/" alone without a label.
    const QByteArray text = table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
    // The devices that have a label, by their real name.
    QHash<QString, QString> labels;
    const QDir links(QStringLiteral("/dev/disk/by-label"));
    // The links lead to block devices, which QDir lists only with the System filter.
    for (const QFileInfo& link : links.entryInfoList(QDir::System | QDir::Files)) {
        labels.insert(link.canonicalFilePath(),
                      labelFromLinkName(QFile::encodeName(link.fileName())));
    }
    return volumesOf(text, [&](const QByteArray& device) {
        if (!device.startsWith("/dev/"))
            return QString();
        // Both sides are resolved to the real device, so a source given as a link, such as one in
        // /dev/mapper, still finds its label.
        return labels.value(QFileInfo(QFile::decodeName(device)).canonicalFilePath());
    });
}

int volumeOf(const std::vector<Volume>& volumes, const QString& path)
{
    // Starting at the root makes it the answer when nothing else holds the path. With "/",
    // "/media/a" and "/media/a/b", the path /media/a/b/c gives 2 and /media/ab gives 0.
    int best = 0;
    for (int i = 1; i < int(volumes.size()); ++i) {
        if (lies(path, volumes[i].mountPoint) &&
            volumes[i].mountPoint.size() > volumes[best].mountPoint.size())
            best = i;
    }
    return best;
}

} // namespace tk
