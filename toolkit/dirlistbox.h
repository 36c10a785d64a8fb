#pragma once

#include "control.h"

#include <functional>

namespace tk {

// A directory list: the path from "/" down to the folder, each folder
// indented under the one above it, then the folder's subfolders (links to
// folders too), sorted by name ignoring case, dot-names left out. A
// double-click on a row makes it the path. It starts at the current folder.
class DirListBox : public Control {
public:
    DirListBox(QWidget* parent, const Design& design);

    const QString& Path() const { return unwatched(path_); }
    // Shows that folder, made absolute and clean. False, with nothing
    // changed, when it is not a folder that can be listed.
    bool setPath(const QString& path);

    // After each change of the path, by the user or the program.
    std::function<void()> onChange;

private:
    class View;

    QString path_;
};

} // namespace tk
