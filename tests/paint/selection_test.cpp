/*
 * Drives the open paint window with mouse, menus, keys and clipboard, and checks how a piece of
 * the picture is lifted, carried, dropped, merged, erased, copied and pasted. The fixture puts a
 * picture on the canvas in which each pixel tells its own place, so a shift of one pixel shows in
 * a plain image comparison. Expected images are built by laying, filling and framing copies of
 * that picture, then compared with what the canvas, the floating selection and the clipboard hold.
 * The selection floats in a widget of its own, so the canvas keeps its pixels until a merge or an
 * erase. Several tests walk a table of steps on one window, where a step starts from the state the
 * step before it left.
 */
#include "paint.h"
#include "tests/driver/fixtures.h"
#include "toolkit/dragoutline.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <functional>

using namespace driver;
using namespace paint;

namespace {

// The form keeps places and sizes in twips while the mouse works in pixels, so checks of its
// fields multiply by this: 50 pixels are 750 twips.
constexpr int tpp = 15; // twips per pixel on the test screen

// The members are public because the lambdas and member pointers in the test tables reach them
// through Selection itself, which a class derived by TEST_F could not do if they were protected.
class Selection : public PaintTest {
public:
    void SetUp() override
    {
        // The order matters: open() fills f, and the lambdas below copy f when they are made, so
        // the picture can be set only after the window is there.
        PaintTest::SetUp();
        open();
        ground = coded(QSize(640, 480));
        act([w = f, g = ground] { w->picCanvas.setPicture(g); });
        // The clipboard belongs to the whole application, so a picture left by an earlier test
        // would otherwise still be there to paste.
        act([] { QGuiApplication::clipboard()->clear(); });
    }

    // Points given to this widget count from the selection's own top-left corner, not from the
    // canvas's.
    QWidget* clip() const
    {
        return gui([w = f] { return w->picClip.widget(); });
    }
    // The selection's place and size on the canvas, in pixels.
    QRect clipRect() const
    {
        // The casts and the whole-number division round toward zero, which is exact for places on
        // whole pixels: 4650 twips give 310, and -150 give -10 for a selection that hangs over the
        // left edge.
        return gui([w = f] {
            return QRect(static_cast<int>(w->picClip.Left()) / tpp,
                         static_cast<int>(w->picClip.Top()) / tpp,
                         static_cast<int>(w->picClip.Width()) / tpp,
                         static_cast<int>(w->picClip.Height()) / tpp);
        });
    }
    // This includes the inverted frame, so it is compared with framed() and not with the bare
    // pixels.
    QImage clipImage() const
    {
        return gui([w = f] { return w->picClip.Image(); });
    }
    // The format is whatever the clipboard hands back. Images of different formats do not compare
    // equal, so callers convert to RGB32 first.
    QImage clipboard() const
    {
        return gui([] { return QGuiApplication::clipboard()->image(); });
    }
    void putOnClipboard(const QImage& picture)
    {
        act([picture] { QGuiApplication::clipboard()->setImage(picture); });
    }
    // This is the form's own flag, not the visibility of the widget. Tests that care about both
    // ask seen() as well.
    bool shown() const { return read(&FrmImgEdit::mblnClipShown); }
    bool grabbed() const { return read(&FrmImgEdit::mblnClipDrag); }
    // Clears the flag directly in the form, so that a later check sees only what the next command
    // did to it.
    void resetFlag()
    {
        act([w = f] { w->mblnModified = false; });
    }

    // A drag with the selection tool from one pixel to another.
    void select(QPoint from, QPoint to)
    {
        // Choosing the tool hides a selection that floats, which could be
        // under the press.
        chooseTool(4);
        // The release of drag() brings no move with it, so the last move has to reach the end
        // point itself. The halfway move makes the band grow in two steps.
        drag(from, {(from + to) / 2, to}, to);
    }
    // Grabs the selection at a point of its own, carries it over the
    // canvas and lets it go at a point of a widget.
    void carry(QPoint grab, QWidget* onto, QPoint at)
    {
        // Three coordinate systems meet here: the grab is in the selection's pixels, the stop on
        // the way in the canvas's, and the drop in those of the target widget. On the canvas the
        // new corner is the drop less the grab: grabbed at (5, 5) and dropped at (305, 205), it
        // lands at (300, 200).
        press(clip(), Qt::LeftButton, grab);
        move(canvas(), QPoint(320, 240));
        move(onto, at);
        release(onto, Qt::LeftButton, at);
    }
    void edit(const QString& item) { clickMenu(f, {"編集(&E)", item}); }
    void copy() { edit("コピー(&C)"); }
    void cut() { edit("切り取り(&T)"); }
    void erase() { edit("削除(&D)"); }
    void paste() { edit("貼り付け(&P)"); }

