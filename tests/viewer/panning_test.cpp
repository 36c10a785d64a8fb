/*
 * Drives the opened viewer with mouse and arrow keys and checks where the picture then lies in its
 * area, which measures 272 x 182 pixels in the normal window. Events go either to data(), the
 * picture, whose coordinates move along with a drag, or to base(), the area, which stays still.
 * The place is held between 0 and the area's size minus the picture's. gblnFollow outlives the
 * window, so a test that opens both modes in turn clears it after each round.
 */
#include "tests/driver/queued.h"
#include "viewer.h"

#include <QCursor>

using namespace driver;
using namespace viewer;

namespace {

class Panning : public ViewerTest {
public:
    // Opens the viewer on a picture, in plain or follow mode.
    void openOn(QSize size, bool follow = false)
    {
        if (follow)
            writeSettings("[Pro]\nCheck1=1\n");
        // The capture writes the picture before the lambda runs. The command line and the settings
        // both have to be in place before open() shows the window.
        gui([path = picture("shown.bmp", size)] { tk::setCommandLine(path); });
        open();
        ASSERT_EQ(title(), "zivevidav - shown");
        // In plain mode nothing sets the flag, so a value left over from an earlier window fails
        // here.
        ASSERT_EQ(gui([] { return gblnFollow; }), follow);
    }
    tk::MousePointer pointer() const
    {
        return gui([w = v] { return w->picScrollData.MousePointer(); });
    }
    Qt::CursorShape cursorShape() const
    {
        // Asks the Qt widget itself, where pointer() reads the toolkit's property: a property that
        // changed without reaching the widget would show.
        return gui([w = v] { return w->picScrollData.widget()->cursor().shape(); });
    }
};

// Where the pointer goes after the grab, relative to where it took hold,
// and where the picture and the grab point then are.
struct Step {
    // Counted from the grab, not from the step before: {-250, 0} after {-300, 0} is a move of 50
    // pixels to the right.
    QPoint by;
    QPoint place;
    int dragX; // mlngDragX minus the pointer's screen x at the grab
};

// The steps belong to one drag and run in order, because in follow mode the grab point that one
// step leaves decides the place in the next.
struct DragCase {
    const char* what;
    bool follow;
    std::vector<Step> steps;
};

TEST_F(Panning, ThePictureFollowsThePointersScreenPositionWithinItsLimits)
{
    // In follow mode the picture lies at by.x - dragX. Moved by -300 it stops at -228, 72 short,
    // so the grab point shifts by -72, and at -250 the picture lies at -250 + 72 = -178. In plain
    // mode -250 is still past the limit and the picture stays at -228. The plain case comes first,
    // since the Check1=1 written for the other one would stay in the settings file.
    const DragCase cases[] = {
        {"plain: the grab point stays where it was taken",
         false,
         {{{-300, 0}, {-228, 0}, 0},
          {{-250, 0}, {-228, 0}, 0},
          {{-200, 30}, {-200, 0}, 0},
          {{-100, -30}, {-100, 0}, 0},
          {{50, 0}, {0, 0}, 0},
          {{-20, 0}, {-20, 0}, 0}}},
        {"follow: the grab point slides by the overshoot",
         true,
         {{{-300, 0}, {-228, 0}, -72},
          {{-250, 0}, {-178, 0}, -72},
          {{-200, 30}, {-128, 0}, -72},
          {{100, 0}, {0, 0}, 100},
          {{80, 0}, {-20, 0}, 100}}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        openOn(QSize(500, 100), c.follow);
        // 272 - 500 = -228 is the leftmost place. 182 - 100 = 82 is positive, so the picture is
        // lower than the area and the 30 pixels up or down in the steps leave it at 0.
        EXPECT_EQ(limits(), QPoint(-228, 82));
        const QPoint grip(50, 50);
        // Taken before any move, as the same point of the picture lies elsewhere on the screen
        // afterwards.
        const int x = global(data(), grip).x();
        press(data(), Qt::LeftButton, grip);
        EXPECT_TRUE(read(&View::mblnDrag));
        EXPECT_EQ(read(&View::mlngDragX), x);
        EXPECT_EQ(read(&View::mlngDragY), global(data(), grip).y());
        // The moves are given on the screen, wherever the picture is now.
        const QPoint origin = global(base(), QPoint(0, 0));
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "moved by " << s.by.x() << ',' << s.by.y());
            // The picture may have moved in the last step, which gives the same screen point new
            // coordinates in it, so they are worked out afresh. origin + grip is the screen point
            // of the grab because the picture lay at (0, 0) then.
            const QPoint at = gui(
                [w = data(), origin, grip, s] { return w->mapFromGlobal(origin + grip + s.by); });
            move(data(), at);
            EXPECT_EQ(place(), s.place);
            EXPECT_EQ(read(&View::mlngDragX), x + s.dragX);
        }
        release(data(), Qt::LeftButton,
                gui([w = data(), origin, grip] { return w->mapFromGlobal(origin + grip); }));
        EXPECT_FALSE(read(&View::mblnDrag));
        quit();
        gui([] { gblnFollow = false; });
    }
}

