#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tk {

// One entry of a file dialog's type list: the description shown as
// written, and the patterns it filters by ("*.bmp", "*.rle"; "*.*" is
// every file, names without a dot too), matched in any letter case.
struct FileFilter {
    QString description;
    QStringList patterns;
};

// The classic "desc|pat|desc|pat|" form; patterns are split at ";". A
// description without its pattern gets none, so it lists every file.
QList<FileFilter> parseFilterList(const QString& filter);

// The flag bits that the file dialogs honour, valued as the classic
// dialogs' flag word has them; other bits are ignored.
enum FileDialogFlags {
    OverwritePrompt = 0x2,
    PathMustExist = 0x800,
    FileMustExist = 0x1000,
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    QList<FileFilter> filters;
    int filterIndex = 1; // 1-based, the entry selected at start
    QString folder;      // where it starts; empty: the current folder
    QString fileName;    // the name proposed in the name box
    int flags = 0;       // FileDialogFlags
};

// Shows Qt's own (never a platform plug-in's) file dialog, modal like
// every window of the toolkit; returns the chosen full path, or an empty
// string when the user cancelled. Adds no extension; asks before
// overwriting only with OverwritePrompt; refuses a missing file only with
// FileMustExist and a missing folder only with PathMustExist.
QString ShowFileDialog(FileDialogKind kind, const FileDialogRequest& request);

} // namespace tk
