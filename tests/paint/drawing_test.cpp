/*
 * Plays mouse and keyboard gestures on the paint form and compares the canvas's pixels from before
 * and after with geometry worked out here. A test picks a colour and a tool, takes an image, makes
 * its gesture with drag or with pressAt, moveTo and releaseAt, then looks at the changed pixels
 * and at the form's own fields. Tests that loop over tools or cases keep one form throughout, so a
 * round clears the canvas or takes a new starting image, and resets the modified flag where it is
 * checked. Positions are canvas pixels, while the form's own coordinates count 15 twips to a
 * pixel.
 */
#include "paint.h"

#include <QApplication>
#include <QColorDialog>
#include <QRandomGenerator>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

using namespace driver;
using namespace paint;

namespace {

class Drawing : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        open();
    }
};

// Every gesture of the table: a press, two moves and a release somewhere
// else, so that a shape that ended at the release would show.
const QPoint A(100, 100);
// Lies off the straight line from A to C, which passes y = 148 at x = 160. A stroke through B
// therefore cannot be mistaken for a line from A to C.
const QPoint B(160, 130);
const QPoint C(200, 180);
// Outside the rectangle from A to C, and about 165 pixels from A where the circle through C has a
// radius of about 128. It can thus also serve as a point that no shape may reach.
const QPoint D(260, 60);

// Also true for an empty list, so callers pair it with a check that something was drawn at all.
bool allOf(const QList<QPoint>& points, const std::function<bool(QPoint)>& test)
{
    return std::all_of(points.begin(), points.end(), test);
}

// The tool number is at once the index into toolCaptions, the argument of chooseTool and the index
// of the menu item that must be checked.
struct ToolCase {
    int tool;
    const char* what;
    // Checks what the gesture changed, on a white canvas drawn in red.
    std::function<void(const QImage& before, const QImage& after)> check;
};

// A check receives images taken on a cleared canvas, so the order of the rows does not matter to
// it.
const ToolCase toolCases[] = {
    {0, "a dot at the press and a stroke through each move",
     [](const QImage& before, const QImage& after) {
         const QList<QPoint> changed = changedPixels(before, after);
         // The tolerance of one pixel leaves the rounding of slanted lines open. The points tested
         // below are not open: the midpoints (130,115) and (180,155) are whole pixels on the
         // segments and must be red.
         EXPECT_TRUE(allOf(changed, [&](QPoint p) {
             return after.pixel(p) == red &&
                    std::min(distanceToSegment(p, A, B), distanceToSegment(p, B, C)) <= 1;
         }));
         for (QPoint p : {A, (A + B) / 2, B, (B + C) / 2, C})
             EXPECT_EQ(after.pixel(p), red) << p.x() << "," << p.y();
     }},
    {1, "only the line from the press to the last move",
     [](const QImage& before, const QImage& after) {
         const QList<QPoint> changed = changedPixels(before, after);
         // B is about 14 pixels from this line, so a preview left over from the move to B fails
         // here, as does a line drawn on to D.
         EXPECT_TRUE(allOf(changed, [&](QPoint p) {
             return after.pixel(p) == red && distanceToSegment(p, A, C) <= 1;
         }));
         for (QPoint p : {A, (A + C) / 2, C})
             EXPECT_EQ(after.pixel(p), red) << p.x() << "," << p.y();
         // The line spans 101 columns, so an unbroken one changes about that many pixels; a dotted
         // one would stay well below.
         EXPECT_GE(changed.size(), 100);
     }},
    {2, "exactly the outline of the rectangle from the press to the last move",
     [](const QImage& before, const QImage& after) {
         // Both loops add the corners, and the set merges them. Comparing sets finds a missing
         // pixel as well as an extra one, with both edges through C included: 101 columns by 81
         // rows.
         QSet<QPoint> outline;
         for (int x = A.x(); x <= C.x(); ++x)
             outline << QPoint(x, A.y()) << QPoint(x, C.y());
         for (int y = A.y(); y <= C.y(); ++y)
             outline << QPoint(A.x(), y) << QPoint(C.x(), y);
         const QList<QPoint> changed = changedPixels(before, after);
         EXPECT_EQ(QSet<QPoint>(changed.begin(), changed.end()), outline);
         EXPECT_TRUE(allOf(changed, [&](QPoint p) { return after.pixel(p) == red; }));
     }},
    {3, "the circle around the press through the last move",
     [](const QImage& before, const QImage& after) {
         // The root of 100² + 80² is about 128.06, so the circle's left and top would lie at about
         // -28, off the canvas. The points tested below are (228,100) and (100,228).
         const double r = distance(A, C);
         const QList<QPoint> changed = changedPixels(before, after);
         EXPECT_TRUE(allOf(changed, [&](QPoint p) {
             return after.pixel(p) == red && std::abs(distance(p, A) - r) <= 1;
         }));
         // The parts on the canvas: right of the centre and below it.
         EXPECT_EQ(after.pixel(A + QPoint(qRound(r), 0)), red);
         EXPECT_EQ(after.pixel(A + QPoint(0, qRound(r))), red);
     }},
    {4, "nothing: the rubber band goes at the release",
     [](const QImage& before, const QImage& after) { EXPECT_EQ(after, before); }},
    {5, "the pour at the press, and nothing from the moves",
     [](const QImage&, const QImage& after) {
         // The cleared canvas has one colour, so every pixel is connected to A and the pour has to
         // cover all of it.
         QImage all(after.size(), QImage::Format_RGB32);
         all.fill(red);
         EXPECT_EQ(after, all);
     }},
};

