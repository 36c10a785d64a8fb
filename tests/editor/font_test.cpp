/*
 * Takes the editor's font dialog through its choices and checks what reaches the text box: the
 * properties it reports, the font it is drawn with and the colour of its pixels. Each test starts
 * with two lines of text in a fresh editor, so there is ink to measure. The rule behind many
 * expected values is that the dialog opens with black each time and its colour goes to the box on
 * OK and on Cancel alike, so leaving the colour alone turns the text black.
 */
#include "editor.h"
#include "tests/driver/filedialog.h"
#include "tests/driver/fontdialog.h"
#include "tests/platform/files.h"

#include <QTemporaryDir>

using namespace driver;
using namespace editor;

namespace {

class Font : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        open();
        paste("The quick brown fox\r\njumps over the lazy dog");
    }
    // What a dialog may change in the box, gathered so that one comparison covers it all. The
    // sizes compare exactly, which holds for those used here, 13.5 included.
    struct BoxFont {
        QString name;
        double size;
        bool bold;
        bool italic;
        tk::Color color;
        bool operator==(const BoxFont&) const = default;
    };
    BoxFont boxFont() const
    {
        return gui([w = n] {
            return BoxFont{w->Text1.FontName(), w->Text1.FontSize(), w->Text1.FontBold(),
                           w->Text1.FontItalic(), w->Text1.ForeColor()};
        });
    }
    // The share of the text's pixels that are of one colour, counted over
    // the dark or coloured pixels of the text area.
    double textShare(const std::function<bool(QColor)>& like) const
    {
        const QImage shot = grab(gui(
            [w = n] { return static_cast<QAbstractScrollArea*>(w->Text1.widget())->viewport(); }));
        int ink = 0;
        int matching = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The white ground has value 255 and saturation 0 and is left out. Pure red also
                // has value 255, so darkness alone would miss it; its saturation of 255 lets it
                // count.
                if (c.value() < 230 || c.saturation() > 60) {
                    ++ink;
                    matching += like(c);
                }
            }
        }
        // Without any ink the share is 0, so an empty box fails the test and nothing is divided by
        // zero.
        return ink ? double(matching) / ink : 0;
    }
};

// Lets a failed comparison print the fields in place of raw bytes. The stream keeps std::hex once
// set, so std::dec puts it back for whatever is printed next.
std::ostream& operator<<(std::ostream& out, const Font::BoxFont& f)
{
    return out << f.name.toStdString() << " " << f.size << (f.bold ? " bold" : "")
               << (f.italic ? " italic" : "") << " colour " << std::hex << f.color << std::dec;
}

// Only reads the dialog and cancels it. The lists are compared in full and in order, but of the
// families only two are looked for, as the rest depends on the fonts installed.
TEST_F(Font, TheDialogOpensOnTheBoxsFaceSizeAndStyleInBlackWithTheEffects)
{
    click(&n->Command4);
    ASSERT_TRUE(fontDialogShown());
    EXPECT_EQ(fontDialogFamily(), "Liberation Sans"); // the face of the box's "MS Sans Serif"
    EXPECT_EQ(fontDialogStyle(), "Regular");
    EXPECT_EQ(fontDialogSize(), "8");
    EXPECT_EQ(fontDialogColor(), "Black");
    EXPECT_TRUE(fontDialogEffectsShown());
    EXPECT_FALSE(fontDialogUnderline());
    EXPECT_FALSE(fontDialogStrikeout());
    EXPECT_TRUE(fontDialogFamilies().contains("Cherry Bomb"));
    EXPECT_TRUE(fontDialogFamilies().contains("Noto Sans CJK JP"));
    EXPECT_EQ(fontDialogStyles(), QStringList({"Regular", "Italic", "Bold", "Bold Italic"}));
    EXPECT_EQ(fontDialogSizes(),
              QString("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72").split(' '));
    EXPECT_EQ(fontDialogColors(),
              QString("Black Maroon Green Olive Navy Purple Teal Gray Silver Red Lime Yellow Blue "
                      "Fuchsia Aqua White")
                  .split(' '));
    cancelFont();
    EXPECT_FALSE(fontDialogShown());
}

