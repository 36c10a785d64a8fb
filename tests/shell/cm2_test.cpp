/*
 * Drives the command window that is opened from the desk: words go into its box by key, input
 * method or clipboard, "exec" is clicked, and the outcome is read from the loaded windows, the
 * focus and the log of multimedia commands. Executor opens the window and offers two opposite
 * checks, that nothing ran or that the desk is back and usable. The fixtures for tool words, the
 * hidden word and the command list build on it. Each test first calls openExecutor(), or
 * openList() which calls it, because the window pointer and the sound count are set there.
 */
#include "clickgame/at.h"
#include "deskuser.h"
#include "editor/note.h"
#include "shell/cm2.h"
#include "shell/cml.h"
#include "tests/driver/inputmethod.h"
#include "tests/driver/queued.h"
#include "toolkit/platform/multimedia.h"
#include "toolkit/system.h"
#include "typing/typef.h"
#include "viewer/view.h"
#include "waveplayer/waver.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QWindow>

using namespace driver;

namespace {

class Executor : public DeskUser {
protected:
    // The viewer keeps its place in the settings store and loads the
    // command line's picture: a settings folder of the test's own, and no
    // picture.
    void SetUp() override
    {
        // The base fixture is set up first. The folder and the empty command line are in place
        // before any test opens the viewer, and the variable is set again for each test because
        // every fixture has a temporary folder of its own.
        DeskUser::SetUp();
        qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
        gui([] { tk::setCommandLine({}); });
    }

    // The desk with its menu shown (tools and games hidden), then "cm exec".
    void openExecutor()
    {
        openDesk();
        click(&desk->Command8);
        advance(10);
        ASSERT_TRUE(menuShown() && toolsHidden() && gamesHidden());
        click(&desk->cm);
        // The cast is unchecked and relies on the name "cm2" belonging to a Cm2; loaded() gives
        // null when no such window is loaded.
        executor = static_cast<Cm2*>(loaded("cm2"));
        ASSERT_NE(executor, nullptr);
        ASSERT_TRUE(onScreen(executor));
        // Counted once the window is up, so that sounds played on the way here are not taken for
        // the effect of a word. expectNothingRan() wants exactly this number again.
        soundsAtOpening = gui([] { return tk::mciExecuteLog().size(); });
    }
    QString text()
    {
        return gui([this] { return executor->Text1.Text(); });
    }
    // Qt keeps the focused widget and the focused window apart, and typed keys reach the box only
    // if both are right.
    bool boxHasFocus()
    {
        return gui([this] {
            return QApplication::focusWidget() == executor->Text1.widget() &&
                   QGuiApplication::focusWindow() == executor->windowHandle();
        });
    }
    // The word typed key by key, then "exec".
    void run(const QString& word)
    {
        // Does not click or clear the box first: it relies on the focus and the empty text that
        // the window has on opening.
        type(word);
        click(&executor->Command1);
    }
    // Nothing ran: the executor is in front as it was, with the text typed.
    void expectNothingRan(const QString& typed)
    {
        // The pointer is compared, not just tested for null, so a window that was closed and
        // opened again would normally show up here. The checks below cover each kind of effect a
        // word can have: a changed text, a message box, the program's end, a sound, or a tool or
        // the command list being loaded.
        EXPECT_EQ(loaded("cm2"), executor);
        EXPECT_TRUE(onScreen(executor));
        EXPECT_EQ(text(), typed);
        EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), executor);
        EXPECT_FALSE(boxShown());
        EXPECT_FALSE(ended());
        EXPECT_EQ(gui([] { return tk::mciExecuteLog().size(); }), soundsAtOpening);
        for (const char* window : {"view", "waver", "note", "frmImgEdit", "at", "typef", "cml"})
            EXPECT_EQ(loaded(window), nullptr) << window;
    }
    // Back at the desk as it was before "cm exec": no executor, the menu
    // shown, tools and games hidden, and the desk takes clicks again.
    void expectBackAtTheDesk()
    {
        EXPECT_EQ(loaded("cm2"), nullptr);
        EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), nullptr);
        EXPECT_FALSE(ended());
        advance(10);
        EXPECT_TRUE(menuShown() && toolsHidden() && gamesHidden());
        // Proves that no modal window blocks the desk any more. It also leaves the tools shown, so
        // a second call straight after would fail at toolsHidden() above.
        click(&desk->Command6);
        advance(10);
        EXPECT_TRUE(toolsShown()) << "the desk takes clicks again";
    }

    // Not owned by the fixture. Once "End" or a tool word has unloaded the window, this pointer
    // must not be used until it is fetched again.
    Cm2* executor = nullptr;
    qsizetype soundsAtOpening = 0; // the start-up sound's included
    // The folder is made with the fixture and deleted with it, so no viewer settings pass from one
    // test to the next.
    QTemporaryDir settings;
};

