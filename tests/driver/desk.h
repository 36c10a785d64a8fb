#pragma once

// The desk as a user opens a tool from it: the program started (the splash,
// then the desk a second later), "call button", the group's button, then
// the tool's button, each at a tick of the desk's 10-ms timers.

#include "shell/desk.h"

namespace driver {

// Starts the program; the desk once it is open, or null.
Desk* startDesk();

// Opens the group (Tools or Games) and clicks the tool's button; the tool's
// window once it is loaded, or null.
tk::Form* launch(Desk* desk, tk::CommandButton Desk::*group, tk::CommandButton Desk::*tool,
                 const char* window);

} // namespace driver