// Each row gets a cleared canvas and a lowered flag, then the same gesture: press at A, moves to B
// and C, release at D.
TEST_F(Drawing, EachToolPressedMovedAndReleased)
{
    chooseColor(red);
    for (const ToolCase& c : toolCases) {
        SCOPED_TRACE(toolCaptions[c.tool].toStdString() + ": " + c.what);
        act([w = f] {
            w->picCanvas.Cls();
            w->mblnModified = false;
        });
        chooseTool(c.tool);
        EXPECT_TRUE(gui([w = f, i = c.tool] { return w->mnuDrawTool[i].Checked(); }));
        // Taken once the tool is chosen, so that whatever differs later comes from the gesture.
        const QImage before = image();
        drag(A, {B, C}, D);
        c.check(before, image());
        // Expected of the selection tool too, although its picture ends as it began: after a drag
        // the flag does not depend on whether pixels changed.
        EXPECT_TRUE(read(&FrmImgEdit::mblnModified));
        EXPECT_FALSE(read(&FrmImgEdit::mblnMouseDown));
        EXPECT_FALSE(read(&FrmImgEdit::mblnMoved));
    }
}

// On a canvas split by a black line, so that a stroke would show: the drag
// changes the canvas by the pour alone, and the release raises the flag.
TEST_F(Drawing, APourDraggedChangesOnlyByThePourAndRaisesTheFlagAtTheRelease)
{
    chooseColor(red);
    chooseTool(5);
    act([w = f] {
        w->picCanvas.Cls();
        // A width of one keeps the line to column 150, so the area to its left is exactly columns
        // 0 to 149.
        w->picCanvas.setDrawWidth(1);
        // Line takes twips: pixel 150 is 150 * 15 = 2250.
        const double x = 150 * 15;
        w->picCanvas.Line(x, 0, x, w->picCanvas.Height(), tk::Black);
    });
    const QImage before = image();
    pressAt(A);
    // Lowered between press and release, so that a flag raised by the press cannot be taken for
    // one raised by the release.
    act([w = f] { w->mblnModified = false; });
    // All three points lie right of the black line, where a pour or a stroke made by a move would
    // show at once.
    for (QPoint at : {B, C, QPoint(300, 200)})
        moveTo(at);
    EXPECT_FALSE(read(&FrmImgEdit::mblnModified));
    releaseAt(D);
    EXPECT_TRUE(read(&FrmImgEdit::mblnModified));
    QImage expected = before;
    // Only the columns left of the line turn red; the line itself and everything to its right must
    // equal the image from before the press.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < 150; ++x)
            expected.setPixel(x, y, red);
    EXPECT_EQ(image(), expected);
}

