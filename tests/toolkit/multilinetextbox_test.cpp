#include "tests/driver/driver.h"
#include "tests/driver/fixtures.h"
#include "toolkit/commandbutton.h"
#include "toolkit/multilinetextbox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <functional>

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
    // One whose lines do not wrap.
    tk::MultiLineTextBox wide{this,
                              {.left = 0,
                               .top = 3120,
                               .width = 4500,
                               .height = 1200,
                               .font = {"Lucida Console", 12},
                               .foreColor = tk::WindowText,
                               .backColor = tk::White},
                              tk::ScrollBars::Both};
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
    QPlainTextEdit* view() const { return static_cast<QPlainTextEdit*>(pad->box.widget()); }
    // Where the box's document starts a block in a text of one line: the
    // places, counted in the text's characters, where the box breaks the
    // line of its own accord.
    std::vector<int> breaksInTheLine() const
    {
        return gui([v = view()] {
            std::vector<int> breaks;
            for (QTextBlock block = v->document()->begin().next(); block.isValid();
                 block = block.next())
                breaks.push_back(block.position() - block.blockNumber());
            return breaks;
        });
    }
    int blocks() const
    {
        return gui([v = view()] { return v->document()->blockCount(); });
    }
    // The caret at a place in the document, as a click there puts it.
    void caretAt(int position, int anchor = -1)
    {
        act([v = view(), position, anchor] {
            QTextCursor cursor = v->textCursor();
            cursor.setPosition(anchor < 0 ? position : anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            v->setTextCursor(cursor);
            v->setFocus();
        });
    }
    // Where the bands of rows with dark pixels in the box's text area start:
    // one per line that shows.
    std::vector<int> lineTops() const
    {
        const QImage shot = textArea();
        std::vector<int> tops;
        bool inBand = false;
        for (int y = 0; y < shot.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 160;
            const bool ink = dark > 0;
            if (ink && !inBand)
                tops.push_back(y);
            inBand = ink;
        }
        return tops;
    }
    int linesShown() const { return int(lineTops().size()); }

    Pad* pad = nullptr;
};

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

// Long texts compared, told apart by their sizes and first difference.
testing::AssertionResult sameText(const QString& held, const QString& expected)
{
    if (held == expected)
        return testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < held.size() && at < expected.size() && held[at] == expected[at])
        ++at;
    return testing::AssertionFailure()
           << "held " << held.size() << " characters, expected " << expected.size()
           << ", first difference at " << at << ": \"" << held.mid(at, 20).toStdString()
           << "\" against \"" << expected.mid(at, 20).toStdString() << "\"";
}

// A line of numbered words, as long as asked.
QString wordsLine(int characters)
{
    QString line;
    for (int i = 0; line.size() < characters; ++i)
        line += QStringLiteral("w%1 ").arg(i, 4, 10, QChar(u'0'));
    line.truncate(characters);
    return line;
}

QString repeated(std::u16string_view piece, int characters)
{
    QString line;
    while (line.size() < characters)
        line += str(piece);
    return line;
}

