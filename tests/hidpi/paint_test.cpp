#include "hidpi.h"
#include "tests/driver/filedialog.h"
#include "tests/paint/paint.h"
#include "tests/platform/files.h"

#include <QMenuBar>
#include <QTemporaryDir>
#include <functional>

using namespace driver;
using namespace hidpi;

namespace {

class HiDpiPaint : public paint::PaintTest {
public:
    // Where the pointer lies in the pixel it is on, in logical pixels: 0 at
    // its corner, where a screen of ratio 1 puts it, or 0.5 on its second
    // device pixel across and down, where only this screen can.
    double within = 0;

    QPointF on(QPoint pixel) const { return QPointF(pixel) + QPointF(within, within); }
    void down(QPoint p, Qt::MouseButton b = Qt::LeftButton) { hidpi::pressAt(canvas(), on(p), b); }
    void over(QPoint p) { hidpi::moveTo(canvas(), on(p)); }
    void up(QPoint p, Qt::MouseButton b = Qt::LeftButton) { hidpi::releaseAt(canvas(), on(p), b); }
    // A press, moves through the points and a release at the last.
    void stroke(QPoint from, std::initializer_list<QPoint> through)
    {
        down(from);
        for (QPoint p : through)
            over(p);
        up(*(through.end() - 1));
    }

    void saveAs(const QString& path)
    {
        clickMenu(f, {"ファイル(&F)", "名前を付けて保存(&A)"});
        ASSERT_TRUE(fileDialogShown());
        answerFile(path);
    }
    void exit() { clickMenu(f, {"ファイル(&F)", "終了(&X)"}); }

    // What a user draws, the points in canvas pixels.
    void line()
    {
        chooseTool(1);
        stroke({100, 100}, {{160, 130}, {200, 181}});
    }
    void rectangle()
    {
        chooseTool(2);
        stroke({40, 50}, {{90, 70}, {121, 97}});
    }
    void filledCircle()
    {
        chooseTool(3);
        toggleFill();
        stroke({300, 200}, {{320, 230}, {341, 247}});
    }
    void wideStroke()
    {
        choosePen(5);
        chooseTool(0);
        stroke({400, 300}, {{430, 310}, {455, 340}, {470, 301}});
    }
    void pour()
    {
        rectangle();
        chooseTool(5);
        down({60, 60});
        up({60, 60});
    }
    // A rectangle lifted, carried by a point of its own and stamped with a
    // right click where it landed.
    void carriedSelection()
    {
        rectangle();
        chooseTool(4);
        stroke({30, 45}, {{80, 80}, {131, 101}});
        ASSERT_TRUE(read(&FrmImgEdit::mblnClipShown));
        down({50, 60});
        over({250, 200});
        over({401, 303});
        up({401, 303});
        down({420, 320}, Qt::RightButton);
        up({420, 320}, Qt::RightButton);
        EXPECT_FALSE(read(&FrmImgEdit::mblnClipShown));
    }