    // The picture set at the start, kept as the reference for what must not change.
    QImage ground;
};

// What a floating selection shows: the pixels with a one-pixel frame
// inverted along its edge.
QImage framed(QImage picture)
{
    // RGB32 lets setPixel store plain colours, and it gives the result the same format as the
    // images it is compared with.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width();
    const int h = picture.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // One test covers all four edges, so a corner is inverted once; inverting it for each
            // edge would turn it back. The mask leaves alpha alone: red 0xFFFF0000 becomes
            // 0xFF00FFFF. A picture of one pixel is all frame.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                picture.setPixel(x, y, picture.pixel(x, y) ^ 0x00FFFFFF);
        }
    }
    return picture;
}

// Gives RGB32 like coded(), so that the result can be laid over or compared with pictures of that
// kind.
QImage filled(QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The picture with another laid over it at a place, clipped at its edges.
QImage stamped(QImage picture, const QImage& over, QPoint at)
{
    // The picture came by value, so the pixels are written to a copy and the caller's image stays
    // as it was.
    for (int y = 0; y < over.height(); ++y) {
        for (int x = 0; x < over.width(); ++x) {
            // Points outside are skipped because setPixel must not be given them. A 60 x 40
            // picture laid at (600, 460) on 640 x 480 writes only its first 40 columns and 20
            // rows.
            const QPoint p = at + QPoint(x, y);
            if (picture.rect().contains(p))
                picture.setPixel(p, over.pixel(x, y));
        }
    }
    return picture;
}

TEST_F(Selection, EveryDragDirectionGivesTheSameRectangleWithBothEndPixels)
{
    struct Case {
        const char* what;
        QPoint from;
        QPoint to;
        QRect expected; // pixels
    };
    // Both end pixels count, so 100 to 149 is 149 - 100 + 1 = 50 pixels wide. Ends outside are
    // held to the canvas first: 900 becomes 639, which leaves 10 columns from 630, and -200
    // becomes 0, which leaves 6 columns up to 5.
    const Case cases[] = {
        {"top-left to bottom-right", {100, 80}, {149, 119}, {100, 80, 50, 40}},
        {"bottom-right to top-left", {149, 119}, {100, 80}, {100, 80, 50, 40}},
        {"top-right to bottom-left", {149, 80}, {100, 119}, {100, 80, 50, 40}},
        {"bottom-left to top-right", {100, 119}, {149, 80}, {100, 80, 50, 40}},
        {"0 to 135 twips: 10 pixels", {0, 0}, {9, 9}, {0, 0, 10, 10}},
        {"past the right and bottom edges: up to the last pixels",
         {630, 470},
         {900, 700},
         {630, 470, 10, 10}},
        {"past the left and top edges: from the first pixels", {5, 3}, {-200, -90}, {0, 0, 6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No cleaning up is needed between cases: select() chooses the tool again, which hides the
        // selection of the case before, and nothing was merged.
        select(c.from, c.to);
        EXPECT_TRUE(shown());
        EXPECT_TRUE(seen(&f->picClip));
        EXPECT_EQ(clipRect(), c.expected);
        const QRect r = c.expected;
        EXPECT_EQ(read(&FrmImgEdit::mintClipLeft), r.left() * tpp);
        EXPECT_EQ(read(&FrmImgEdit::mintClipTop), r.top() * tpp);
        EXPECT_EQ(read(&FrmImgEdit::mintClipWidth), r.width() * tpp);
        EXPECT_EQ(read(&FrmImgEdit::mintClipHeight), r.height() * tpp);
        // The selection shows the pixels in a frame; lifting it changed
        // nothing, and neither the band nor the frame is on the canvas.
        EXPECT_EQ(clipImage(), framed(ground.copy(r)));
        EXPECT_EQ(image(), ground);
        // The frame stays off the clipboard.
        copy();
        EXPECT_EQ(clipboard().convertToFormat(QImage::Format_RGB32), ground.copy(r));
        EXPECT_EQ(clipImage(), framed(ground.copy(r)));
    }
}

TEST_F(Selection, ADragBackToItsStartGivesOnePixel)
{
    chooseTool(4);
    // The last move ends on the start pixel and fixes the selection there. The release at (210,
    // 160) comes without a move and must not stretch it to 11 x 11.
    drag(QPoint(200, 150), {QPoint(260, 190), QPoint(230, 100), QPoint(200, 150)},
         QPoint(210, 160));
    EXPECT_EQ(clipRect(), QRect(200, 150, 1, 1));
    EXPECT_EQ(image(), ground);
    copy();
    const QImage copied = clipboard();
    ASSERT_EQ(copied.size(), QSize(1, 1));
    // In a selection of one pixel the frame covers that pixel, so equality here also shows that
    // the copy is taken from the pixels without the frame.
    EXPECT_EQ(copied.pixel(0, 0), ground.pixel(200, 150));
}

TEST_F(Selection, AClickWithoutAMoveLiftsNothing)
{
    chooseTool(4);
    // The drag above also ends on its start pixel yet lifts one pixel. Having moved in between
    // makes the difference, not the distance at the end.
    clickAt(QPoint(300, 200));
    EXPECT_FALSE(shown());
    EXPECT_FALSE(seen(&f->picClip));
    EXPECT_EQ(image(), ground);
}

// Each way out of a floating selection: which hide it and which merge it.
TEST_F(Selection, WhatEndsAFloatingSelection)
{
    struct Case {
        const char* what;
        std::function<void(Selection&)> run;
        bool merged;
    };
    // The clicks on the canvas go to (400, 300), clear of the selection, which by then covers 300
    // to 339 across and 200 to 229 down.
    const Case cases[] = {
        {"a left click on the canvas", [](Selection& t) { t.clickAt(QPoint(400, 300)); }, false},
        {"a right click on the canvas, which shows no menu",
         [](Selection& t) {
             t.pressAt(QPoint(400, 300), Qt::RightButton);
             // Asked while the button is still down, so a menu that opened on the press would be
             // caught here.
             EXPECT_FALSE(popupShown());
             t.releaseAt(QPoint(400, 300), Qt::RightButton);
         },
         false},
        {"a tool chosen", [](Selection& t) { t.chooseTool(1); }, false},
        {"the same tool chosen again", [](Selection& t) { t.chooseTool(4); }, false},
        {"a right click on the selection",
         [](Selection& t) { click(t.clip(), Qt::RightButton, QPoint(5, 5)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A merge changes the canvas, so each case starts again from the untouched picture.
        act([w = f, g = ground] { w->picCanvas.setPicture(g); });
        select(QPoint(100, 100), QPoint(139, 129));
        // Carried away first, so that a merge shows at its new place.
        carry(QPoint(5, 5), canvas(), QPoint(305, 205));
        ASSERT_EQ(clipRect(), QRect(300, 200, 40, 30));
        c.run(*this);
        EXPECT_FALSE(shown());
        EXPECT_FALSE(grabbed());
        EXPECT_FALSE(seen(&f->picClip));
        // Lifting copies the pixels and does not clear them, so even after a merge the old place
        // at (100, 100) is expected to look as before.
        const QImage expected =
            c.merged ? stamped(ground, ground.copy(100, 100, 40, 30), QPoint(300, 200)) : ground;
        EXPECT_EQ(image(), expected);
    }
}

TEST_F(Selection, TheOutlineFollowsThePointerWhileTheSelectionIsCarried)
{
    select(QPoint(100, 100), QPoint(179, 159));
    const QPoint hold(20, 10);
    press(clip(), Qt::LeftButton, hold);
    EXPECT_TRUE(grabbed());
    // Unites the visible edge widgets into one rectangle. With none visible it stays null, which
    // is how the end of the test tells that the outline is gone.
    auto outline = [w = f] {
        return gui([w] {
            QRect r;
            for (QWidget* edge : w->findChildren<QWidget*>(tk::DragOutline::EdgeName)) {
                if (edge->isVisible())
                    r |= edge->geometry();
            }
            return r;
        });
    };
    // The outline and the grabbed screen are measured in the window, the pointer on the canvas.
    // This corner converts between them.
    const QPoint origin = gui([c = canvas()] { return c->mapTo(c->window(), QPoint(0, 0)); });
    // Less the hold of (20, 10), the corner goes to (280, 240), then (0, 390), then (580, 0). The
    // last outline reaches 20 pixels past the canvas's right edge, as 580 + 80 is 660.
    for (QPoint at : {QPoint(300, 250), QPoint(20, 400), QPoint(600, 10)}) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        move(canvas(), at);
        EXPECT_EQ(outline(), QRect(origin + at - hold, QSize(80, 60)));
        // Drawn over the picture, which shows inside it unchanged, while
        // the selection stays where it was: a black and white checkerboard
        // that starts black at its corner.
        const QImage screen = grab(f);
        const QPoint corner = origin + at - hold;
        EXPECT_EQ(screen.pixel(corner), 0xFF000000);
        EXPECT_EQ(screen.pixel(corner + QPoint(1, 0)), white);
        EXPECT_EQ(screen.pixel(corner + QPoint(0, 1)), white);
        EXPECT_EQ(screen.pixel(corner + QPoint(1, 1)), 0xFF000000);
        // The point is well inside the 80 x 60 outline, so it shows the canvas under the pointer's
        // new place and not the carried pixels.
        EXPECT_EQ(screen.pixel(corner + QPoint(30, 30)), ground.pixel(at - hold + QPoint(30, 30)));
        EXPECT_EQ(clipRect(), QRect(100, 100, 80, 60));
        EXPECT_EQ(image(), ground);
    }
    release(canvas(), Qt::LeftButton, QPoint(600, 10));
    EXPECT_TRUE(outline().isNull());
    EXPECT_EQ(clipRect(), QRect(580, 0, 80, 60));
    // Still grabbed after the drop.
    EXPECT_TRUE(grabbed());
    EXPECT_TRUE(shown());
}

TEST_F(Selection, ADropPutsTheGrabbedPointUnderThePointerOnTheCanvasOrOnItself)
{
    select(QPoint(100, 100), QPoint(149, 139));
    struct Step {
        const char* what;
        QPoint grab;    // in the selection
        bool onItself;  // the drop falls on the selection's own place
        QPoint at;      // in the selection or on the canvas
        QRect expected; // pixels
    };
    // The steps build on each other. The second starts at (300, 200) and is dropped 20 right and
    // 15 down of its grab, which gives (320, 215). The fourth grabs 20 pixels in because after the
    // third only the first 25 columns lie over the canvas. Its corner is (10 - 20, 8 - 30), so
    // negative places are allowed.
    const Step steps[] = {
        {"dropped on the canvas", {10, 10}, false, {310, 210}, {300, 200, 50, 40}},
        {"dropped on itself, a little to the right and down",
         {10, 10},
         true,
         {30, 25},
         {320, 215, 50, 40}},
        {"dropped on the canvas, half off its right edge",
         {0, 0},
         false,
         {615, 5},
         {615, 5, 50, 40}},
        {"dropped on the canvas above its top-left corner",
         {20, 30},
         false,
         {10, 8},
         {-10, -22, 50, 40}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        press(clip(), Qt::LeftButton, s.grab);
        // Goes over the canvas first, so that the drop on itself is also the end of a real carry
        // and not of a press that stayed in place.
        move(canvas(), QPoint(320, 400));
        QWidget* onto = s.onItself ? clip() : canvas();
        move(onto, s.at);
        release(onto, Qt::LeftButton, s.at);
        EXPECT_EQ(clipRect(), s.expected);
        EXPECT_EQ(read(&FrmImgEdit::mintGrabX), s.grab.x() * tpp);
        EXPECT_EQ(read(&FrmImgEdit::mintGrabY), s.grab.y() * tpp);
        // The pixels are still those lifted at (100, 100); a drop must not pick up what lies under
        // the new place.
        EXPECT_EQ(clipImage(), framed(ground.copy(100, 100, 50, 40)));
        EXPECT_EQ(image(), ground);
    }
}

TEST_F(Selection, ADropOnTheGreyViewportOrAScrollBarChangesNothing)
{
    // A window larger than the canvas shows grey around it.
    act([w = f] { w->windowHandle()->resize(900, 700); });
    select(QPoint(100, 100), QPoint(149, 139));
    const QRect before = clipRect();
    struct Target {
        const char* what;
        QWidget* widget;
        QPoint at;
    };
    const Target targets[] = {
        {"the grey viewport", gui([w = f] { return w->picContainer.widget(); }), QPoint(5, 5)},
        {"the horizontal scroll bar", gui([w = f] { return w->hsbCanvas.widget(); }),
         QPoint(100, 5)},
        {"the vertical scroll bar", gui([w = f] { return w->vsbCanvas.widget(); }), QPoint(5, 100)},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        // A refused drop leaves the selection where it was, so the next target can be tried with
        // the same grab and the same expected place.
        carry(QPoint(10, 10), t.widget, t.at);
        EXPECT_EQ(clipRect(), before);
        EXPECT_TRUE(shown());
        EXPECT_EQ(image(), ground);
        EXPECT_EQ(gui([w = f] { return w->hsbCanvas.Value(); }), 0);
    }
}

TEST_F(Selection, AMovedSelectionIsStampedAtItsNewPlaceAndTheOldKeepsItsPixels)
{
    select(QPoint(100, 100), QPoint(149, 139));
    carry(QPoint(10, 10), canvas(), QPoint(410, 310));
    // On itself as well, so that both drops count.
    carry(QPoint(20, 20), clip(), QPoint(25, 22));
    // The first drop gives (410 - 10, 310 - 10) = (400, 300). The second adds (25 - 20, 22 - 20) =
    // (5, 2).
    ASSERT_EQ(clipRect(), QRect(405, 302, 50, 40));
    click(clip(), Qt::RightButton, QPoint(3, 3));
    EXPECT_EQ(image(), stamped(ground, ground.copy(100, 100, 50, 40), QPoint(405, 302)));
    EXPECT_TRUE(read(&FrmImgEdit::mblnModified));
}

TEST_F(Selection, DeleteAndCutAfterAMoveEraseTheCurrentPlace)
{
    for (bool cutting : {false, true}) {
        SCOPED_TRACE(cutting ? "cut" : "delete");
        act([w = f, g = ground] { w->picCanvas.setPicture(g); });
        // The text is a marker: it must survive a delete, while a cut replaces it with the
        // picture.
        act([] { QGuiApplication::clipboard()->setText("before"); });
        select(QPoint(100, 100), QPoint(149, 139));
        carry(QPoint(0, 0), canvas(), QPoint(300, 250));
        cutting ? cut() : erase();
        EXPECT_FALSE(shown());
        EXPECT_FALSE(seen(&f->picClip));
        // The white patch is only at the current place. The pixels at (100, 100), where the
        // selection was lifted, are expected to remain.
        EXPECT_EQ(image(), stamped(ground, filled(QSize(50, 40), white), QPoint(300, 250)));
        if (cutting)
            EXPECT_EQ(clipboard().convertToFormat(QImage::Format_RGB32),
                      ground.copy(100, 100, 50, 40));
        else
            EXPECT_EQ(gui([] { return QGuiApplication::clipboard()->text(); }), "before");
    }
}

TEST_F(Selection, ASelectionHalfOffTheCanvasKeepsAllItsPixelsAndChangesOnlyTheCanvasPart)
{
    struct Case {
        const char* what;
        std::function<void(Selection&)> run;
        // A plain function pointer, so its lambdas cannot capture and are given the picture as an
        // argument.
        QImage (*expected)(const QImage& ground);
    };
    const Case cases[] = {
        {"merged", [](Selection& t) { click(t.clip(), Qt::RightButton, QPoint(2, 2)); },
         [](const QImage& g) { return stamped(g, g.copy(10, 10, 60, 40), QPoint(600, 460)); }},
        {"deleted", [](Selection& t) { t.erase(); },
         [](const QImage& g) {
             // Of the 60 x 40 selection only 640 - 600 = 40 columns and 480 - 460 = 20 rows lie on
             // the canvas, so only those turn white.
             return stamped(g, filled(QSize(40, 20), white), QPoint(600, 460));
         }},
        {"copied", [](Selection& t) { t.copy(); }, [](const QImage& g) { return g; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        act([w = f, g = ground] { w->picCanvas.setPicture(g); });
        select(QPoint(10, 10), QPoint(69, 49));
        carry(QPoint(0, 0), canvas(), QPoint(600, 460));
        ASSERT_EQ(clipRect(), QRect(600, 460, 60, 40));
        c.run(*this);
        EXPECT_EQ(image(), c.expected(ground));
    }
    // Only the copied case writes to the clipboard, so one check after the loop is enough. It
    // expects the full 60 x 40, with the part beyond the edge.
    EXPECT_EQ(clipboard().convertToFormat(QImage::Format_RGB32), ground.copy(10, 10, 60, 40));
}

TEST_F(Selection, PasteCentresOnTheViewportFromTheCanvasCornerOrFillsTheFloatingSelection)
{
    const QImage red20 = filled(QSize(20, 16), red);
    putOnClipboard(red20);
    paste();
    // (9600 - 300) / 2 and (7200 - 240) / 2 twips from the canvas's corner.
    EXPECT_EQ(clipRect(), QRect(310, 232, 20, 16));
    EXPECT_EQ(read(&FrmImgEdit::mintClipLeft), 4650);
    EXPECT_EQ(read(&FrmImgEdit::mintClipTop), 3480);
    EXPECT_EQ(read(&FrmImgEdit::mintClipWidth), 300);
    EXPECT_EQ(read(&FrmImgEdit::mintClipHeight), 240);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(seen(&f->picClip));
    EXPECT_EQ(clipImage(), framed(red20));
    EXPECT_EQ(image(), ground);

    // Into a floating selection: at its place, in the pasted size.
    select(QPoint(100, 100), QPoint(149, 139));
    paste();
    // The corner stays at (100, 100) while the size shrinks from 50 x 40 to that of the pasted
    // picture. It is not centred again.
    EXPECT_EQ(clipRect(), QRect(100, 100, 20, 16));
    EXPECT_EQ(clipImage(), framed(red20));
    EXPECT_EQ(image(), ground);
    click(clip(), Qt::RightButton, QPoint(1, 1));
    // Only the second paste is on the canvas. The first was hidden when select() chose the tool,
    // and it left nothing behind.
    EXPECT_EQ(image(), stamped(ground, red20, QPoint(100, 100)));
}

TEST_F(Selection, PasteOnAScrolledCanvasLandsAtTheSameCanvasPlace)
{
    // A viewport of 6600 x 5700 twips, the canvas scrolled to its far end.
    act([w = f] {
        w->windowHandle()->resize(6840 / tpp, 5940 / tpp + w->menuBar.bar()->height());
    });
    // 600 pixels are more than the bar is long in this 456 pixel wide window, so the thumb stops
    // at its end.
    dragThumb(bar(&FrmImgEdit::hsbCanvas), QPoint(600, 0));
    dragThumb(bar(&FrmImgEdit::vsbCanvas), QPoint(0, 600));
    // Fully scrolled, the canvas's corner is the viewport less the canvas: 6600 - 9600 and 5700 -
    // 7200 twips.
    ASSERT_EQ(gui([w = f] { return QPointF(w->picCanvas.Left(), w->picCanvas.Top()); }),
              QPointF(-3000, -1500));
    putOnClipboard(filled(QSize(20, 10), red));
    paste();
    // (6600 - 300) / 2 = 3150 and (5700 - 150) / 2 = 2775 twips.
    EXPECT_EQ(gui([w = f] { return QPointF(w->picClip.Left(), w->picClip.Top()); }),
              QPointF(3150, 2775));
    // On the screen: where that canvas place is now, which is partly out
    // of view.
    EXPECT_EQ(gui([c = clip(), w = f] { return c->mapTo(w->picContainer.widget(), QPoint()); }),
              QPoint((3150 - 3000) / tpp, (2775 - 1500) / tpp));
}

TEST_F(Selection, PasteWithNoPictureOnTheClipboardDoesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> fill;
    };
    const Case cases[] = {
        {"an empty clipboard", [] { QGuiApplication::clipboard()->clear(); }},
        {"text only", [] { QGuiApplication::clipboard()->setText("a picture?"); }},
        {"PNG bytes that are no picture",
         [] {
             // The clipboard takes ownership of the data, so it is not deleted here.
             auto* data = new QMimeData;
             // The 8 bytes of the PNG signature and 12 of text: the type looks right, but decoding
             // fails. The length is given because the bytes are data, not a string.
             data->setData("image/png", QByteArray("\x89PNG\r\n\x1a\nnothing more", 20));
             QGuiApplication::clipboard()->setMimeData(data);
         }},
        {"a PNG header that claims 100000 x 100000 pixels",
         [] {
             auto* data = new QMimeData;
             data->setData("image/png", pngClaiming(100000, 100000));
             QGuiApplication::clipboard()->setMimeData(data);
         }},
    };
    for (bool floating : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (floating ? ", a selection floating" : ""));
            act([w = f, g = ground] { w->picCanvas.setPicture(g); });
            if (floating)
                select(QPoint(10, 10), QPoint(19, 19));
            act(c.fill);
            paste();
            // The outcome is the same in both passes: a paste without a usable picture neither
            // starts a selection nor ends the one that floats.
            EXPECT_EQ(shown(), floating);
            EXPECT_EQ(image(), ground);
            if (floating) {
                EXPECT_EQ(clipRect(), QRect(10, 10, 10, 10));
                EXPECT_EQ(clipImage(), framed(ground.copy(10, 10, 10, 10)));
                chooseTool(4);
            }
        }
    }
}

TEST_F(Selection, TheEditCommandsDoNothingWithoutASelection)
{
    // A small red picture as a marker: a copy or cut that wrongly ran would replace it.
    putOnClipboard(filled(QSize(4, 4), red));
    act([w = f] { w->mblnModified = false; });
    for (auto command : {&Selection::copy, &Selection::cut, &Selection::erase}) {
        (this->*command)();
        EXPECT_EQ(image(), ground);
        EXPECT_EQ(clipboard().convertToFormat(QImage::Format_RGB32), filled(QSize(4, 4), red));
        EXPECT_FALSE(read(&FrmImgEdit::mblnModified));
    }
    // Also by their keys.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::NoModifier},
    };
    for (const auto& [k, m] : keys) {
        key(k, m);
        EXPECT_EQ(image(), ground);
        EXPECT_EQ(clipboard().convertToFormat(QImage::Format_RGB32), filled(QSize(4, 4), red));
    }
}

// Delete and Cut erase exactly the selection's pixels, whatever pen the
// canvas draws with.
TEST_F(Selection, CutOfAPastedSelectionUnderTheWidestPenErasesOnlyItsPixels)
{
    choosePen(16);
    const QImage pasted = filled(QSize(20, 20), red);
    putOnClipboard(pasted);
    key(Qt::Key_V, Qt::ControlModifier);
    // Centred on the canvas of 640 x 480: (640 - 20) / 2 = 310 and (480 - 20) / 2 = 230.
    ASSERT_EQ(clipRect(), QRect(310, 230, 20, 20));
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(image(), stamped(ground, filled(QSize(20, 20), white), QPoint(310, 230)));
    EXPECT_EQ(clipboard().convertToFormat(QImage::Format_RGB32), pasted);
    // The pen is still the one chosen.
    EXPECT_EQ(gui([w = f] { return w->picCanvas.DrawWidth(); }), 16);
    chooseColor(red);
    clickAt(QPoint(100, 100));
    // 7 pixels beside the click, a place that a dot of the 16 pixel pen covers and a thin one
    // would not reach.
    EXPECT_EQ(image().pixel(107, 100), red);
}

TEST_F(Selection, TheModifiedFlagAfterEachCommand)
{
    struct Step {
        const char* what;
        std::function<void(Selection&)> run;
        bool modified;
    };
    // The order matters: the copy fills the clipboard that the later pastes use, and each cut,
    // merge or delete needs the selection from the step before it. A selection drag counts as a
    // change although the canvas keeps its pixels.
    const Step steps[] = {
        {"a selection dragged",
         [](Selection& t) {
             t.select({50, 50}, {99, 99});
         },
         true},
        {"copy", [](Selection& t) { t.copy(); }, false},
        {"carried and dropped",
         [](Selection& t) {
             t.carry({5, 5}, t.canvas(), {205, 205});
         },
         false},
        {"paste into it", [](Selection& t) { t.paste(); }, false},
        {"merged", [](Selection& t) { click(t.clip(), Qt::RightButton, QPoint(1, 1)); }, true},
        {"paste", [](Selection& t) { t.paste(); }, false},
        {"cut", [](Selection& t) { t.cut(); }, true},
        {"paste again", [](Selection& t) { t.paste(); }, false},
        {"delete", [](Selection& t) { t.erase(); }, true},
        {"paste, then a left click that hides it",
         [](Selection& t) {
             t.paste();
             // The pasted 50 x 50 selection sits in the middle, from (295, 215), so this click
             // falls on the bare canvas.
             t.clickAt({600, 20});
         },
         false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Reset before each step, so that the flag tells what this step did and not an earlier
        // one.
        resetFlag();
        s.run(*this);
        EXPECT_EQ(read(&FrmImgEdit::mblnModified), s.modified);
    }
}

TEST_F(Selection, TheStatesOfTheFloatingSelection)
{
    struct Step {
        const char* what;
        std::function<void(Selection&)> run;
        bool shown;
        bool grabbed;
    };
    // Once pressed, the selection stays grabbed through drops, copies and pastes until it is cut,
    // erased or merged. A paste after that starts a new one that is not grabbed.
    const Step steps[] = {
        {"none at first", [](Selection&) {}, false, false},
        {"a selection drag: floating",
         [](Selection& t) {
             t.select({50, 50}, {99, 99});
         },
         true, false},
        {"copy keeps it floating", [](Selection& t) { t.copy(); }, true, false},
        {"paste keeps it floating", [](Selection& t) { t.paste(); }, true, false},
        {"a left press on it: grabbed",
         [](Selection& t) {
             // Released on the pixel where it was pressed, so the selection does not move and only
             // its state changes.
             press(t.clip(), Qt::LeftButton, QPoint(5, 5));
             release(t.clip(), Qt::LeftButton, QPoint(5, 5));
         },
         true, true},
        {"a drop keeps it grabbed",
         [](Selection& t) {
             t.carry({5, 5}, t.canvas(), {300, 300});
         },
         true, true},
        {"copy and paste keep it grabbed",
         [](Selection& t) {
             t.copy();
             t.paste();
         },
         true, true},
        {"cut: none", [](Selection& t) { t.cut(); }, false, false},
        {"paste: floating", [](Selection& t) { t.paste(); }, true, false},
        {"delete: none", [](Selection& t) { t.erase(); }, false, false},
        {"paste, then a right press on it: merged, none",
         [](Selection& t) {
             t.paste();
             click(t.clip(), Qt::RightButton, QPoint(2, 2));
         },
         false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run(*this);
        EXPECT_EQ(shown(), s.shown);
        EXPECT_EQ(grabbed(), s.grabbed);
        // The flag and the widget on the screen have to agree after each step.
        EXPECT_EQ(seen(&f->picClip), s.shown);
    }
}

TEST_F(Selection, TransparentPixelsOfAPastedPictureTakeTheBackgroundColour)
{
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, 0xFF0000FF);
    picture.setPixel(1, 0, 0x80FF0000); // half transparent red over white
    putOnClipboard(picture);
    // A black canvas tells the two outcomes apart: if transparent pixels let the canvas through,
    // they would be black and not white.
    act([w = f] { w->picCanvas.setPicture(filled(QSize(640, 480), 0xFF000000)); });
    paste();
    click(clip(), Qt::RightButton, QPoint(2, 1));
    const QImage after = image();
    // The place is read after the merge has hidden the selection, so this relies on the hidden
    // widget keeping its position.
    const QPoint at = clipRect().topLeft();
    EXPECT_EQ(after.pixel(at), 0xFF0000FF);
    // Alpha 0x80 is 128 of 255, so white adds 255 - 128 = 127 to green, with one step allowed for
    // rounding, while red stays full at 127 + 128 = 255.
    EXPECT_NEAR(qGreen(after.pixel(at + QPoint(1, 0))), 127, 1);
    EXPECT_EQ(qRed(after.pixel(at + QPoint(1, 0))), 255);
    EXPECT_EQ(after.pixel(at + QPoint(3, 1)), white);
}

// A picture far larger than 32767 twips, as an opened one can be.
TEST_F(Selection, TheFarCornerOfALargePictureIsSelectedCopiedAndMoved)
{
    const QImage large = coded(QSize(3000, 3000));
    act([w = f, large] {
        w->picCanvas.setPicture(large);
        // The form is laid out anew for the larger picture before its scroll bars are dragged.
        w->Form_Resize();
    });
    dragThumb(bar(&FrmImgEdit::hsbCanvas), QPoint(2000, 0));
    dragThumb(bar(&FrmImgEdit::vsbCanvas), QPoint(0, 2000));
    select(QPoint(2990, 2992), QPoint(3100, 3100));
    // This is 44850 twips, more than a signed 16-bit number can hold. The end at 3100 is held to
    // the last pixel, 2999, which leaves 10 columns and 8 rows.
    EXPECT_EQ(read(&FrmImgEdit::mintClipLeft), 2990 * tpp);
    EXPECT_EQ(read(&FrmImgEdit::mintClipTop), 2992 * tpp);
    EXPECT_EQ(clipRect(), QRect(2990, 2992, 10, 8));
    copy();
    EXPECT_EQ(clipboard().convertToFormat(QImage::Format_RGB32), large.copy(2990, 2992, 10, 8));
    // Grabbed at its last pixel, (9, 7), the selection gets its corner at 2899 - 9 = 2890 and 2897
    // - 7 = 2890.
    carry(QPoint(9, 7), canvas(), QPoint(2899, 2897));
    EXPECT_EQ(clipRect(), QRect(2890, 2890, 10, 8));
    click(clip(), Qt::RightButton, QPoint(1, 1));
    const QImage after = image();
    EXPECT_EQ(after.copy(2890, 2890, 10, 8), large.copy(2990, 2992, 10, 8));
    EXPECT_EQ(after.copy(2990, 2992, 10, 8), large.copy(2990, 2992, 10, 8));
}

TEST_F(Selection, AClipboardPictureLargerThan32767TwipsPastesWhole)
{
    const QImage large = coded(QSize(3000, 2500));
    putOnClipboard(large);
    paste();
    EXPECT_EQ(read(&FrmImgEdit::mintClipWidth), 45000);
    EXPECT_EQ(read(&FrmImgEdit::mintClipHeight), 37500);
    // (9600 - 45000) / 2 and (7200 - 37500) / 2 twips: above and left of
    // the canvas.
    EXPECT_EQ(read(&FrmImgEdit::mintClipLeft), -17700);
    EXPECT_EQ(read(&FrmImgEdit::mintClipTop), -15150);
    EXPECT_EQ(clipImage(), framed(large));
    // The corner lies 17700 / 15 = 1180 pixels left of the canvas and 15150 / 15 = 1010 above it,
    // so this point of the selection is over canvas pixel (5, 5), where it can be clicked.
    click(clip(), Qt::RightButton, QPoint(1180 + 5, 1010 + 5));
    // The selection covers the canvas on all sides, so the merge replaces the whole picture with
    // the part that lies over it.
    EXPECT_EQ(image(), large.copy(1180, 1010, 640, 480));
}

} // namespace