TEST_F(Executor, TheWindowStandsWhereTheLayoutPutsItWithNoCloseBox)
{
    openExecutor();
    EXPECT_EQ(gui([this] { return executor->Caption(); }), "Command exe");
    EXPECT_EQ(gui([this] { return executor->geometry(); }), QRect(276, 323, 195, 43));
    const Qt::WindowFlags flags = gui([this] { return executor->windowFlags(); });
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // A window of fixed size has equal minimum and maximum sizes, as the command list does; here
    // they must differ.
    EXPECT_NE(gui([this] { return executor->minimumSize(); }),
              gui([this] { return executor->maximumSize(); }))
        << "sizable";
    struct Place {
        const tk::Control* control;
        const char* caption;
        QRect pixels;
    };
    // Neighbouring buttons share one column of pixels: Command1 covers x 0 to 72 and Command2
    // starts at 72, then runs to 112 where Command3 starts. The childAt() checks below probe those
    // two columns at y 30, inside the buttons' rows 24 to 40.
    const Place places[] = {
        {&executor->Text1, "", {0, 0, 193, 18}},
        {&executor->Command1, "exec", {0, 24, 73, 17}},
        {&executor->Command2, "End", {72, 24, 41, 17}},
        {&executor->Command3, "command list", {112, 24, 81, 17}},
    };
    // The caption only labels a failure message here; the real captions are compared after the
    // loop.
    for (const Place& p : places) {
        EXPECT_EQ(gui([&p] { return p.control->widget()->geometry(); }), p.pixels) << p.caption;
        const QFontInfo info = gui([&p] { return QFontInfo(p.control->widget()->font()); });
        EXPECT_EQ(info.family(), "Noto Sans CJK JP") << p.caption;
        EXPECT_DOUBLE_EQ(info.pointSizeF(), 9) << p.caption;
    }
    EXPECT_EQ(gui([this] { return executor->Command1.Caption(); }), "exec");
    EXPECT_EQ(gui([this] { return executor->Command2.Caption(); }), "End");
    EXPECT_EQ(gui([this] { return executor->Command3.Caption(); }), "command list");
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(boxHasFocus());
    // Where two buttons overlap, the later one lies in front.
    EXPECT_EQ(gui([this] { return executor->childAt(72, 30); }), executor->Command2.widget());
    EXPECT_EQ(gui([this] { return executor->childAt(112, 30); }), executor->Command3.widget());
    // The box is white.
    EXPECT_EQ(grab(executor).pixelColor(150, 9), QColor(Qt::white));
}

TEST_F(Executor, ResizedItsControlsKeepTheirPlaces)
{
    openExecutor();
    // Grows the window from 195 x 43, so controls tied to its right or bottom edge, or stretched
    // with it, would move or change size.
    act([this] { executor->resize(400, 200); });
    EXPECT_EQ(gui([this] { return executor->size(); }), QSize(400, 200));
    EXPECT_EQ(gui([this] { return executor->Text1.widget()->geometry(); }), QRect(0, 0, 193, 18));
    EXPECT_EQ(gui([this] { return executor->Command3.widget()->geometry(); }),
              QRect(112, 24, 81, 17));
}

TEST_F(Executor, ACloseRequestDoesNothing)
{
    openExecutor();
    // Leaves a text in the box, so the check can also tell that the request did not clear it.
    type("paint");
    requestClose(executor);
    advance(10);
    expectNothingRan("paint");
}

TEST_F(Executor, TypingAtOnceAfterOpeningGoesToTheBox)
{
    openExecutor();
    // No click on the box comes before the key; the window must have given it the focus itself.
    key(Qt::Key_W, Qt::NoModifier, "w");
    EXPECT_EQ(text(), "w");
}

TEST_F(Executor, EndUnloadsItAndAReopenedOneIsEmpty)
{
    openExecutor();
    type("type gam");
    click(&executor->Command2);
    expectBackAtTheDesk();
    // The desk is already open, so only the button is clicked, and the pointer to the unloaded
    // window is replaced before it is used.
    click(&desk->cm);
    executor = static_cast<Cm2*>(loaded("cm2"));
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(boxHasFocus());
}

