#pragma once

// A file system of the test program's own, inside the private mount
// namespace every test program has (tests/driver/mounts.h): its root is a
// fresh tmpfs with the system's folders bound in, with an empty tmpfs over
// /media for volumes and a tmpfs /tmp. What the program sees of "/" and of
// the mount table is then the test's alone.

#include <string>
#include <vector>

namespace privateroot {

// Moves into the new root; the folders in keep (the build tree) are bound
// in at their own paths. Call from main, after entering the private mount
// namespace and before any other thread exists.
bool enter(const std::vector<std::string>& keep, std::string& error);

} // namespace privateroot
