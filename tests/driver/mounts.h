#pragma once

// Full and read-only disks for the tests. Every test program runs in a
// private mount namespace, entered at the start of main before any thread
// (as root a mount namespace of its own, otherwise inside a user namespace
// too), so tests may mount small volumes that nobody else sees and that
// vanish with the program.

#include <QString>

namespace driver {

// Called once by main before anything else.
void enterPrivateMounts();

// A tmpfs volume of that size over the folder: a disk that fills up.
void mountTmpfs(const QString& folder, int kibibytes);
// Makes the folder read-only, a mount point or not, by mounting a
// read-only view of it over itself.
void remountReadOnly(const QString& folder);
// Takes away every mount over the folder (a view, the volume below it).
void unmount(const QString& folder);

// While one lives, file and folder modes bind the GUI thread and the
// thread that made it as they bind a plain user: as root, modes otherwise
// stop nothing, so a folder that refuses new files needs this.
class ModesBind {
public:
    ModesBind();
    ~ModesBind();
    ModesBind(const ModesBind&) = delete;
    ModesBind& operator=(const ModesBind&) = delete;
};

} // namespace driver
