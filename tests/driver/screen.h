#pragma once

// Test programs whose offscreen screen has a size of their own: their main
// calls runTestsOnScreen in place of the driver's usual one.

#include <QSize>

namespace driver {

// Enters the private mount namespace, then runs the tests on an offscreen
// screen of that size in pixels, at 96 dots per inch, with no frame around
// the windows, as on a screen that no window manager runs on.
int runTestsOnScreen(int argc, char** argv, QSize size);

} // namespace driver