    QTemporaryDir dir;
};

const struct Gesture {
    const char* what;
    void (HiDpiPaint::*draw)();
    QPoint drawn[2]; // two pixels of the shape, black as at ratio 1
} gestures[] = {
    {"a line", &HiDpiPaint::line, {{100, 100}, {200, 181}}},
    {"a rectangle", &HiDpiPaint::rectangle, {{40, 50}, {121, 97}}},
    {"a filled circle", &HiDpiPaint::filledCircle, {{300, 200}, {300, 260}}},
    {"a stroke of the pen of 5", &HiDpiPaint::wideStroke, {{400, 300}, {470, 301}}},
    {"a pour into a rectangle", &HiDpiPaint::pour, {{60, 60}, {120, 96}}},
    {"a selection carried and stamped", &HiDpiPaint::carriedSelection, {{40, 50}, {391, 293}}},
};

TEST_F(HiDpiPaint, TheWindowsPartsAreAtTheirLogicalPlacesAndTwiceTheirSizeOnTheScreen)
{
    open();
    const struct {
        const char* what;
        const tk::Control* control;
        QRect pixels;
    } parts[] = {
        {"viewport", &f->picContainer, {0, 0, 640, 480}},
        {"canvas", &f->picCanvas, {0, 0, 640, 480}},
        {"horizontal bar", &f->hsbCanvas, {0, 480, 640, 16}},
        {"vertical bar", &f->vsbCanvas, {640, 0, 16, 480}},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(gui([&p] { return p.control->widget()->geometry(); }), p.pixels);
        EXPECT_EQ(grab(gui([&p] { return p.control->widget(); })).size(), p.pixels.size() * 2);
    }
    const QRect bar = gui([w = f] { return w->menuBar.bar()->geometry(); });
    EXPECT_EQ(gui([w = f] { return w->size(); }), QSize(656, 496 + bar.height()));
    EXPECT_EQ(atRatio2(f).size(), gui([w = f] { return w->size(); }) * ratio);

    // The menus' captions are drawn at the device resolution.
    const QImage shot = atRatio2(f).copy(device(bar));
    const QImage plain = atRatio1(f).copy(bar);
    const QColor ground = plain.pixelColor(bar.width() - 2, bar.height() / 2);
    const QRect ink1 = inkBounds(plain, ground);
    ASSERT_FALSE(ink1.isEmpty());
    EXPECT_GT(mixedBlocks(shot.copy(device(ink1))), ink1.width());
    EXPECT_GT(solidShare(shot, ground, Qt::black), solidShare(plain, ground, Qt::black));
}

// Whatever is drawn, the canvas shows each of its pixels as a 2 x 2 block,
// the floating selection and its frame too.
TEST_F(HiDpiPaint, TheCanvasShowsEachPixelAsATwoByTwoBlock)
{
    within = 0.5;
    open();
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        (this->*g.draw)();
        const QImage plain = atRatio1(canvas());
        EXPECT_EQ(firstDifference(plain, image()), "");
        EXPECT_EQ(firstDifference(atRatio2(canvas()), doubled(plain)), "");
        EXPECT_EQ(firstDifference(painted(canvas()), doubled(plain)), "");
    }
    // A selection floating over the drawing.
    chooseTool(4);
    stroke({90, 90}, {{150, 120}, {211, 171}});
    ASSERT_TRUE(read(&FrmImgEdit::mblnClipShown));
    const QImage plain = atRatio1(canvas());
    EXPECT_NE(firstDifference(plain, image()), "");
    EXPECT_EQ(firstDifference(atRatio2(canvas()), doubled(plain)), "");
    EXPECT_EQ(firstDifference(painted(canvas()), doubled(plain)), "");
}

// The picture has one pixel to a logical pixel: the pointer anywhere on a
// pixel draws the same as at its corner, which is all a screen of ratio 1
// gives, and the saved files are the same bytes.
TEST_F(HiDpiPaint, APictureDrawnBetweenLogicalPixelsIsSavedAsTheSameBytes)
{
    ASSERT_TRUE(dir.isValid());
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        QByteArray saved[2];
        for (const double w : {0.0, 0.5}) {
            within = w;
            open();
            (this->*g.draw)();
            const QString path = dir.filePath(
                QStringLiteral("%1 %2.bmp").arg(g.what).arg(w == 0 ? "corner" : "within"));
            saveAs(path);
            saved[w == 0 ? 0 : 1] = bytesOf(path);
            const QImage picture(path);
            EXPECT_EQ(picture.size(), QSize(640, 480));
            for (const QPoint p : g.drawn)
                EXPECT_EQ(picture.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
            exit();
            ASSERT_EQ(loaded("frmImgEdit"), nullptr);
        }
        EXPECT_EQ(saved[0].size(), 54 + 640 * 3 * 480);
        EXPECT_TRUE(saved[0] == saved[1]);
    }
}

} // namespace
