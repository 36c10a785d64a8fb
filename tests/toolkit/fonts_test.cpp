#include "tests/driver/driver.h"
#include "toolkit/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace {

struct Face {
    const char* name;
    const char* family;
    int weight; // at least
};

TEST(Fonts, EachNamedFaceFindsItsStandInWithItsWeight)
{
    const Face faces[] = {
        {"Impact", "Liberation Sans Narrow", QFont::Bold},
        {"Arial Black", "Noto Sans CJK JP", QFont::Black},
        {"Lucida Console", "DejaVu Sans Mono", QFont::Normal},
        {"Jokerman", "Cherry Bomb", QFont::Normal},
        {"ＭＳ Ｐゴシック", "Noto Sans CJK JP", QFont::Normal},
        {"HG正楷書体-PRO", "Noto Serif CJK JP", QFont::Normal},
        {"ＤＦＰ特太ゴシック体", "Noto Sans CJK JP", QFont::Black},
    };
    driver::gui([&] {
        for (const Face& face : faces) {
            const QFontInfo info(tk::toQFont({QString::fromUtf8(face.name), 12}));
            EXPECT_EQ(info.family(), face.family) << face.name;
            // The weight is a lower bound: Impact passes as Bold or anything heavier.
            EXPECT_GE(info.weight(), face.weight) << face.name;
            EXPECT_DOUBLE_EQ(info.pointSizeF(), 12) << face.name;
        }
        // A plain QFont of a named face finds the stand-in too.
        EXPECT_EQ(QFontInfo(QFont("Lucida Console")).family(), "DejaVu Sans Mono");
    });
}

TEST(Fonts, TheDefaultFontIsAnEightPointSans)
{
    driver::gui([] {
        const QFontInfo info(tk::toQFont({}));
        EXPECT_EQ(info.family(), "Liberation Sans");
        // Unlike the exact 12 points above, the size may come back slightly off here, so anything
        // from 7.7 to 8.3 passes.
        EXPECT_NEAR(info.pointSizeF(), 8, 0.3);
    });
}

TEST(Fonts, TheJapaneseFacesDrawJapanese)
{
    driver::gui([] {
        for (const char* name : {"HG正楷書体-PRO", "ＤＦＰ特太ゴシック体", "ＭＳ Ｐゴシック"}) {
            const QFontMetrics metrics(tk::toQFont({QString::fromUtf8(name), 18}));
            EXPECT_TRUE(metrics.inFont(QChar(u'休'))) << name;
            EXPECT_TRUE(metrics.inFont(QChar(u'鉄'))) << name;
        }
    });
}

} // namespace
