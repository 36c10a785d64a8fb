#pragma once

#include <QString>
#include <QStringList>

namespace tk {

// What the directory and file lists show of a folder: dot-names are left
// out, and names sort ignoring letter case. Each returns false, with no
// names, when the path is not a folder that can be listed.

// The subfolders, links to folders among them.
bool readSubfolders(const QString& path, QStringList& names);
// The regular files (or links to them) whose names match the pattern
// ("*.wav") in any letter case.
bool readFiles(const QString& path, const QString& pattern, QStringList& names);

// The program's current folder; "/" when it cannot be read.
QString currentFolder();

} // namespace tk
