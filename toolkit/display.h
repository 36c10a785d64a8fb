#pragma once

namespace tk {

// Whether the windows have a screen to show on. Where Qt is to use X11 (its
// default here, or named by QT_QPA_PLATFORM) this opens the X display, as
// Qt will, so a server that listens only on its abstract socket counts; a
// Wayland session or another platform named there is Qt's to try.
bool displayAvailable();

// Sounds the display's bell.
void Beep();

// Draws what is due in the windows and waits until the display has done
// everything the windows asked of it so far (a pointer shape, say), for a
// handler that is about to hold the program's one thread. No input and no
// timer is handled meanwhile: what comes waits for the event loop.
void updateDisplay();

} // namespace tk
