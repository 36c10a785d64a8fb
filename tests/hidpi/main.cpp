#include "tests/driver/screen.h"

#include <QByteArray>

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    return driver::runTestsOnScreen(argc, argv, QSize(1600, 1200));
}