TEST_F(Font, WhatTheDialogGivesBackGoesToTheWholeBox)
{
    // The margin of 40 also takes in the paler pixels at the letters' edges: (255, 200, 200) still
    // counts as red.
    auto red = [](QColor c) { return c.red() > c.green() + 40 && c.red() > c.blue() + 40; };
    auto grey = [](QColor c) { return c.saturation() < 40; };
    struct Step {
        const char* what;
        std::function<void()> answer;
        BoxFont after;
        bool underlineShown; // what the next dialog opens with
        std::function<bool(QColor)> ink;
    };
    // The steps build on each other and cannot be reordered: the 20-point bold of the first lasts
    // until the fifth chooses something else. Only the colour starts afresh, as each round ends
    // with a cancelled dialog.
    const Step steps[] = {
        {"20-point bold red with OK",
         [] {
             chooseFontSize("20");
             chooseFontStyle("Bold");
             chooseFontColor("Red");
             answerFont();
         },
         {"Liberation Sans", 20, true, false, tk::rgb(255, 0, 0)},
         false,
         red},
        {"then Cancel: the font stays, the text turns black",
         [] {
             chooseFontSize("9");
             chooseFontColor("Blue");
             cancelFont();
         },
         {"Liberation Sans", 20, true, false, tk::Black},
         false,
         grey},
        {"red again, then OK without a colour: black",
         [] {
             chooseFontColor("Red");
             answerFont();
         },
         {"Liberation Sans", 20, true, false, tk::rgb(255, 0, 0)},
         false,
         red},
        {"OK with nothing chosen",
         [] { answerFont(); },
         {"Liberation Sans", 20, true, false, tk::Black},
         false,
         grey},
        {"italic, in another face, at a size typed in",
         [] {
             chooseFontFamily("DejaVu Serif");
             chooseFontStyle("Italic");
             chooseFontSize("13.5");
             answerFont();
         },
         {"DejaVu Serif", 13.5, false, true, tk::Black},
         false,
         grey},
        {"underline and strikeout are not copied",
         [] {
             clickFontEffect("Underline");
             clickFontEffect("Strikeout");
             chooseFontColor("Green");
             answerFont();
         },
         {"DejaVu Serif", 13.5, false, true, tk::rgb(0, 128, 0)},
         // The dialog keeps them; the box never had them.
         true,
         [](QColor c) { return c.green() > c.red() + 20 && c.green() > c.blue() + 20; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        click(&n->Command4);
        ASSERT_TRUE(fontDialogShown());
        // Black even where the step before gave the box a colour.
        EXPECT_EQ(fontDialogColor(), "Black");
        step.answer();
        EXPECT_FALSE(fontDialogShown());
        EXPECT_EQ(boxFont(), step.after);
        // The properties only repeat what was set; this asks which font is really drawn, so a face
        // replaced by another would show.
        const QFontInfo drawn = drawnFont();
        EXPECT_EQ(drawn.family(), step.after.name);
        // Fonts may be drawn at whole pixels. At 96 dots per inch 20 points are 26.67 pixels, and
        // 27 pixels are 20.25 points, within the 0.3 allowed.
        EXPECT_NEAR(drawn.pointSizeF(), step.after.size, 0.3);
        EXPECT_EQ(drawn.bold(), step.after.bold);
        EXPECT_EQ(drawn.italic(), step.after.italic);
        EXPECT_FALSE(drawn.underline());
        EXPECT_FALSE(drawn.strikeOut());
        // The tenth left over is for edge pixels that blend into the ground.
        EXPECT_GT(textShare(step.ink), 0.9);

        // Opened a second time only to see what it starts with. The underline is still set here
        // after the last step, though the box was just found without it.
        click(&n->Command4);
        EXPECT_EQ(fontDialogFamily(), step.after.name);
        EXPECT_EQ(fontDialogSize(), QString::number(step.after.size));
        EXPECT_EQ(fontDialogUnderline(), step.underlineShown);
        cancelFont();
        // Cancel turns the text black; the next step starts from there.
        EXPECT_EQ(gui([w = n] { return w->Text1.ForeColor(); }), tk::Black);
    }
}

TEST_F(Font, CancelCopiesBackEvenAfterACommandThatTurnedCancelErrorOn)
{
    QTemporaryDir dir;
    put(dir.filePath("a.txt"), "opened\r\n");
    click(&n->Command4);
    chooseFontSize("14");
    chooseFontColor("Red");
    answerFont();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    ASSERT_EQ(boxFont(), (BoxFont{"Liberation Sans", 14, false, false, tk::rgb(255, 0, 0)}));

    click(&n->Command2);
    answerFile(dir.filePath("a.txt"));
    ASSERT_EQ(text(), "opened");
    // The premise of the test: Open has left CancelError on. Without it the Cancel below would be
    // the ordinary one tested above.
    ASSERT_TRUE(gui([w = n] { return w->CommonDialog1.CancelError(); }));
    click(&n->Command4);
    chooseFontSize("30");
    cancelFont();
    // The size stays 14 as the 30 was dropped, and black in place of red shows that the copying
    // did take place on Cancel.
    EXPECT_EQ(boxFont(), (BoxFont{"Liberation Sans", 14, false, false, tk::Black}));
}

TEST_F(Font, ANameThatIsNotListedOrABadSizeIsRefusedWithAMessage)
{
    click(&n->Command4);
    // Typed in and not chosen, as only typing can give a name that the list does not have.
    typeFontFamily("No Such Face");
    answerFont();
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "There is no font with that name.\nChoose a font from the list of fonts.");
    answer(QMessageBox::Ok);
    EXPECT_TRUE(fontDialogShown());
    // A name typed in any case picks its family.
    typeFontFamily("dejavu sans mono");
    // Just under the lower bound of 1. The dialog has stayed open since the first refusal, so this
    // corrects the same choice.
    chooseFontSize("0");
    answerFont();
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "Size must be between 1 and 1638 points.");
    answer(QMessageBox::Ok);
    chooseFontSize("11");
    answerFont();
    EXPECT_FALSE(fontDialogShown());
    // The name comes back as the family spells it, not in the small letters typed.
    EXPECT_EQ(boxFont(), (BoxFont{"DejaVu Sans Mono", 11, false, false, tk::Black}));
}

TEST_F(Font, TheSampleShowsTheChoice)
{
    click(&n->Command4);
    const QImage plain = fontDialogSample();
    chooseFontColor("Red");
    chooseFontSize("20");
    const QImage red = fontDialogSample();
    // A larger size alone would make the pictures differ, so the red is counted separately below.
    EXPECT_NE(plain, red);
    // Each comparison adds 0 or 1. A pixel counts when it is strongly red with little green, which
    // leaves out white and pale edges.
    int redPixels = 0;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x)
            redPixels += red.pixelColor(x, y).red() > 200 && red.pixelColor(x, y).green() < 80;
    EXPECT_GT(redPixels, 100);
    cancelFont();
}

} // namespace
