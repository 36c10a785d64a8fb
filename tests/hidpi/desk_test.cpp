#include "hidpi.h"
#include "tests/shell/deskuser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

using namespace driver;
using namespace hidpi;

namespace {

using HiDpiDesk = DeskUser;

struct Place {
    const char* what;
    const tk::Control* control;
    QRect pixels;          // logical, as on a screen of ratio 1
    bool onlyText = false; // what it draws is its caption alone
};

// The desk's controls, each where the layout puts it in logical pixels.
std::vector<Place> placesOf(Desk* desk)
{
    return {
        {"call button", &desk->Command8, {712, 24, 81, 33}},
        {"cm exec", &desk->cm, {472, 32, 81, 25}},
        {"Games", &desk->Command7, {552, 32, 81, 25}},
        {"Tools", &desk->Command6, {632, 32, 81, 25}},
        {"Paint tool", &desk->Command1, {632, 56, 81, 73}},
        {"V-Avezud", &desk->Command2, {632, 128, 81, 73}},
        {"Viewer", &desk->Command4, {632, 200, 81, 73}},
        {"Razor", &desk->Command5, {632, 272, 81, 73}},
        {"Diviri!!", &desk->Command3, {552, 56, 81, 73}},
        {"type game", &desk->type1, {552, 128, 81, 73}},
        {"beta", &desk->Label2, {752, 0, 41, 17}, true},
        {"date", &desk->datel, {32, 560, 89, 25}},
        {"time", &desk->timer, {136, 560, 89, 25}},
        {"bar", &desk->Image1, {0, 0, 738, 20}},
        {"banner", &desk->ber, {16, 0, 177, 25}},
        {"title", &desk->lb, {184, 248, 425, 137}, true},
    };
}

// Text lies where it does at ratio 1 give or take the two device pixels
// that its outline may move by, drawn at the finer grid; the rest exactly.
void expectNear(const QRect& got, const QRect& want)
{
    EXPECT_LE(std::abs(got.left() - want.left()), 2) << "left";
    EXPECT_LE(std::abs(got.top() - want.top()), 2) << "top";
    EXPECT_LE(std::abs(got.right() - want.right()), 2) << "right";
    EXPECT_LE(std::abs(got.bottom() - want.bottom()), 2) << "bottom";
}

QRect geometryOf(const tk::Control* control)
{
    return gui([control] { return control->widget()->geometry(); });
}

TEST_F(HiDpiDesk, EveryControlIsAtItsLogicalPlaceAndTwiceItsSizeInDevicePixels)
{
    desk = openDesk();
    openAllGroups();
    QWidget* window = desk;
    EXPECT_EQ(gui([] { return QGuiApplication::primaryScreen()->devicePixelRatio(); }), ratio);
    EXPECT_EQ(gui([=] { return window->windowHandle()->devicePixelRatio(); }), ratio);
    EXPECT_EQ(gui([=] { return window->frameGeometry(); }), QRect(0, 0, 800, 600));
    // Twips stay 15 to a logical pixel.
    EXPECT_EQ(gui([] { return tk::twipsPerPixelX(); }), 15);

    const QImage shot = atRatio2(window);
    const QImage plain = atRatio1(window);
    ASSERT_EQ(shot.size(), QSize(1600, 1200));
    ASSERT_EQ(plain.size(), QSize(800, 600));
    for (const Place& p : placesOf(desk)) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(geometryOf(p.control), p.pixels);
        EXPECT_EQ(grab(gui([&p] { return p.control->widget(); })).size(), p.pixels.size() * 2);
        // What it draws fills the same part of its place at both ratios.
        const QRect ink1 = inkBounds(plain.copy(p.pixels), Qt::white);
        const QRect ink2 = inkBounds(shot.copy(device(p.pixels)), Qt::white);
        if (p.onlyText)
            expectNear(ink2, device(ink1));
        else
            EXPECT_EQ(ink2, device(ink1));
    }
}

// The clock's corner holds lines and the two empty boxes before the first
// tick: at ratio 2 it is the ratio-1 picture with each pixel a 2 x 2 block,
// so a line one pixel wide is two device pixels wide, in its own colour up
// to its edge.
TEST_F(HiDpiDesk, TheLinesAndBordersAreWholeDevicePixelsWithNoBlendedEdge)
{
    desk = openDesk();
    ASSERT_EQ(caption(&desk->timer), "");
    QWidget* window = desk;
    const QRect corner(0, 536, 256, 64);
    const QImage shot = atRatio2(window).copy(device(corner));
    const QImage plain = atRatio1(window).copy(corner);
    EXPECT_EQ(firstDifference(shot, doubled(plain)), "");
    EXPECT_EQ(plain.pixelColor(24, 580 - corner.top()), QColor(128, 255, 128)); // Line1
}

