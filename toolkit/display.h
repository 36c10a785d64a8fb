#pragma once

#include <QString>

namespace tk {

// Chooses the platform that Qt shows the windows on, before the application
// starts: the one QT_QPA_PLATFORM names if it can be reached, else the X
// display (also in a Wayland session, whose X server lets windows stand at
// their places), else a Wayland compositor. Returns why there is none, or an
// empty text.
QString chooseDisplay();

// Sounds the display's bell.
void Beep();

// Draws what is due in the active window and sends everything the windows
// have asked of the display so far (a pointer shape, say), for a handler
// that is about to hold the program's one thread.
void updateDisplay();

} // namespace tk