TEST_F(Panning, TheDragGoesOnWhileThePointerIsOutsideTheWindow)
{
    openOn(QSize(1000, 800));
    const QPoint grip(100, 100);
    press(data(), Qt::LeftButton, grip);
    // Far to the left of the window and below it, then above it.
    move(base(), grip + QPoint(-150, 400));
    // The picture takes the -150 across, while the 400 pixels down are cut to 0, the upper end of
    // the range.
    EXPECT_EQ(place(), QPoint(-150, 0));
    move(base(), grip + QPoint(-2000, -2000));
    EXPECT_EQ(place(), QPoint(272 - 1000, 182 - 800));
    release(base(), Qt::LeftButton, grip + QPoint(-2000, -2000));
    EXPECT_FALSE(read(&View::mblnDrag));
}

TEST_F(Panning, ThePointerShowsTheFourWayMoveOnlyWhileDragging)
{
    openOn(QSize(500, 500));
    EXPECT_EQ(pointer(), tk::MousePointer::Default);
    press(data(), Qt::LeftButton, QPoint(40, 40));
    EXPECT_EQ(pointer(), tk::MousePointer::SizeAll);
    EXPECT_EQ(cursorShape(), Qt::SizeAllCursor);
    // Points of the area, which stays where it is.
    move(base(), QPoint(20, 30));
    EXPECT_EQ(place(), QPoint(-20, -10));
    release(base(), Qt::LeftButton, QPoint(20, 30));
    EXPECT_EQ(pointer(), tk::MousePointer::Default);
    EXPECT_EQ(cursorShape(), Qt::ArrowCursor);
    // A move after the release no longer drags.
    move(base(), QPoint(0, 0), Qt::NoButton);
    EXPECT_EQ(place(), QPoint(-20, -10));
}

TEST_F(Panning, OnlyTheLeftButtonDrags)
{
    openOn(QSize(500, 500));
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        press(data(), button, QPoint(40, 40));
        EXPECT_FALSE(read(&View::mblnDrag));
        EXPECT_EQ(pointer(), tk::MousePointer::Default);
        move(data(), QPoint(10, 10), button);
        release(data(), button, QPoint(10, 10));
        EXPECT_EQ(place(), QPoint(0, 0));
    }
    // A right release in the middle of a left drag ends nothing.
    press(data(), Qt::LeftButton, QPoint(40, 40));
    press(data(), Qt::RightButton, QPoint(40, 40));
    release(data(), Qt::RightButton, QPoint(40, 40));
    EXPECT_TRUE(read(&View::mblnDrag));
    EXPECT_EQ(pointer(), tk::MousePointer::SizeAll);
    move(data(), QPoint(30, 40));
    // The drag still counts from the press at (40, 40): 30 - 40 = -10.
    EXPECT_EQ(place(), QPoint(-10, 0));
}