TEST_F(HiDpiDesk, TheIconsAreDrawnWithEachPixelAnExactTwoByTwoBlock)
{
    desk = openDesk();
    openAllGroups();
    const struct {
        const tk::CommandButton* button;
        const char* icon;
    } buttons[] = {
        {&desk->Command1, ":/icons/paint.png"},     {&desk->Command2, ":/icons/editor.png"},
        {&desk->Command4, ":/icons/viewer.png"},    {&desk->Command5, ":/icons/waveplayer.png"},
        {&desk->Command3, ":/icons/clickgame.png"}, {&desk->type1, ":/icons/typegame.png"},
    };
    QWidget* window = desk;
    const QImage shot = atRatio2(window);
    const QImage plain = atRatio1(window);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.icon);
        const QImage icon = QImage(b.icon).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(32, 32));
        const QRect place = geometryOf(b.button);
        // Centred at the top, four pixels down.
        const QPoint corner = place.topLeft() + QPoint((place.width() - 32) / 2, 4);
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb source = icon.pixel(x, y);
                if (qAlpha(source) != 255)
                    continue;
                ++opaque;
                const QPoint at = corner + QPoint(x, y);
                ASSERT_EQ(plain.pixel(at), source) << x << "," << y;
                for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                    ASSERT_EQ(shot.pixel(at * ratio + d), source) << x << "," << y;
            }
        }
        EXPECT_GT(opaque, 100);
    }
}

TEST_F(HiDpiDesk, TheBarAndTheFallingFigureArePixelDoubled)
{
    desk = openDesk();
    QWidget* window = desk;
    // The bar right of the banner's letters, then the figure as it falls.
    QRect place = geometryOf(&desk->Image1).adjusted(200, 0, 0, 0);
    EXPECT_EQ(firstDifference(atRatio2(window).copy(device(place)),
                              doubled(atRatio1(window).copy(place))),
              "");
    at(31500); // five steps into the first fall
    ASSERT_TRUE(seen(&desk->ka));
    place = geometryOf(&desk->ka);
    const QImage figure = atRatio1(window).copy(place);
    EXPECT_EQ(
        firstDifference(figure, QImage(":/desk/figure.png").convertToFormat(QImage::Format_RGB32)),
        "");
    EXPECT_EQ(firstDifference(atRatio2(window).copy(device(place)), doubled(figure)), "");
    // What the screen holds after the banner's and the figure's steps is
    // the desk drawn afresh: neither leaves a trail.
    const QRect moved(0, 0, 800, 200);
    EXPECT_EQ(firstDifference(atRatio2(window, moved), painted(window, moved)), "");
}

// Text is drawn at the device resolution: finer than 2 x 2 blocks and no
// more blurred than at ratio 1, in the same part of its box.
TEST_F(HiDpiDesk, TextIsDrawnSharpAtTheDeviceResolution)
{
    desk = openDesk();
    at(1000);
    ASSERT_NE(caption(&desk->timer), "");
    const struct {
        const char* what;
        const tk::Label* label;
        QColor background;
        QColor text;
    } texts[] = {
        {"beta", &desk->Label2, Qt::white, Qt::black},
        {"time", &desk->timer, Qt::white, Qt::black},
        {"banner", &desk->ber, QColor(128, 128, 255), Qt::black},
        {"title", &desk->lb, Qt::white, QColor(255, 192, 192)},
    };
    QWidget* window = desk;
    const QImage shot = atRatio2(window);
    const QImage plain = atRatio1(window);
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        QRect place = geometryOf(t.label);
        if (t.label == &desk->timer)
            place.adjust(2, 2, -2, -2); // inside the border
        if (t.label == &desk->ber)
            place.setHeight(20); // on the bar
        const QImage big = shot.copy(device(place));
        const QImage small = plain.copy(place);
        const QRect ink1 = inkBounds(small, t.background);
        const QRect ink2 = inkBounds(big, t.background);
        ASSERT_FALSE(ink1.isEmpty());
        EXPECT_GT(mixedBlocks(big), ink1.width() + ink1.height());
        EXPECT_GT(solidShare(big, t.background, t.text), solidShare(small, t.background, t.text));
        expectNear(ink2, device(ink1));
    }
}

} // namespace
