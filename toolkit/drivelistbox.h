#pragma once

#include "control.h"
#include "toolkit/platform/volumes.h"

#include <functional>
#include <vector>

namespace tk {

// A drive list: a drop-down list of the volumes mounted when it was made
// (mountedVolumes), each shown as its mount point with its label in
// brackets if it has one. It starts on the volume of the current folder.
class DriveListBox : public Control {
public:
    DriveListBox(QWidget* parent, const Design& design);

    // The chosen volume's mount point.
    QString Drive() const;
    // Chooses the volume that the path lies on.
    void setDrive(const QString& path);

    // After each change of the chosen volume, by the user or the program.
    std::function<void()> onChange;

private:
    std::vector<Volume> volumes_;
};

} // namespace tk