// Each tool word, and the tool's own way out.
struct ToolWord {
    const char* word;
    const char* window;
    // Receives the form found under the window name. The functions below cast it without a check,
    // so word, window name and class must be changed together.
    std::function<void(tk::Form*)> close;
};

void PrintTo(const ToolWord& w, std::ostream* os)
{
    *os << w.word;
}

// Executor is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second testing::Test base.
class ToolWords : public Executor, public testing::WithParamInterface<ToolWord> {};

TEST_P(ToolWords, AToolWordUnloadsTheExecutorAndOpensTheToolModalOverTheDesk)
{
    openExecutor();
    run(GetParam().word);
    EXPECT_EQ(loaded("cm2"), nullptr);
    tk::Form* tool = loaded(GetParam().window);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(onScreen(tool));
    EXPECT_TRUE(gui([tool] { return tool->isModalShown(); }));
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), tool);
    // The desk takes no clicks meanwhile, and its decorations go on.
    click(&desk->Command6);
    // The same click shows the tools in expectBackAtTheDesk(). That they are still hidden after
    // this much time means the click was refused, not merely slow to act.
    at(20000);
    EXPECT_TRUE(toolsHidden());
    EXPECT_EQ(caption(&desk->lb), "Velmora");

    GetParam().close(tool);
    EXPECT_EQ(loaded(GetParam().window), nullptr);
    expectBackAtTheDesk();
}

// Word and window name often differ: "v-avezud" loads "note" and "paint tool" loads "frmImgEdit".
// Menu entries are named by their full captions, with the & that marks the shortcut letter.
INSTANTIATE_TEST_SUITE_P(
    Cm2, ToolWords,
    testing::Values(ToolWord{"viewer", "view",
                             [](tk::Form* tool) {
                                 clickMenu(tool, {"file(&F)", "end(&X)"});
                             }},
                    ToolWord{"waver", "waver",
                             [](tk::Form* tool) { click(&static_cast<Waver*>(tool)->Command1); }},
                    ToolWord{"v-avezud", "note",
                             [](tk::Form* tool) { click(&static_cast<Note*>(tool)->Command5); }},
                    ToolWord{"paint tool", "frmImgEdit",
                             [](tk::Form* tool) {
                                 clickMenu(tool, {"ファイル(&F)", "終了(&X)"});
                             }},
                    ToolWord{"diviri!!", "at",
                             [](tk::Form* tool) { click(&static_cast<At*>(tool)->Command1); }},
                    ToolWord{"type game", "typef",
                             [](tk::Form* tool) { click(&static_cast<Typef*>(tool)->Label4); }}),
    [](const testing::TestParamInfo<ToolWord>& info) {
        // Test names allow no blanks or punctuation, so "paint tool" becomes "painttool" and
        // "diviri!!" becomes "diviri". A new word must still differ from the others after this.
        return QString::fromUtf8(info.param.word)
            .remove(u' ')
            .remove(u'-')
            .remove(u'!')
            .toStdString();
    });

TEST_F(Executor, TextThatIsNoWordRunsNothingAndStays)
{
    openExecutor();
    // Near misses of the real words: other capitals, blanks added, doubled or left out, an
    // exclamation mark too few or too many, a character appended. The captions of the three
    // buttons are tried too. "shutdown " with its blank is how the command list spells that word,
    // and even so it must not run.
    const char* const texts[] = {
        "Viewer",      " viewer",    "viewer ",    "shutdown ", "Shutdown",
        "paint  tool", "PAINT TOOL", "type game ", "typegame",  "command list",
        "waver!",      "end",        "exec",       "diviri!",   "v-avezud2",
    };
    for (const char* t : texts) {
        type(t);
        click(&executor->Command1);
        expectNothingRan(t);
        // Cleared as a user clears it, for the next one: "exec" took the
        // focus.
        click(&executor->Text1);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        // Stops the test here, since text left over would be joined to the next one and make every
        // later result meaningless.
        ASSERT_EQ(text(), "");
    }
    click(&executor->Command1);
    expectNothingRan("");
}

