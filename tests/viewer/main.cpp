#include "tests/driver/screen.h"

// The viewer's tests run on a screen of the desk's usual size with no
// window manager: no frame around the windows, as on Xvfb.
int main(int argc, char** argv)
{
    return driver::runTestsOnScreen(argc, argv, QSize(1024, 768));
}
