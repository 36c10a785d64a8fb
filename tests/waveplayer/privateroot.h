#pragma once

// A file system of the test program's own, as `unshare -rm` gives one: a
// user and mount namespace whose root is a fresh tmpfs with the system's
// folders bound in, an empty tmpfs over /media for volumes, and a tmpfs
// /tmp. What the program sees of "/" and of the mount table is then the
// test's alone, and nothing it mounts reaches the machine.

#include <string>
#include <vector>

namespace privateroot {

// Enters the namespace and moves into the new root; the folders in keep
// (the build tree) are bound in at their own paths. Call from main before
// any other thread exists.
bool enter(const std::vector<std::string>& keep, std::string& error);

// A small tmpfs volume at the path (made if missing), and its removal.
bool mountVolume(const std::string& path, const std::string& size = "256k");
bool unmountVolume(const std::string& path);

} // namespace privateroot
