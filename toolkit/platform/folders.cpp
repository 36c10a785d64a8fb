#include "folders.h"

#include "toolkit/timer.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

enum class Kind { Folder, File };

// Whether an entry is of the kind, following links; the entry's own type
// from the folder saves a look at the file for most entries.
bool isKind(int dirFd, const dirent* entry, Kind kind)
{
    switch (entry->d_type) {
    case DT_DIR:
        return kind == Kind::Folder;
    case DT_REG:
        return kind == Kind::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return false;
    }
    struct stat st;
    if (::fstatat(dirFd, entry->d_name, &st, 0) != 0)
        return false;
    return kind == Kind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// Calls take(name) for each entry that is not a dot-name.
template <class Take> bool forEachEntry(const QString& path, Take take)
{
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            take(fd, entry);
    }
    ::closedir(dir);
    return true;
}

// A pattern "*.ext" is a plain ending; others go through a wildcard match.
class NameMatch {
public:
    explicit NameMatch(const QString& pattern)
    {
        const QString rest = pattern.mid(1);
        if (pattern.startsWith(u'*') && !rest.contains(u'*') && !rest.contains(u'?') &&
            !rest.contains(u'['))
            ending_ = rest;
        else
            wildcard_ = QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                           QRegularExpression::CaseInsensitiveOption);
    }
    bool operator()(const QString& name) const
    {
        if (!ending_.isNull())
            return name.endsWith(ending_, Qt::CaseInsensitive);
        return wildcard_.match(name).hasMatch();
    }

private:
    QString ending_;
    QRegularExpression wildcard_;
};

// Sorts names ignoring letter case; names that differ only in case keep a
// fixed order.
void sortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace

QString currentFolder()
{
    unwatched();
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) && ::access(buffer, R_OK | X_OK) == 0)
        return QFile::decodeName(buffer);
    return QStringLiteral("/");
}

bool readSubfolders(const QString& path, QStringList& names)
{
    unwatched();
    names.clear();
    const bool ok = forEachEntry(path, [&](int fd, const dirent* entry) {
        if (isKind(fd, entry, Kind::Folder))
            names.append(QFile::decodeName(entry->d_name));
    });
    sortNames(names);
    return ok;
}

bool readFiles(const QString& path, const QString& pattern, QStringList& names)
{
    unwatched();
    names.clear();
    const NameMatch matches(pattern);
    const bool ok = forEachEntry(path, [&](int fd, const dirent* entry) {
        const QString name = QFile::decodeName(entry->d_name);
        if (matches(name) && isKind(fd, entry, Kind::File))
            names.append(name);
    });
    sortNames(names);
    return ok;
}

} // namespace tk