TEST_F(Executor, WordsCompareCharacterForCharacter)
{
    openExecutor();
    // Full-width letters and the full-width blank look like the real words but are other
    // characters. The rest are the hidden word with a blank before or after it, and its reading
    // left unconverted.
    for (const char* t : {"ｖｉｅｗｅｒ", "ｐａｉｎｔ　ｔｏｏｌ", "死ね ", " 死ね", "しね"}) {
        // Emptied directly instead of by keys; the click that follows gives the box back the focus
        // that "exec" took.
        act([this] { executor->Text1.setText(QString()); });
        click(&executor->Text1);
        typeThroughInputMethod(QString::fromUtf8(t), QString::fromUtf8(t));
        click(&executor->Command1);
        expectNothingRan(QString::fromUtf8(t));
    }
}

TEST_F(Executor, EnterRunsNothingWhateverIsTyped)
{
    openExecutor();
    // A real tool word, so the test would fail if either Enter key set off the "exec" button.
    type("type game");
    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    expectNothingRan("type game");
}

TEST_F(Executor, BadInputRunsNothing)
{
    openExecutor();
    // "paint tool\n" and "shutdown\r\n" would be real words if their line ends were dropped, so
    // they must not be trimmed into a match.
    const QString pasted[] = {
        QStringLiteral("paint tool\n"), QStringLiteral("type game\npaint tool"),
        QStringLiteral("paint\ttool"),  QStringLiteral("shutdown\r\n"),
        QString(40000, u'x'),           QStringLiteral("; shutdown"),
        QStringLiteral("$(shutdown)"),
    };
    for (const QString& p : pasted) {
        act([p] { QGuiApplication::clipboard()->setText(p); });
        key(Qt::Key_V, Qt::ControlModifier);
        // What the box makes of line breaks, tabs or 40000 characters is not laid down here. Its
        // text is read before the click and only has to be the same afterwards; the check that it
        // is not empty makes sure the paste arrived.
        const QString inBox = text();
        EXPECT_FALSE(inBox.isEmpty());
        click(&executor->Command1);
        expectNothingRan(inBox);
        click(&executor->Text1);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
    }
    // Control keys type nothing into it.
    type("paint tool");
    // Escape closes an ordinary dialog, but this window must stay. The text is not compared, as
    // Ctrl+Backspace may delete part of it.
    key(Qt::Key_Tab, Qt::ControlModifier);
    key(Qt::Key_Escape);
    key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(loaded("cm2"), executor);
}

