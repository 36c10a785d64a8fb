#include "tests/driver/driver.h"
#include "toolkit/commandbutton.h"
#include "toolkit/multilinetextbox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QScrollBar>

using namespace driver;
using namespace std::string_view_literals;

namespace {

// A window with one multi-line box, as the editor has it, and a button to
// take the focus elsewhere.
class Pad : public tk::Form {
public:
    static constexpr char Name[] = "pad";
    Pad()
        : Form(Name, {.caption = "Pad",
                      .left = 1500,
                      .top = 1500,
                      .width = 6000,
                      .height = 4500,
                      .border = tk::Border::FixedSingle})
    {
    }

    tk::MultiLineTextBox box{this,
                             {.left = 0,
                              .top = 0,
                              .width = 4500,
                              .height = 3000,
                              .font = {"Lucida Console", 12},
                              .foreColor = tk::WindowText,
                              .backColor = tk::White},
                             tk::ScrollBars::Vertical};
    tk::CommandButton button{
        this, {.caption = "other", .left = 4680, .top = 120, .width = 1215, .height = 375}};
};

class Box : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        act([] { tk::Form::get<Pad>().Show(tk::Modality::Modeless); });
        pad = form<Pad>();
    }
    QString text() const
    {
        return gui([p = pad] { return p->box.Text(); });
    }
    void setText(const QString& text)
    {
        act([p = pad, text] { p->box.setText(text); });
    }
    // Puts the caret into the box with a click, then at the text's end.
    void focusAtEnd()
    {
        click(&pad->box);
        key(Qt::Key_End, Qt::ControlModifier);
    }
    // What the box shows, with the focus elsewhere so that no caret shows.
    QImage textArea() const
    {
        click(&pad->button);
        return grab(gui(
            [p = pad] { return static_cast<QAbstractScrollArea*>(p->box.widget())->viewport(); }));
    }
    // The bands of rows with dark pixels in the box's text area: one per
    // line that shows.
    int linesShown() const
    {
        const QImage shot = textArea();
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < shot.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 160;
            const bool ink = dark > 0;
            bands += ink && !inBand;
            inBand = ink;
        }
        return bands;
    }

    Pad* pad = nullptr;
};

// A text as written, a leading byte-order mark and NULs included.
QString str(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

TEST_F(Box, KeepsEachLineEndAsItCameAndShowsEachAsALineBreak)
{
    struct Case {
        std::u16string_view given;
        std::u16string_view held;
        int lines; // shown, counting only lines with ink
    };
    const Case cases[] = {
        {u"a\r\nb", u"a\r\nb", 2},
        {u"a\nb", u"a\nb", 2},
        {u"a\rb", u"a\r\nb", 2},
        {u"a\r\nb\nc\r\n", u"a\r\nb\nc\r\n", 3},
        {u"x\ny\nz\r\nw\nv", u"x\ny\nz\r\nw\nv", 5},
        {u"\r\n\r\n", u"\r\n\r\n", 0},
        {u"", u"", 0},
        // Characters that the document would take for line ends stay
        // characters of their line.
        {u"p\u2029q\uFDD0r\uFDD1s\uFFFDt", u"p\u2029q\uFDD0r\uFDD1s\uFFFDt", 1},
        {u"nul\0and\x01\x1F\x7F"sv, u"nul\0and\x01\x1F\x7F"sv, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.given).toStdString());
        setText(str(c.given));
        EXPECT_EQ(text(), str(c.held));
        EXPECT_EQ(linesShown(), c.lines);
    }
}

TEST_F(Box, EnterMakesCrLfAndEditsKeepTheOtherLineEnds)
{
    focusAtEnd();
    type("ab");
    key(Qt::Key_Return);
    type("c");
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(text(), "ab\r\nc\r\n");

    setText("one\ntwo\nthree");
    focusAtEnd();
    type("!");
    EXPECT_EQ(text(), "one\ntwo\nthree!");
    // Enter after "one": the new end is CR LF, the LF after it stays.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    EXPECT_EQ(text(), "one\r\n\ntwo\nthree!");
    // Typing at the start of a line that follows a LF, then joining it to
    // the line above.
    key(Qt::Key_Down);
    key(Qt::Key_Home);
    type("2");
    EXPECT_EQ(text(), "one\r\n\n2two\nthree!");
    key(Qt::Key_Left);
    key(Qt::Key_Backspace);
    EXPECT_EQ(text(), "one\r\n2two\nthree!");
    key(Qt::Key_Backspace);
    EXPECT_EQ(text(), "one2two\nthree!");
    // A selection across a line end typed over.
    key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    type("#");
    EXPECT_EQ(text(), "one#");
}

TEST_F(Box, PastedTextKeepsItsLineEndsAndCopiedTextIsTheBoxs)
{
    setText("start");
    focusAtEnd();
    // Half a character pasted stands as U+FFFD; a whole one stays.
    const char16_t pasted[] = {u'\n',  u'x',   u'\r', u'\n',  u'y',   u'\r', u'z',
                               0x2029, 0xD800, u'-',  0xD83D, 0xDE00, 0xDC00};
    act([&] { QApplication::clipboard()->setText(str({pasted, std::size(pasted)})); });
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), str(u"start\nx\r\ny\r\nz\u2029\uFFFD-\U0001F600\uFFFD"));

    setText("a\nb\r\nc");
    focusAtEnd();
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(gui([] { return QApplication::clipboard()->text(); }), "a\nb\r\nc");
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "a\nb\r\nca\nb\r\nc");
}

TEST_F(Box, LongLinesWrapAtItsWidthUnderAVerticalBarThatIsAlwaysShown)
{
    auto bars = [this] {
        return gui([p = pad] {
            auto* view = static_cast<QAbstractScrollArea*>(p->box.widget());
            return std::pair(view->verticalScrollBar()->isVisible(),
                             view->horizontalScrollBar()->isVisible());
        });
    };
    EXPECT_EQ(bars(), std::pair(true, false));
    QString words;
    for (int i = 0; i < 8; ++i)
        words += "word ";
    setText(words);
    EXPECT_EQ(linesShown(), 2);
    setText(QString(120, 'x'));
    EXPECT_GE(linesShown(), 2);
    EXPECT_EQ(bars(), std::pair(true, false));
}

TEST_F(Box, FontAndTextColourChangeTheWholeBox)
{
    EXPECT_EQ(gui([p = pad] { return p->box.FontName(); }), "Lucida Console");
    EXPECT_EQ(gui([p = pad] { return p->box.FontSize(); }), 12);
    setText("Colour\r\nand font");
    act([p = pad] {
        p->box.setFontName("DejaVu Serif");
        p->box.setFontSize(20);
        p->box.setFontBold(true);
        p->box.setFontItalic(true);
        p->box.setForeColor(tk::rgb(255, 0, 0));
    });
    const QFontInfo info = gui([p = pad] { return QFontInfo(p->box.widget()->font()); });
    EXPECT_EQ(info.family(), "DejaVu Serif");
    EXPECT_NEAR(info.pointSizeF(), 20, 0.3);
    EXPECT_TRUE(info.bold());
    EXPECT_TRUE(info.italic());
    const QImage shot = textArea();
    int red = 0;
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            dark += c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_LT(dark, 10);
}

} // namespace