TEST_F(Drawing, ADraggedLineShowsItsPreviewsAndLeavesOnlyTheFinalLine)
{
    // A coloured ground, so that a trace of the XOR previews would show.
    chooseColor(0xFF208040);
    // The pour colours the whole blank canvas. The line's colour and tool are chosen after it.
    chooseTool(5);
    clickAt(QPoint(5, 5));
    chooseColor(red);
    chooseTool(1);
    const QImage before = image();

    pressAt(A);
    // The point tested next, (200,75), is the middle of the line from A to here. Inverting turns
    // the ground 0xFF208040 into 0xFFDF7FBF, the alpha byte staying as it is.
    moveTo(QPoint(300, 50));
    // The preview inverts what it covers.
    EXPECT_EQ(image().pixel(200, 75), before.pixel(200, 75) ^ 0x00FFFFFF);
    // The previews sweep in several directions before ending at C, so each one has to be taken
    // back before the next is drawn.
    for (QPoint at : {QPoint(40, 300), QPoint(500, 400), QPoint(150, 20), C})
        moveTo(at);
    // D reaches the form with the release alone. The final line must still end at C, the last
    // move.
    releaseWithoutMove(canvas(), Qt::LeftButton, D);

    const QImage after = image();
    const QList<QPoint> changed = changedPixels(before, after);
    EXPECT_FALSE(changed.isEmpty());
    // On this ground a leftover preview pixel would have the inverted colour, not red, so the
    // colour test finds it even close to the final line.
    for (QPoint p : changed) {
        EXPECT_EQ(after.pixel(p), red) << p.x() << "," << p.y();
        EXPECT_LE(distanceToSegment(p, A, C), 1) << p.x() << "," << p.y();
    }
}

// A ground of noise, as an opened picture might be, on which any pixel left
// inverted by a preview would show.
QImage noise(QSize size, quint32 seed, int colours = 0)
{
    // The seed makes the picture the same on every run. With colours at 0 each pixel gets a random
    // colour; otherwise it is one of the first so many palette entries, so the argument must not
    // exceed 3.
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    const QRgb palette[3] = {0xFFFFFFFF, 0xFF000000, 0xFF3070B0};
    for (int y = 0; y < size.height(); ++y) {
        // The OR forces the alpha byte to FF, which keeps random pixels comparable with the opaque
        // colours used elsewhere.
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(
                x, y, colours ? palette[random.bounded(colours)] : 0xFF000000 | random.generate());
    }
    return picture;
}

// Nothing is cleared between the rounds: shapes of earlier pens and tools become part of the
// ground, and each round compares with its own starting image.
TEST_F(Drawing, PreviewsLeaveNoTraceWhateverThePen)
{
    act([w = f] { w->picCanvas.setPicture(noise(QSize(640, 480), 1)); });
    chooseColor(red);
    for (int pen : {1, 2, 5, 16}) {
        choosePen(pen);
        for (int tool : {1, 2, 3, 4}) {
            SCOPED_TRACE(toolCaptions[tool].toStdString() + " with a pen of " +
                         std::to_string(pen));
            chooseTool(tool);
            const QImage before = image();
            // The moves cross the canvas, leave it once at x = -30 and end at (260,330). The
            // release at (10,10) must not shape the result.
            drag(QPoint(200, 150),
                 {QPoint(600, 20), QPoint(20, 470), QPoint(-30, 200), QPoint(320, 240),
                  QPoint(260, 330)},
                 QPoint(10, 10));
            const QImage after = image();
            // The selection tool has no final shape, so every pixel must be back, and the checks
            // for red do not apply.
            if (tool == 4) {
                EXPECT_EQ(after, before);
                continue;
            }
            // Only the final shape changed the picture: every pixel that
            // differs has the drawing colour.
            const QList<QPoint> changed = changedPixels(before, after);
            // Needed because the colour test below would pass on an empty list.
            EXPECT_FALSE(changed.isEmpty());
            EXPECT_TRUE(allOf(changed, [&](QPoint p) { return after.pixel(p) == red; }));
        }
    }
}

