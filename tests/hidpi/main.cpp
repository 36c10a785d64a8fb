#include "tests/driver/screen.h"

#include <QByteArray>

// The screen of 800 x 600 logical pixels that the other tests run on, with
// two device pixels to a logical one each way, as a user who scales the
// desktop by 2 has it. Qt reads the factor as it starts.
int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    return driver::runTestsOnScreen(argc, argv, QSize(1600, 1200));
}
