#pragma once

namespace tk {

// Sounds the display's bell.
void Beep();

// Draws what is due in the active window and sends everything the windows
// have asked of the display so far (a pointer shape, say), for a handler
// that is about to hold the program's one thread.
void updateDisplay();

} // namespace tk