TEST_F(Panning, APictureThatFitsIgnoresPresses)
{
    // The boundary case: exactly the size of the area, which leaves 272 - 272 = 0 and 182 - 182 =
    // 0 pixels to move.
    openOn(QSize(272, 182));
    press(data(), Qt::LeftButton, QPoint(40, 40));
    EXPECT_FALSE(read(&View::mblnDrag));
    EXPECT_EQ(pointer(), tk::MousePointer::Default);
    move(data(), QPoint(10, 10));
    release(data(), Qt::LeftButton, QPoint(10, 10));
    EXPECT_EQ(place(), QPoint(0, 0));
}

TEST_F(Panning, ADragWhoseReleaseWentElsewhereEndsAtTheNextMove)
{
    openOn(QSize(500, 500));
    press(data(), Qt::LeftButton, QPoint(100, 100));
    move(data(), QPoint(60, 70));
    EXPECT_EQ(place(), QPoint(-40, -30));
    // Another window took the pointer and its release: the move that comes
    // back has no button held.
    move(data(), QPoint(0, 0), Qt::NoButton);
    EXPECT_FALSE(read(&View::mblnDrag));
    EXPECT_EQ(pointer(), tk::MousePointer::Default);
    EXPECT_EQ(place(), QPoint(-40, -30));
    // A further move shows that the drag does not take up again.
    move(data(), QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(place(), QPoint(-40, -30));
}

TEST_F(Panning, ArrowsMoveThePictureByTwentyPixels)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint place;
    };
    // Left and Up lead towards the negative limits. Right and Down start at 0, the other end of
    // the range, and so change nothing. Shift with Left and Ctrl with Up act like the bare arrows.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, {-20, 0}},    {Qt::Key_Up, Qt::NoModifier, {0, -20}},
        {Qt::Key_Right, Qt::NoModifier, {0, 0}},     {Qt::Key_Down, Qt::NoModifier, {0, 0}},
        {Qt::Key_Left, Qt::ShiftModifier, {-20, 0}}, {Qt::Key_Up, Qt::ControlModifier, {0, -20}},
        {Qt::Key_Space, Qt::NoModifier, {0, 0}},
    };
    openOn(QSize(500, 500));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
        // Back to the corner before each key, or the moves of the earlier cases would add up.
        act([w = v] { w->picScrollData.Move(0, 0, 500, 500); });
        keyTo(v, c.key, c.modifiers);
        EXPECT_EQ(place(), c.place);
    }
}

TEST_F(Panning, AHeldArrowMovesToTheLimitAndNoFurtherInEitherMode)
{
    // Plain goes first here too, because the follow round leaves Check1=1 in the file.
    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "follow" : "plain");
        openOn(QSize(500, 300), follow);
        EXPECT_EQ(limits(), QPoint(-228, -118));
        for (int i = 0; i < 15; ++i) {
            // The last argument is true from the second press on, as for a key that repeats while
            // it is held.
            keyPress(Qt::Key_Left, Qt::NoModifier, {}, i > 0);
            // Eleven steps reach -220. The twelfth would reach -240 and stops at -228, where the
            // remaining three leave it.
            if (i < 11) {
                EXPECT_EQ(place(), QPoint(-20 * (i + 1), 0));
            }
        }
        keyRelease(Qt::Key_Left);
        EXPECT_EQ(place(), QPoint(-228, 0));
        for (int i = 0; i < 8; ++i)
            keyPress(Qt::Key_Up, Qt::NoModifier, {}, i > 0);
        keyRelease(Qt::Key_Up);
        EXPECT_EQ(place(), QPoint(-228, -118));
        for (int i = 0; i < 3; ++i)
            keyTo(v, Qt::Key_Right);
        // -228 + 3 * 20 = -168: the way back starts at the limit itself, and the presses spent
        // against it are not owed.
        EXPECT_EQ(place(), QPoint(-168, -118));
        quit();
        gui([] { gblnFollow = false; });
    }
}

} // namespace
