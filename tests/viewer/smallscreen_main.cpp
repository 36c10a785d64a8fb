#include "tests/driver/screen.h"

// A screen smaller than the viewer's window.
int main(int argc, char** argv)
{
    return driver::runTestsOnScreen(argc, argv, QSize(200, 150));
}