TEST_F(Box, ALongLineIsHeldWholeAndBrokenOnlyBetweenWholeCharacters)
{
    struct Case {
        const char* what;
        QString text;
    };
    const Case cases[] = {
        {"words", wordsLine(100'000)},
        {"no place to wrap: letters, pairs and marks", repeated(u"x\U0001D400e\u0301", 20'000)},
        {"emoji", repeated(u"\U0001F600\U0001F3FD", 20'000)},
        {"Japanese", repeated(u"日本語のテキスト、", 20'000)},
        {"between lines of both ends",
         "first\n" + wordsLine(9'000) + "\r\nthird\r\n" + repeated(u"ab\u2029\uFDD0", 9'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText(c.text);
        EXPECT_TRUE(sameText(text(), c.text));
        EXPECT_GT(blocks(), c.text.count(QRegularExpression("\r\n|\n")) + 2);
        // No block starts inside a character as it shows.
        const bool whole = gui([v = view()] {
            for (QTextBlock block = v->document()->begin(); block.isValid(); block = block.next()) {
                const QString line = block.text();
                if (!line.isEmpty() && (line.front().isLowSurrogate() || line.front().isMark()))
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(whole);
        focusAtEnd();
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(sameText(gui([] { return QApplication::clipboard()->text(); }), c.text));
    }
}

// A line that does not wrap shows whole on one line, however long.
TEST_F(Box, ALongLineThatDoesNotWrapIsOneLine)
{
    const QString line = wordsLine(20'000);
    act([p = pad, line] { p->wide.setText(line); });
    EXPECT_TRUE(sameText(gui([p = pad] { return p->wide.Text(); }), line));
    const int lines = gui([p = pad] {
        auto* view = static_cast<QPlainTextEdit*>(p->wide.widget());
        return view->document()->blockCount();
    });
    EXPECT_EQ(lines, 1);
}

// Either side of a place where the box breaks a line of its own accord,
// each key does to the text what it does anywhere else, the line breaks
// there as before, and undo and redo take the edit back and bring it again.
TEST_F(Box, KeysAtTheBoxsOwnBreaksActOnTheTextAsElsewhere)
{
    using Edit = std::function<QString(QString text, int at)>;
    auto inserted = [](int offset, const char* what) {
        return Edit([=](QString text, int at) { return text.insert(at + offset, what); });
    };
    auto removed = [](std::function<int(const QString&, int)> from,
                      std::function<int(const QString&, int)> to) {
        return Edit([=](QString text, int at) {
            const int start = from(text, at);
            return text.remove(start, to(text, at) - start);
        });
    };
    auto here = [](const QString&, int at) { return at; };
    auto nextWord = [](const QString& text, int at) { return int(text.indexOf(u' ', at)) + 1; };
    auto previousWord = [](const QString& text, int at) {
        return int(text.lastIndexOf(u' ', at - 2)) + 1;
    };
    struct Case {
        const char* what;
        std::function<void()> keys;
        Edit edit;
        bool words; // only where the line has words
    };
    const Case cases[] = {
        {"Right, then typed", [] { key(Qt::Key_Right), type("R"); }, inserted(1, "R"), false},
        {"Left, then typed", [] { key(Qt::Key_Left), type("L"); }, inserted(-1, "L"), false},
        {"typed", [] { type("T"); }, inserted(0, "T"), false},
        {"Backspace", [] { key(Qt::Key_Backspace); },
         removed([](auto&, int at) { return at - 1; }, here), false},
        {"Delete", [] { key(Qt::Key_Delete); }, removed(here, [](auto&, int at) { return at + 1; }),
         false},
        {"Shift+Right, then typed", [] { key(Qt::Key_Right, Qt::ShiftModifier), type("S"); },
         [](QString text, int at) { return text.replace(at, 1, "S"); }, false},
        {"Shift+Left, then typed", [] { key(Qt::Key_Left, Qt::ShiftModifier), type("S"); },
         [](QString text, int at) { return text.replace(at - 1, 1, "S"); }, false},
        {"Enter", [] { key(Qt::Key_Return); }, inserted(0, "\r\n"), false},
        {"Ctrl+Right, then typed", [] { key(Qt::Key_Right, Qt::ControlModifier), type("W"); },
         [=](QString text, int at) { return text.insert(nextWord(text, at), "W"); }, true},
        {"Ctrl+Left, then typed", [] { key(Qt::Key_Left, Qt::ControlModifier), type("W"); },
         [=](QString text, int at) { return text.insert(previousWord(text, at), "W"); }, true},
        {"Ctrl+Backspace", [] { key(Qt::Key_Backspace, Qt::ControlModifier); },
         removed(previousWord, here), true},
        {"Ctrl+Delete", [] { key(Qt::Key_Delete, Qt::ControlModifier); }, removed(here, nextWord),
         true},
    };
    for (const QString& line : {wordsLine(10'000), QString(10'000, u'x')}) {
        const bool words = line.contains(u' ');
        setText(line);
        const std::vector<int> breaks = breaksInTheLine();
        ASSERT_GE(breaks.size(), 2u);
        const int held = blocks();
        for (size_t b = 0; b < breaks.size(); ++b) {
            // The document's positions before and after the break.
            const int after = breaks[b] + int(b) + 1;
            for (const int position : {after - 1, after}) {
                for (const Case& c : cases) {
                    if (c.words && !words)
                        continue;
                    SCOPED_TRACE(testing::Message() << c.what << " at " << breaks[b]
                                                    << (position == after ? " after" : " before")
                                                    << (words ? " in words" : " in x"));
                    setText(line);
                    caretAt(position);
                    c.keys();
                    const QString edited = c.edit(line, breaks[b]);
                    EXPECT_TRUE(sameText(text(), edited));
                    // A line end where the box broke the line takes the
                    // break's place.
                    const bool enter = c.edit("", 0) == "\r\n";
                    if (enter) {
                        EXPECT_EQ(blocks(), held);
                    }
                    key(Qt::Key_Z, Qt::ControlModifier);
                    EXPECT_TRUE(sameText(text(), line));
                    key(Qt::Key_Y, Qt::ControlModifier);
                    EXPECT_TRUE(sameText(text(), edited));
                    if (enter) {
                        EXPECT_EQ(blocks(), held);
                    }
                }
            }
        }
    }
}

// A line that grows past what the box holds in one piece is broken again;
// one whose piece is emptied is no longer broken there; undo and redo
// bring both back as they were.
TEST_F(Box, ALongLineGrowsAndShrinksInPiecesAsEditsComeAndGo)
{
    const QString line = wordsLine(5'000);
    setText(line);
    const std::vector<int> breaks = breaksInTheLine();
    ASSERT_EQ(breaks.size(), 1u);

    // Pasted at the start of the line.
    const QString pasted = wordsLine(1'500);
    act([&] { QApplication::clipboard()->setText(pasted); });
    caretAt(0);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(sameText(text(), pasted + line));
    EXPECT_EQ(blocks(), 3);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(sameText(text(), line));
    EXPECT_EQ(blocks(), 2);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(sameText(text(), pasted + line));
    EXPECT_EQ(blocks(), 3);

    // Typed into a line as long as the box holds in one piece.
    const QString full = wordsLine(4'096);
    setText(full);
    EXPECT_EQ(blocks(), 1);
    caretAt(100);
    type("typed text");
    const QString typed = full.left(100) + "typed text" + full.mid(100);
    EXPECT_TRUE(sameText(text(), typed));
    EXPECT_EQ(blocks(), 2);
    // The break the box made takes one of the undo steps of the typing.
    for (int step = 0; step < 2 && text() != full; ++step)
        key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(sameText(text(), full));
    EXPECT_EQ(blocks(), 1);
    for (int step = 0; step < 2 && text() != typed; ++step)
        key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(sameText(text(), typed));
    EXPECT_EQ(blocks(), 2);

    // The piece after the break deleted from the context menu, and the one
    // before it typed over.
    setText(line);
    const int after = breaks[0] + 1;
    caretAt(after + (line.size() - breaks[0]), after);
    click(&pad->box, Qt::RightButton);
    ASSERT_TRUE(popupShown());
    const QStringList items = popupCaptions().filter(QRegularExpression("^Delete"));
    ASSERT_EQ(items.size(), 1) << popupCaptions().join(" | ").toStdString();
    clickPopupItem(items[0]);
    EXPECT_TRUE(sameText(text(), line.left(breaks[0])));
    EXPECT_EQ(blocks(), 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(sameText(text(), line));
    EXPECT_EQ(blocks(), 2);
    caretAt(0, after - 1);
    type("x");
    EXPECT_TRUE(sameText(text(), "x" + line.mid(breaks[0])));
    EXPECT_EQ(blocks(), 1);
}

// Where the box breaks a line, Enter shows the lines as they were, with no
// empty one between them.
TEST_F(Box, EnterWhereTheBoxBreaksALineShowsNoEmptyLine)
{
    const QString line = wordsLine(5'000);
    setText(line);
    const std::vector<int> breaks = breaksInTheLine();
    ASSERT_EQ(breaks.size(), 1u);
    for (const int position : {breaks[0], breaks[0] + 1}) {
        setText(line);
        caretAt(position);
        key(Qt::Key_Return);
        EXPECT_TRUE(sameText(text(), line.left(breaks[0]) + "\r\n" + line.mid(breaks[0])));
        const std::vector<int> tops = lineTops();
        ASSERT_GE(tops.size(), 5u);
        for (size_t i = 2; i < tops.size(); ++i)
            EXPECT_EQ(tops[i] - tops[i - 1], tops[1] - tops[0]) << "line " << i;
    }
}

} // namespace