TEST_F(Drawing, APourReachesEveryPixelConnectedToItAndNoOther)
{
    // Three colours in small patches: areas of every shape.
    const QImage ground = noise(QSize(640, 480), 2, 3);
    act([w = f, ground] { w->picCanvas.setPicture(ground); });
    chooseTool(5);
    chooseColor(red);
    // Two of the points are the canvas's first and last pixel, where a search for neighbours meets
    // the edges.
    for (QPoint at : {QPoint(0, 0), QPoint(320, 240), QPoint(639, 479), QPoint(17, 400)}) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        const QImage before = image();
        // The area, found one pixel at a time.
        QImage expected = before;
        // The area is defined by the colour under the click, read before anything is painted.
        const QRgb target = before.pixel(at);
        QList<QPoint> queue{at};
        // Painting a pixel red also marks it as visited, since it no longer has the target colour.
        // With a target that is already red the mark would not work and the search would never
        // end, so it is skipped and the picture is expected to stay.
        if (target != red)
            expected.setPixel(at, red);
        while (target != red && !queue.isEmpty()) {
            const QPoint p = queue.takeLast();
            // Only the four direct neighbours connect; pixels that touch at a corner belong to
            // different areas.
            for (QPoint q :
                 {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                // The bounds come first, because reading a pixel outside the image is not valid.
                if (expected.rect().contains(q) && expected.pixel(q) == target) {
                    expected.setPixel(q, red);
                    queue << q;
                }
            }
        }
        clickAt(at);
        EXPECT_EQ(image(), expected);
    }
}

TEST_F(Drawing, TheSelectionBandStaysOnTheCanvas)
{
    chooseTool(4);
    const QImage before = image();
    pressAt(QPoint(600, 400));
    // The pointer is far off the canvas, so the band has to run from (600,400) to (639,479)
    // instead of (900,700).
    moveTo(QPoint(900, 700));
    // The band's far corner is the canvas's last pixel.
    const QImage band = image();
    EXPECT_NE(band.pixel(639, 450), before.pixel(639, 450));
    EXPECT_NE(band.pixel(620, 479), before.pixel(620, 479));
    // Both edges meet in the corner. If each inverted it in turn, the two would cancel and the
    // pixel would look untouched.
    EXPECT_NE(band.pixel(639, 479), before.pixel(639, 479));
    // One column inside the right edge: the band is an outline one pixel wide.
    EXPECT_EQ(band.pixel(638, 450), before.pixel(638, 450));
    // Now the band runs from (0,0) to the press at (600,400), so the old far corner must be
    // restored.
    moveTo(QPoint(-100, -100));
    EXPECT_NE(image().pixel(0, 0), before.pixel(0, 0));
    EXPECT_EQ(image().pixel(639, 479), before.pixel(639, 479));
    releaseAt(QPoint(-100, -100));
    EXPECT_EQ(image(), before);
}

TEST_F(Drawing, TheColourDialogStartsAtTheColourAndCancelKeepsIt)
{
    chooseColor(red);
    key(Qt::Key_F5);
    ASSERT_TRUE(colorDialogShown());
    // With no colour dialog active the result is 0, which differs from the opaque red, so a
    // missing dialog fails the test instead of crashing it.
    EXPECT_EQ(gui([] {
                  auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                  return dialog ? dialog->currentColor().rgb() : 0u;
              }),
              red);
    cancelColor();
    EXPECT_EQ(read(&FrmImgEdit::mlngColor), tk::rgb(255, 0, 0));
    // No tool was chosen: the form starts with tool 0, whose click leaves a dot in the current
    // colour.
    clickAt(QPoint(30, 30));
    EXPECT_EQ(image().pixel(30, 30), red);
}