TEST_F(Executor, TwoClicksOnExecQueuedBeforeTheFirstRunsOpenTheToolOnce)
{
    openExecutor();
    type("type game");
    // Fetched before the clicks, because the first of them unloads the executor and its button.
    QWidget* exec = gui([this] { return executor->Command1.widget(); });
    // Both clicks are waiting before either is handled, so the second one arrives for a button
    // whose window the first has already unloaded.
    queued({clickInput(exec), clickInput(exec)});
    auto* title = static_cast<Typef*>(loaded("typef"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(loaded("cm2"), nullptr);
    click(&title->Label4);
    EXPECT_EQ(loaded("typef"), nullptr);
    expectBackAtTheDesk();
    // Checked once more after time has passed and the desk has taken a click, in case the second
    // click opened the tool late.
    EXPECT_EQ(loaded("typef"), nullptr);
}

TEST_F(Executor, ShutdownSendsTheLogOffSoundThenEndsLeavingNoWindow)
{
    openExecutor();
    // Shared pointers, because the end handler holds copies of them and fills this list while the
    // program is ending.
    type("shutdown");
    // What the multimedia command had been given when the program ended.
    auto sentAtEnd = std::make_shared<QStringList>();
    auto previous = std::make_shared<std::function<void()>>();
    // The new handler copies the log first and only then calls the one it replaced, which is
    // stored here and put back after the click. A sound sent after the program's end would thus be
    // missing from the copy.
    act([=] {
        *previous = tk::Form::setEndHandler([=] {
            *sentAtEnd = tk::mciExecuteLog();
            (*previous)();
        });
    });
    const qsizetype before = gui([] { return tk::mciExecuteLog().size(); });
    click(&executor->Command1);
    act([=] { tk::Form::setEndHandler(*previous); });
    EXPECT_TRUE(ended());
    EXPECT_TRUE(gui([] { return tk::Form::loadedForms().empty(); }));
    // The entries from before the click are cut off, so exactly this one command must have been
    // sent by the time the program ended. The count below shows that none followed.
    EXPECT_EQ(sentAtEnd->mid(before), QStringList{"play c:\\Windows\\Media\\Logoff.wav"});
    EXPECT_EQ(gui([] { return tk::mciExecuteLog().size(); }), before + 1);
}

// The ways a user closes the retort's box; each counts as OK.
enum class Answer { OK, Esc, CloseBox };

class HiddenWord : public Executor, public testing::WithParamInterface<Answer> {};

TEST_P(HiddenWord, ShowsItsRetortThenEndsTheProgram)
{
    openExecutor();
    // The first argument is the reading being composed, the second the text that is committed;
    // only the second ends up in the box.
    typeThroughInputMethod(QStringLiteral("しね"), QStringLiteral("死ね"));
    EXPECT_EQ(text(), "死ね");
    click(&executor->Command1);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "おまえが死ねばーか");
    EXPECT_EQ(boxTitle(), "Kantel");
    EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    // If no message box is active the function gives Warning, so a missing box fails the
    // comparison instead of crashing the test.
    EXPECT_EQ(gui([] {
                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                  return box ? box->icon() : QMessageBox::Warning;
              }),
              QMessageBox::NoIcon);
    EXPECT_FALSE(ended());
    // The desk's timers go on behind the box.
    const QString time = caption(&desk->timer);
    advance(1000);
    EXPECT_NE(caption(&desk->timer), time);
    switch (GetParam()) {
    case Answer::OK:
        answer(QMessageBox::Ok);
        break;
    case Answer::Esc:
        // A message box whose only button is OK takes Escape as that button.
        key(Qt::Key_Escape);
        break;
    case Answer::CloseBox:
        act([] { QApplication::activeModalWidget()->windowHandle()->close(); });
        break;
    }
    EXPECT_TRUE(ended());
    EXPECT_TRUE(gui([] { return tk::Form::loadedForms().empty(); }));
}

std::string answerName(const testing::TestParamInfo<Answer>& info)
{
    switch (info.param) {
    case Answer::OK:
        return "OK";
    case Answer::Esc:
        return "Esc";
    case Answer::CloseBox:
        return "CloseBox";
    }
    // Reached only for a value outside the enumeration. GoogleTest refuses an empty name, so a new
    // answer needs its own case above.
    return {};
}

INSTANTIATE_TEST_SUITE_P(Cm2, HiddenWord,
                         testing::Values(Answer::OK, Answer::Esc, Answer::CloseBox), answerName);

class CommandList : public Executor {
protected:
    void openList()
    {
        openExecutor();
        // Typed before the list opens, so the tests can see that the executor keeps its text
        // beneath it.
        type("paint tool");
        click(&executor->Command3);
        list = static_cast<Cml*>(loaded("cml"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(onScreen(list));
    }
    Cml* list = nullptr;
};

TEST_F(CommandList, TheListStandsWhereTheLayoutPutsItModalOverTheExecutor)
{
    openList();
    EXPECT_EQ(gui([this] { return list->Caption(); }), "command list");
    EXPECT_EQ(gui([this] { return list->geometry(); }), QRect(241, 375, 312, 141));
    const Qt::WindowFlags flags = gui([this] { return list->windowFlags(); });
    // All four hints are tested together: the result is false only if none of them is set.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(gui([this] { return list->minimumSize(); }),
              gui([this] { return list->maximumSize(); }))
        << "fixed";
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), list);
    // The executor takes no input meanwhile.
    click(&executor->Command2);
    // Sent to the executor itself, not to the window that has the focus. Were either input
    // accepted, "End" would unload the window or the text would gain an x.
    keyTo(executor, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(loaded("cm2"), executor);
    EXPECT_EQ(text(), "paint tool");
}

TEST_F(CommandList, EachWordShowsWholeOnOneLineInTheDefaultFont)
{
    openList();
    struct Word {
        const tk::Label* label;
        const char* caption;
        QRect pixels;
    };
    const Word words[] = {
        {&list->Label1, "shutdown ", {48, 8, 49, 17}},
        {&list->Label3, "Kantelを終了する", {168, 8, 105, 17}},
        {&list->Label2, "paint tool", {40, 32, 49, 17}},
        {&list->Label5, "diviri!!", {48, 48, 41, 17}},
        {&list->Label6, "waver", {48, 64, 33, 17}},
        {&list->Label7, "viewer", {48, 80, 33, 17}},
        {&list->Label8, "v-avezud", {48, 96, 49, 17}},
        {&list->Label9, "type game", {40, 112, 57, 17}},
        {&list->Label4, "それぞれのtoolを起動", {176, 64, 121, 17}},
    };
    const QImage shot = grab(list);
    // A spot of bare background: left of every label, the leftmost of which starts at x 40, and
    // away from the lines at rows 24 and 136 and column 136.
    const QRgb ground = shot.pixel(5, 60);
    for (const Word& w : words) {
        EXPECT_EQ(caption(w.label), QString::fromUtf8(w.caption));
        const auto [rect, font] = gui(
            [&w] { return std::pair(w.label->widget()->geometry(), w.label->widget()->font()); });
        EXPECT_EQ(rect, w.pixels) << w.caption;
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans") << w.caption;
        // 8 points, drawn at 11 pixels.
        EXPECT_DOUBLE_EQ(QFontInfo(font).pointSizeF(), 8.25) << w.caption;
        // The ink of the text, away from Line2.
        const QImage box = shot.copy(rect);
        QRect ink;
        // Joins every pixel that differs from the background into one rectangle, in the label's
        // own coordinates. Row 24 of the window is left out because Line2 would count as ink: for
        // a label at y 8 that is row 16 of its box.
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (box.pixel(x, y) != ground && rect.top() + y != 24)
                    ink |= QRect(x, y, 1, 1);
        const QString text = QString::fromUtf8(w.caption);
        const QRect whole = gui([&] { return QFontMetrics(font).tightBoundingRect(text); });
        ASSERT_FALSE(ink.isEmpty()) << w.caption;
        // The last column must stay free, as text cut off at the edge would reach it. For "waver",
        // 33 pixels wide, the ink may go no further than column 31.
        EXPECT_LT(ink.right(), rect.width() - 1) << w.caption;
        // Text wrapped to a second line would be clearly narrower than the whole caption; two
        // pixels are allowed for differences in drawing.
        EXPECT_NEAR(ink.width(), whole.width(), 2)
            << w.caption << " ink " << ink.width() << " whole " << whole.width();
        EXPECT_LT(ink.bottom(), rect.height() - 1) << w.caption;
    }
    EXPECT_EQ(gui([this] { return list->Command1.Caption(); }), "end");
    EXPECT_EQ(gui([this] { return list->Command1.widget()->geometry(); }),
              QRect(168, 104, 121, 17));
}

TEST_F(CommandList, TheFourLinesDivideItAndShowThroughTheTransparentLabels)
{
    openList();
    const QImage shot = grab(list);
    const QColor black(Qt::black);
    // The window is 312 x 141, so rows 0 and 140 are its first and last; the line must run from
    // edge to edge.
    for (int y : {0, 60, 140})
        EXPECT_EQ(shot.pixelColor(136, y), black) << "Line1 at " << y;
    for (int x : {0, 45, 100, 200, 311})
        EXPECT_EQ(shot.pixelColor(x, 24), black) << "Line2 at " << x;
    for (int x : {0, 100, 135})
        EXPECT_EQ(shot.pixelColor(x, 136), black) << "Line3 at " << x;
    // Line3 and Line4 lie in the same row on either side of column 136, which belongs to Line1 and
    // is therefore not sampled here.
    for (int x : {137, 200, 311})
        EXPECT_EQ(shot.pixelColor(x, 136), black) << "Line4 at " << x;
    // Line2 runs through "shutdown " and "Kantelを終了する", which are
    // transparent.
    for (int x : {50, 95, 170, 270})
        EXPECT_EQ(shot.pixelColor(x, 24), black) << "through a label at " << x;
}

TEST_F(CommandList, EndReturnsToTheExecutorWithItsText)
{
    openList();
    // Closes the list by its own button, after which the executor must be the active modal window
    // again.
    click(&list->Command1);
    EXPECT_EQ(loaded("cml"), nullptr);
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), executor);
    EXPECT_EQ(text(), "paint tool");
    // Its words run again from there.
    click(&executor->Command1);
    // The kept text is still a working word: it opens the paint tool without being typed again.
    ASSERT_NE(loaded("frmImgEdit"), nullptr);
}

TEST_F(CommandList, ACloseRequestDoesNothingAndAReopenedListIsFresh)
{
    openList();
    requestClose(list);
    advance(10);
    EXPECT_EQ(loaded("cml"), list);
    EXPECT_TRUE(onScreen(list));
    click(&list->Command1);
    // This click can only work because the list is gone; while it was open the executor took no
    // input. The old list pointer is not used again, and the window is looked up by name.
    click(&executor->Command3);
    EXPECT_NE(loaded("cml"), nullptr);
    EXPECT_TRUE(onScreen(loaded("cml")));
}

} // namespace
