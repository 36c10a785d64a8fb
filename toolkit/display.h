#pragma once

namespace tk {

// Whether the windows have a screen to show on. Where Qt is to use X11 (its
// default here, or named by QT_QPA_PLATFORM) this opens the X display, as
// Qt will, so a server that listens only on its abstract socket counts; a
// Wayland session or another platform named there is Qt's to try.
bool displayAvailable();

} // namespace tk
