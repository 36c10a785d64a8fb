#pragma once

#include "control.h"

#include <functional>

namespace tk {

// A file list: the regular files of its folder (links to them too) whose
// names match the pattern in any letter case, sorted by name ignoring case,
// dot-names left out. A left click on a file, or the arrow keys moving the
// highlight, selects it and raises Click. It starts at the current folder.
class FileListBox : public Control {
public:
    FileListBox(QWidget* parent, const Design& design, const QString& pattern);

    const QString& Path() const { return unwatched(path_); }
    // Lists that folder; a folder that cannot be listed shows no files, and
    // the result is false.
    bool setPath(const QString& path);
    // The selected file's name; empty when none is selected.
    QString FileName() const;

    std::function<void()> onClick;

private:
    class View;
    void clicked();

    QString pattern_;
    QString path_;
};

} // namespace tk
