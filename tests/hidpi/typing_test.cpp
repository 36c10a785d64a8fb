#include "hidpi.h"
#include "tests/typing/game.h"

#include <QPainter>
#include <set>

using namespace driver;
using namespace hidpi;
using namespace typing;

namespace {

using HiDpiTyping = Player;

// A letter's picture as the black window shows it at ratio 1.
QImage onBlack(const QImage& picture)
{
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture);
    return shown;
}

QRect placeOf(const tk::Control& control)
{
    return gui([&control] { return control.widget()->geometry(); });
}

// Each lane is played until every letter of its set has come up; each
// letter shows with every pixel of its picture a 2 x 2 block.
TEST_F(HiDpiTyping, EveryLetterIsDrawnWithEachPixelAnExactTwoByTwoBlock)
{
    startLanes();
    click(&game->Label2); // paused: the letters stay where they are
    for (int lane = 1; lane <= 3; ++lane) {
        std::set<int> seenLetters;
        for (int round = 0; round < 500 && int(seenLetters.size()) < laneSize(lane); ++round) {
            advance(10);
            const Key& current = keyOf(lane, counter(lane));
            SCOPED_TRACE(current.letter);
            if (seenLetters.insert(current.number).second) {
                const QImage picture(picturePath(current));
                const QRect place = placeOf(obj(lane));
                ASSERT_EQ(place.size(), picture.size());
                const QImage plain = atRatio1(game, place);
                ASSERT_EQ(firstDifference(plain, onBlack(picture)), "");
                ASSERT_EQ(firstDifference(atRatio2(game, place), doubled(plain)), "");
            }
            type(current);
        }
        EXPECT_EQ(int(seenLetters.size()), laneSize(lane)) << "lane " << lane;
    }
}

// Left of the letters' last place the lanes hold only their lines and the
// marker, which are the ratio-1 picture pixel-doubled: each line two device
// pixels wide in its own colour.
TEST_F(HiDpiTyping, TheLinesAndTheMarkerAreWholeDevicePixels)
{
    openGame();
    const QRect left(0, 0, 120, 330);
    const QImage plain = atRatio1(game, left);
    EXPECT_EQ(plain.pixelColor(88, 200), QColor(255, 255, 255)); // Line15
    EXPECT_EQ(plain.pixelColor(20, 40), QColor(255, 192, 192));  // Line1
    EXPECT_EQ(firstDifference(atRatio2(game, left), doubled(plain)), "");
}

// A lane steps 300 twips, 20 logical pixels, at its interval: 40 device
// pixels on this screen, the same speed as at ratio 1.
TEST_F(HiDpiTyping, TheLanesKeepTheirSpeedsInLogicalPixels)
{
    startLanes();
    advance(10); // the first letters are chosen
    const struct {
        int lane;
        int interval;
        QRect band; // between the lane's two lines, right of the vertical one
    } lanes[] = {
        {1, 400, {100, 41, 466, 79}},
        {2, 380, {100, 137, 466, 79}},
        {3, 450, {100, 233, 466, 79}},
    };
    for (const auto& l : lanes) {
        SCOPED_TRACE(l.lane);
        const QRect start = placeOf(obj(l.lane));
        QRect before;
        for (int step = 0; step <= 3; ++step) {
            if (step > 0)
                advance(l.interval);
            // Away from any other lane's step: the next interval is long.
            const QRect place = placeOf(obj(l.lane));
            EXPECT_EQ(place, start.translated(-20 * step, 0)) << step;
            const QRect ink1 = inkBounds(atRatio1(game, l.band), Qt::black);
            // As the screen holds it, painted as the letter moved: no trail.
            const QRect ink2 = inkBounds(atRatio2(game, l.band), Qt::black);
            EXPECT_EQ(ink2, device(ink1)) << step;
            if (step > 0)
                EXPECT_EQ(ink2.left(), before.left() - 40) << step;
            before = ink2;
        }
    }
}

} // namespace
