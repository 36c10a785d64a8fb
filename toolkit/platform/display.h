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

// Draws what is due in the windows and waits until the display has done
// everything the windows asked of it so far (a pointer shape, say), for a
// handler that is about to hold the program's one thread. No input and no
// timer is handled meanwhile: what comes waits for the event loop.
void updateDisplay();

} // namespace tk