TEST_F(Drawing, ACircleOfRadius500TwipsAroundThePressPoint)
{
    chooseColor(red);
    chooseTool(3);
    const QImage before = image();
    const QPoint centre(300, 240);
    // 22 and 25 pixels are 330 and 375 twips: 499.5 twips away, which
    // rounds to a radius of 500 twips, 33 1/3 pixels.
    drag(centre, {centre + QPoint(22, 25)}, centre + QPoint(22, 25));
    const double r = 500.0 / 15;
    const QList<QPoint> changed = changedPixels(before, image());
    // The extremes start at the centre and move outwards, so if nothing was drawn they stay there
    // and the four checks at the end fail.
    int left = centre.x(), right = centre.x(), top = centre.y(), bottom = centre.y();
    for (QPoint p : changed) {
        EXPECT_NEAR(distance(p, centre), r, 1) << p.x() << "," << p.y();
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // 33 1/3 pixels round to 33 on all four sides, so the circle is as wide as it is high.
    EXPECT_EQ(left, centre.x() - 33);
    EXPECT_EQ(right, centre.x() + 33);
    EXPECT_EQ(top, centre.y() - 33);
    EXPECT_EQ(bottom, centre.y() + 33);
}

// Two edges one pixel apart keep the pixel between them, for the final
// outline and for the rubber band alike.
TEST_F(Drawing, ANarrowOutlineRectangleKeepsItsInside)
{
    chooseColor(red);
    for (int tool : {2, 4}) {
        SCOPED_TRACE(toolCaptions[tool].toStdString());
        act([w = f] { w->picCanvas.Cls(); });
        chooseTool(tool);
        // The edges fall on columns 40 and 42 with column 41 between them. Row 43 lies halfway
        // between the top at 40 and the bottom at 46, so only the side edges can touch it.
        const QPoint from(40, 40);
        const QPoint to(42, 46);
        pressAt(from);
        moveTo(to);
        const QImage band = image();
        EXPECT_NE(band.pixel(40, 43), white);
        EXPECT_EQ(band.pixel(41, 43), white);
        EXPECT_NE(band.pixel(42, 43), white);
        releaseAt(to);
        // The band of tool 4 is gone after its release, so only the rectangle has a final outline
        // to check.
        if (tool == 2) {
            const QImage after = image();
            EXPECT_EQ(after.pixel(40, 43), red);
            EXPECT_EQ(after.pixel(41, 43), white);
            EXPECT_EQ(after.pixel(42, 43), red);
        }
    }
}

TEST_F(Drawing, RectanglesAndCirclesAreFilledWithTheDrawingColourWhenTheFillIsOn)
{
    struct Case {
        int tool;
        bool fill;
        QPoint inside; // a point well inside the shape
    };
    // Each shape is drawn with the fill off and then on, and the same inner point must be white
    // first and red second. The circle's point is about 36 pixels from the centre, well within the
    // radius of 128.
    const Case cases[] = {
        {2, false, QPoint(150, 140)},
        {2, true, QPoint(150, 140)},
        {3, false, A + QPoint(30, 20)},
        {3, true, A + QPoint(30, 20)},
    };
    chooseColor(red);
    for (const Case& c : cases) {
        SCOPED_TRACE(toolCaptions[c.tool].toStdString() + (c.fill ? " filled" : " outline"));
        act([w = f] { w->picCanvas.Cls(); });
        // toggleFill flips the state, and the state outlasts a round, so it is used only where the
        // wanted setting differs from the current one.
        if (read(&FrmImgEdit::mblnFill) != c.fill)
            toggleFill();
        EXPECT_EQ(gui([w = f] { return w->mnuDrawFill.Checked(); }), c.fill);
        chooseTool(c.tool);
        drag(A, {C}, C);
        const QImage after = image();
        EXPECT_EQ(after.pixel(c.inside), c.fill ? red : white);
        // A point on the outline, red with or without the fill: the corner A of the rectangle, or
        // (228,100) on the circle.
        EXPECT_EQ(after.pixel(c.tool == 2 ? A : A + QPoint(qRound(distance(A, C)), 0)), red);
        EXPECT_EQ(after.pixel(D), white);
    }
}

TEST_F(Drawing, APourFillsTheAreaOfTheColourUnderThePointerOnly)
{
    const QPoint lone(320, 200);
    chooseColor(red);
    clickAt(lone); // the point tool's dot, one pixel
    chooseTool(5);

    // On the lone pixel: that pixel alone.
    chooseColor(0xFF0000FF);
    QImage before = image();
    clickAt(lone);
    QImage after = image();
    // Four white neighbours surround the dot, so its area is a single pixel, and the list must
    // hold that pixel and no other.
    EXPECT_EQ(changedPixels(before, after), QList<QPoint>{lone});
    EXPECT_EQ(after.pixel(lone), 0xFF0000FF);

    // Beside it: the white all around, up to the far corner, but not it.
    chooseColor(0xFF00C000);
    clickAt(QPoint(10, 10));
    after = image();
    EXPECT_EQ(after.pixel(lone), 0xFF0000FF);
    // The pixel next to the dot is filled although the dot is not: the pour flows around it.
    EXPECT_EQ(after.pixel(lone + QPoint(1, 0)), 0xFF00C000);
    EXPECT_EQ(after.pixel(639, 479), 0xFF00C000);

    // The colour under the pointer, not the canvas's background colour.
    chooseColor(0xFFFFFF00);
    // The canvas is green here except for the blue dot. A pour that looked for the white
    // background would find nothing to fill.
    clickAt(QPoint(600, 400));
    after = image();
    EXPECT_EQ(after.pixel(0, 0), 0xFFFFFF00);
    EXPECT_EQ(after.pixel(lone), 0xFF0000FF);
}

TEST_F(Drawing, APourClickWithoutAMoveAndADotRaiseTheModifiedFlag)
{
    for (int tool : {0, 5}) {
        SCOPED_TRACE(toolCaptions[tool].toStdString());
        act([w = f] { w->mblnModified = false; });
        chooseTool(tool);
        // The pour lands on the red dot of the round before, so it needs another colour to have
        // something to change.
        chooseColor(tool == 0 ? red : 0xFF00FF00);
        clickAt(QPoint(50, 50));
        EXPECT_TRUE(read(&FrmImgEdit::mblnModified));
    }
    // A click of a shape tool changes nothing, and raises nothing.
    for (int tool : {1, 2, 3, 4}) {
        SCOPED_TRACE(toolCaptions[tool].toStdString());
        act([w = f] { w->mblnModified = false; });
        chooseTool(tool);
        const QImage before = image();
        clickAt(QPoint(70, 70));
        EXPECT_EQ(image(), before);
        EXPECT_FALSE(read(&FrmImgEdit::mblnModified));
    }
}

TEST_F(Drawing, APenOf5ChosenWithTheSelectionToolWaitsForTheNextTool)
{
    chooseTool(4);
    choosePen(5);
    // The chosen width is stored at once, although the band below does not use it.
    EXPECT_EQ(read(&FrmImgEdit::gintCurPen), 5);
    const QImage before = image();
    pressAt(QPoint(100, 100));
    moveTo(QPoint(200, 150));
    // The rubber band is one pixel wide.
    const QImage band = image();
    // The band's top edge lies on row 100; the rows on either side of it must be untouched.
    EXPECT_NE(band.pixel(150, 100), before.pixel(150, 100));
    EXPECT_EQ(band.pixel(150, 99), before.pixel(150, 99));
    EXPECT_EQ(band.pixel(150, 101), before.pixel(150, 101));
    releaseAt(QPoint(200, 150));
    EXPECT_EQ(image(), before);

    chooseColor(red);
    chooseTool(1);
    drag(QPoint(100, 300), {QPoint(200, 300)}, QPoint(200, 300));
    const QImage line = image();
    // A pen of 5 centred on row 300 covers rows 298 to 302, and rows 297 and 303 stay white.
    for (int y = 298; y <= 302; ++y)
        EXPECT_EQ(line.pixel(150, y), red) << y;
    EXPECT_EQ(line.pixel(150, 297), white);
    EXPECT_EQ(line.pixel(150, 303), white);
    // Round ends: the corner beyond the end stays white.
    EXPECT_EQ(line.pixel(202, 302), white);
    // The pen's radius is 2.5. This pixel is 2 from the end of the line at (200,300), while
    // (202,302) is about 2.8 away and so outside the round end.
    EXPECT_EQ(line.pixel(202, 300), red);
}

TEST_F(Drawing, TheRightButtonMenuAppearsAtThePointerAndChoosesATool)
{
    const QPoint at(40, 30);
    pressAt(at, Qt::RightButton);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(popupGeometry().topLeft(), gui([c = canvas(), at] { return c->mapToGlobal(at); }));
    // The popup holds the tools in the order of the captions, a separator, which reads as "-", and
    // the fill item.
    QStringList expected = toolCaptions;
    expected << "-"
             << "塗りつぶし(&F)";
    EXPECT_EQ(popupCaptions(), expected);

    // Its items react to the left button only.
    clickPopupItem(toolCaptions[2], Qt::RightButton);
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(read(&FrmImgEdit::mintTool), 0);
    clickPopupItem(toolCaptions[3]);
    EXPECT_FALSE(popupShown());
    releaseAt(at, Qt::RightButton);
    EXPECT_EQ(read(&FrmImgEdit::mintTool), 3);
    // Choosing one tool must also uncheck the others.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gui([w = f, i] { return w->mnuDrawTool[i].Checked(); }), i == 3) << i;

    // The fill toggle through the same menu.
    pressAt(at, Qt::RightButton);
    clickPopupItem("塗りつぶし(&F)");
    releaseAt(at, Qt::RightButton);
    EXPECT_TRUE(read(&FrmImgEdit::mblnFill));
    EXPECT_TRUE(gui([w = f] { return w->mnuDrawFill.Checked(); }));
}

// A gesture cut short by a menu, a dialog or the right-button menu ends
// cleanly: its preview goes and the canvas is idle, so the release that
// follows does nothing.
TEST_F(Drawing, AnInterruptedGestureLeavesNoPreviewAndWaitsForNoRelease)
{
    // The steps that break into a gesture while the left button is down. run receives the fixture
    // so that a step can use its mouse helpers.
    struct Interruption {
        const char* what;
        std::function<void(Drawing&)> run;
    };
    const Interruption interruptions[] = {
        {"a tool chosen from the menu bar by its keys",
         [](Drawing&) {
             key(Qt::Key_M, Qt::AltModifier);
             key(Qt::Key_R, Qt::NoModifier, "r");
         }},
        {"the colour dialog (F5), cancelled",
         [](Drawing&) {
             key(Qt::Key_F5);
             cancelColor();
         }},
        {"the pen picker (F6), answered with the first chip", [](Drawing& t) { t.choosePen(1); }},
        {"a menu of the bar opened by its key, the button released in it, and closed",
         [](Drawing& t) {
             key(Qt::Key_M, Qt::AltModifier);
             EXPECT_TRUE(popupShown());
             // The button of the gesture is let go while the menu is open, so the release sent
             // later by the loop has no press left to end.
             t.releaseAt(D);
             key(Qt::Key_Escape);
             key(Qt::Key_Escape);
         }},
        {"the file menu opened by its key and closed",
         [](Drawing&) {
             key(Qt::Key_F, Qt::AltModifier);
             EXPECT_TRUE(popupShown());
             key(Qt::Key_Escape);
             key(Qt::Key_Escape);
         }},
        {"the right-button menu, closed with Esc",
         [](Drawing& t) {
             t.pressAt(QPoint(300, 300), Qt::RightButton);
             EXPECT_TRUE(popupShown());
             key(Qt::Key_Escape);
             t.releaseAt(QPoint(300, 300), Qt::RightButton);
         }},
    };
    for (const Interruption& interruption : interruptions) {
        // The tools with a preview. The other two paint directly on the canvas, so an interruption
        // has nothing of theirs to take away.
        for (int tool : {1, 2, 3, 4}) {
            SCOPED_TRACE(toolCaptions[tool].toStdString() + ", then " + interruption.what);
            // Chosen anew each round, since the first interruption itself changes the tool.
            chooseTool(tool);
            act([w = f] { w->mblnModified = false; });
            const QImage before = image();
            pressAt(A);
            moveTo(B);
            moveTo(C);
            // Makes sure that a preview is showing; otherwise the comparison after the
            // interruption would prove nothing.
            ASSERT_NE(image(), before);
            interruption.run(*this);
            EXPECT_EQ(image(), before);
            EXPECT_FALSE(read(&FrmImgEdit::mblnMouseDown));
            EXPECT_FALSE(read(&FrmImgEdit::mblnMoved));
            // The gesture is over, so this move and release must neither draw, nor bring the
            // preview back, nor raise the flag.
            moveTo(D);
            releaseAt(D);
            EXPECT_EQ(image(), before);
            EXPECT_FALSE(read(&FrmImgEdit::mblnModified));
        }
    }
}

TEST_F(Drawing, MovesOutsideTheCanvasDrawClippedAtItsEdge)
{
    struct Case {
        int tool;
        QPoint edge; // a pixel at the canvas's edge that the shape reaches
    };
    // The last move makes a level line from (630,470) to x = 700, which leaves the canvas at 639;
    // the rectangle shrinks to that line. The circle's radius is 70, so its leftmost pixel is at
    // 560.
    const Case cases[] = {
        {0, QPoint(639, 470)}, {1, QPoint(639, 470)}, {2, QPoint(639, 470)},
        {3, QPoint(560, 470)}, {4, QPoint()},
    };
    chooseColor(red);
    for (const Case& c : cases) {
        SCOPED_TRACE(toolCaptions[c.tool].toStdString());
        act([w = f] { w->picCanvas.Cls(); });
        chooseTool(c.tool);
        const QImage before = image();
        pressAt(QPoint(630, 470));
        moveTo(QPoint(5000, 470));
        // These coordinates are beyond the range of 16 bits, and 90000 pixels are 1350000 twips.
        moveTo(QPoint(-40000, 90000));
        moveTo(QPoint(900, -300));
        moveTo(QPoint(700, 470));
        releaseWithoutMove(canvas(), Qt::LeftButton, QPoint(700, 470));
        const QImage after = image();
        EXPECT_EQ(after.size(), QSize(640, 480));
        if (c.tool == 4)
            EXPECT_EQ(after, before);
        else
            EXPECT_EQ(after.pixel(c.edge), red);
    }
}

// While the middle button, pressed on the canvas, is held, the canvas has
// the mouse: a left press in the grey just off any of its edges reaches the
// pour there, a pixel off the canvas, and pours nothing.
TEST_F(Drawing, APourPressedJustOffTheCanvasReachesItAndPaintsNothing)
{
    act([w = f] { w->windowHandle()->resize(900, 700); });
    chooseTool(5);
    chooseColor(red);
    const QImage before = image();
    // Without a margin there is no grey to press on, and the cases below would test nothing.
    ASSERT_GT(gui([w = f] { return w->picCanvas.widget()->mapTo(w, QPoint()).y(); }), 0)
        << "no grey around the canvas";
    // The handler installed below stays in the form and may outlive this function's variables, so
    // it shares ownership of the recorded point.
    auto pressedAt = std::make_shared<std::optional<QPointF>>();
    act([w = f, pressedAt] {
        // The handler in place is copied into the new one before it is replaced, so presses are
        // recorded and still reach the form.
        w->picCanvas.onMouseDown = [pour = w->picCanvas.onMouseDown,
                                    pressedAt](int button, int shift, double x, double y) {
            // The middle press comes through the same handler and must not count.
            if (button == tk::LeftButton)
                *pressedAt = QPointF(x, y);
            pour(button, shift, x, y);
        };
    });
    struct Case {
        QPoint off; // canvas pixels
        QPointF twips;
    };
    // One point beyond each of the four edges: -1 pixel is -15 twips, and column 640 and row 480,
    // the first ones outside, are 9600 and 7200.
    const Case cases[] = {
        {{-1, 100}, {-15, 1500}},
        {{100, -1}, {1500, -15}},
        {{640, 100}, {9600, 1500}},
        {{100, 480}, {1500, 7200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.off.x()) + "," + std::to_string(c.off.y()));
        // Emptied for each case, so that a press that does not arrive shows up as the far-off
        // fallback value and not as the point of the case before.
        act([pressedAt] { pressedAt->reset(); });
        press(canvas(), Qt::MiddleButton, QPoint(100, 100));
        move(canvas(), c.off, Qt::MiddleButton);
        press(canvas(), Qt::LeftButton, c.off);
        // The left button goes up first: the middle one has to stay down for as long as the canvas
        // is to keep the mouse.
        release(canvas(), Qt::LeftButton, c.off);
        release(canvas(), Qt::MiddleButton, c.off);
        EXPECT_EQ(gui([pressedAt] { return pressedAt->value_or(QPointF(1e9, 1e9)); }), c.twips);
        EXPECT_EQ(image(), before);
    }
}

TEST_F(Drawing, APourOutsideTheCanvasDoesNothing)
{
    // A window wider and taller than the canvas shows grey around it.
    act([w = f] { w->windowHandle()->resize(900, 700); });
    chooseTool(5);
    chooseColor(red);
    const QImage before = image();
    QWidget* viewport = gui([w = f] { return w->picContainer.widget(); });
    // Here no button is held beforehand, so the click goes to the container's own widget and does
    // not reach the canvas.
    click(viewport, Qt::LeftButton, QPoint(10, 10));
    EXPECT_EQ(image(), before);
    EXPECT_FALSE(read(&FrmImgEdit::mblnModified));
}

} // namespace
