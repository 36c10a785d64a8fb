/*
 * Checks that a window too large for the screen opens at (0, 0) for an empty file and for stored
 * places far off either side.
 */
#include "viewer.h"

#include <QGuiApplication>
#include <QScreen>

using namespace driver;
using namespace viewer;

namespace {

using SmallScreen = ViewerTest;

TEST_F(SmallScreen, AWindowLargerThanTheScreenGoesToItsTopLeftCorner)
{
    ASSERT_EQ(gui([] { return QGuiApplication::primaryScreen()->geometry().size(); }),
              QSize(200, 150));
    // The area alone is 272 pixels wide, so the room left is negative, at most 200 - 272 = -72,
    // and 0 wins over it.
    for (const char* file : {"", "[Pos]\nLeft=5000\nTop=5000\n", "[Pos]\nLeft=-40\nTop=-1e99\n"}) {
        SCOPED_TRACE(file);
        writeSettings(file);
        open();
        EXPECT_EQ(outerPlace(), QPoint(0, 0));
        quit();
    }
}

} // namespace
