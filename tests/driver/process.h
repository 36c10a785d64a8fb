#pragma once

// Programs the tests start: the servers they run for themselves (X, sound),
// as children that die with the test program even when it crashes, and
// tools they run to an end (sox).

#include <string>
#include <sys/types.h>
#include <vector>

namespace driver {

// Starts the program (looked up on PATH) with the arguments and the
// environment; the descriptor kept stays open in it, its output goes to
// /dev/null. The child's pid, or -1. Forked, not spawned, so that it can
// ask to die with this program; only calls that are safe after a fork run
// before its exec.
pid_t startChild(std::vector<std::string> args, std::vector<std::string> environment,
                 int kept = -1);

// Runs a program (looked up on PATH) to its end, with this program's
// environment and no error output; its exit status, or -1, and what it wrote
// in *out when asked.
int runProgram(std::vector<std::string> args, std::string* out = nullptr);

} // namespace driver
