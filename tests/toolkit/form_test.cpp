/*
 * Drives toolkit windows through loading, modal showing, unloading, key presses and message boxes,
 * and checks what is left after each step. Tests fetch a window with form<T>(), set its handlers
 * in act(), send input with click() and keyTo(), and read results back through gui(). A click
 * returns to the test even while the handler it started still waits in a modal Show or MsgBox, so
 * the test can go on to act on the nested window. Closable's static unloads and refuse are shared
 * between tests, so the fixture resets them. Several tests load a second window just to keep the
 * program from ending.
 */
#include "probe.h"
#include "tests/driver/driver.h"
#include "toolkit/keycode.h"
#include "toolkit/msgbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <memory>

using namespace driver;

namespace {

// A window without controls that take the focus gets the keys itself.
class Keys : public tk::Form {
public:
    static constexpr char Name[] = "keys";
    Keys()
        : Form(Name, {.caption = "Keys", .width = 3000, .height = 2000})
    {
    }
    // No expected code or shift value is negative, so a key that never arrives leaves -1 here and
    // fails the comparison.
    int code = -1;
    int shift = -1;

protected:
    void Form_KeyDown(int keyCode, int s) override
    {
        code = keyCode;
        shift = s;
    }
};

class Forms : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // These are static and outlive both the windows and the test that changed them. A refuse
        // left true by one test would otherwise stop windows from unloading in the next.
        Closable::unloads = 0;
        Closable::refuse = false;
    }
};

TEST_F(Forms, UsingAWindowLoadsItWithoutShowingIt)
{
    Probe* probe = form<Probe>();
    EXPECT_EQ(gui([=] { return probe->loads; }), 1);
    EXPECT_FALSE(onScreen(probe));
    // loaded() looks a window up by its name without loading it, so it can also report that a
    // window is gone, which form<T>() cannot.
    EXPECT_EQ(loaded("probe"), probe);
    // Using it again neither loads it again nor makes another.
    EXPECT_EQ(form<Probe>(), probe);
    EXPECT_EQ(gui([=] { return probe->loads; }), 1);
}

TEST_F(Forms, UnloadingDiscardsTheWindowAndTheNextUseStartsFromTheDesign)
{
    Probe* probe = form<Probe>();
    act([=] {
        probe->Show(tk::Modality::Modeless);
        probe->label.setCaption("changed");
        probe->button.setVisible(false);
    });
    Closable* keeper = form<Closable>(); // so the program does not end
    act([=] { probe->Unload(); });
    EXPECT_EQ(loaded("probe"), nullptr);

    Probe* again = form<Probe>();
    // The new window could be given the old one's address, so the test tells them apart by the
    // design values and a load count that is back at 1.
    EXPECT_EQ(gui([=] { return again->label.Caption(); }), "design");
    EXPECT_TRUE(gui([=] { return again->button.Visible(); }));
    EXPECT_EQ(gui([=] { return again->loads; }), 1);
    (void)keeper;
}

TEST_F(Forms, AModalWindowBlocksInputToTheOthersWhileTheirTimersFire)
{
    Probe* owner = form<Probe>();
    Closable* dialog = form<Closable>();
    act([=] {
        owner->Show(tk::Modality::Modeless);
        // Show() without an argument is modal: this handler stays inside the call until the dialog
        // is hidden or unloaded.
        owner->onButton = [] { tk::Form::get<Closable>().Show(); };
    });
    keyTo(owner, Qt::Key_A, Qt::NoModifier, "a"); // with nothing modal, it gets there
    ASSERT_EQ(gui([=] { return owner->keys; }), 1);
    click(&owner->button);
    ASSERT_TRUE(onScreen(dialog));
    EXPECT_TRUE(gui([=] { return dialog->isModalShown(); }));

    const int ticksBefore = gui([=] { return owner->ticks; });
    click(&owner->button);
    keyTo(owner, Qt::Key_A, Qt::NoModifier, "a");
    // The owner's timer fires each 100 ms, so 1000 ms add 10 ticks, while the click and the key
    // sent just before must leave their counts at 1.
    advance(1000);
    EXPECT_EQ(gui([=] { return owner->clicks; }), 1);
    EXPECT_EQ(gui([=] { return owner->keys; }), 1);
    EXPECT_EQ(gui([=] { return owner->ticks; }), ticksBefore + 10);
    // Blocked, not greyed: the owner's button looks as it did.
    EXPECT_TRUE(gui([=] { return owner->button.widget()->isEnabled(); }));
    EXPECT_TRUE(gui([=] { return owner->button.Enabled(); }));

    // Unloading ends the modal Show, so the first click's handler returns and the owner takes
    // input again. From here on dialog must not be used; the next click loads a new Closable,
    // which is why the last check fetches it afresh.
    act([=] { dialog->Unload(); });
    click(&owner->button);
    EXPECT_EQ(gui([=] { return owner->clicks; }), 2); // the blocked one never counted
    EXPECT_TRUE(onScreen(form<Closable>()));
}

TEST_F(Forms, ModalShowReturnsWhenTheWindowIsHidden)
{
    Probe* owner = form<Probe>();
    // The handler writes to this local by reference, so its Show has to return before the test
    // does. Hiding the dialog below sees to that.
    bool returned = false;
    act([=, &returned] {
        owner->Show(tk::Modality::Modeless);
        owner->onButton = [&returned] {
            tk::Form::get<Closable>().Show();
            returned = true;
        };
    });
    click(&owner->button);
    // The click has come back to the test, but the handler has not got past Show.
    EXPECT_FALSE(gui([&] { return returned; }));
    Closable* dialog = form<Closable>();
    act([=] { dialog->Hide(); });
    EXPECT_TRUE(gui([&] { return returned; }));
    // Hidden, not unloaded: it keeps its values.
    EXPECT_EQ(loaded("closable"), dialog);
}

TEST_F(Forms, AWindowUnloadedByItsOwnHandlerGoesAtOnceAndSafely)
{
    Probe* owner = form<Probe>();
    act([=] { owner->Show(tk::Modality::Modeless); });
    Closable* dialog = form<Closable>();
    act([=] {
        // The pointer is captured by value, because this handler runs long after the act() that
        // installs it has finished.
        dialog->onButton = [dialog] {
            dialog->Unload();
            // Still inside the handler: the window is hidden and no longer
            // listed, but safe to return through.
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(tk::Form::find("closable"), nullptr);
        };
        owner->onButton = [] { tk::Form::get<Closable>().Show(); };
    });
    click(&owner->button);
    click(&dialog->button);
    EXPECT_EQ(loaded("closable"), nullptr);
    EXPECT_FALSE(ended());
    // The owner takes clicks again.
    act([=] { owner->onButton = nullptr; });
    // With the handler cleared, this click opens nothing and is just counted: one click opened the
    // dialog, this one makes two.
    click(&owner->button);
    EXPECT_EQ(gui([=] { return owner->clicks; }), 2);
}

TEST_F(Forms, AWindowThatUnloadsItselfAndShowsAnotherModalIsDestroyedOnlyAfterItsHandler)
{
    // The title window of a game does this: unload itself, then show the
    // play window modal from its own click handler.
    Probe* desk = form<Probe>();
    act([=] {
        desk->Show(tk::Modality::Modeless);
        desk->onButton = [] { tk::Form::get<Closable>().Show(); };
        // Getting Closable here already loads it, so the handler is in place before the desk's
        // button shows that same window.
        tk::Form::get<Closable>().onButton = [] {
            tk::Form::get<Closable>().Unload();
            // This modal Show runs inside the click handler of a window that is already unloaded.
            // Closable therefore has to stay in memory until Boxless goes and the handler returns.
            tk::Form::get<Boxless>().Show();
        };
    });
    click(&desk->button);
    click(&form<Closable>()->button);
    tk::Form* boxless = loaded("boxless");
    ASSERT_NE(boxless, nullptr);
    EXPECT_TRUE(onScreen(boxless));
    // Ending the innermost Show unwinds the whole chain: Closable's handler returns, then the Show
    // in the desk's handler, then that handler.
    act([=] { boxless->Unload(); });
    EXPECT_EQ(loaded("boxless"), nullptr);
    // Both modal loops have returned: the desk takes input again.
    act([=] { desk->onButton = nullptr; });
    click(&desk->button);
    EXPECT_EQ(gui([=] { return desk->clicks; }), 2);
}

// A handler waits in a box while a timer of its window unloads it from a
// box of its own: the window goes at once, and what the handler does to it
// once it resumes changes nothing.
TEST_F(Forms, AHandlerThatResumesAfterItsWindowWasUnloadedTouchesNothingOfIt)
{
    form<Boxless>(); // keeps the program alive
    Probe* probe = form<Probe>();
    // A QPointer turns null when its object is destroyed, so it shows that the window was really
    // deleted and not merely taken off the list of loaded windows.
    QPointer<Probe> watched = probe;
    // The count is shared with the handler rather than kept in the window, so it can still be read
    // after the window is destroyed.
    auto ticks = std::make_shared<int>(0);
    act([=] {
        // The timer stays off until the button's handler starts it, so that the first tick falls
        // while the "wait" box is open.
        probe->ticker.setEnabled(false);
        probe->Show(tk::Modality::Modeless);
        probe->onButton = [probe] {
            probe->ticker.setEnabled(true);
            tk::MsgBox("wait");
            // By now the window has been unloaded by the timer's handler. None of these four calls
            // may bring it back, restart its timer or wait in a modal loop.
            probe->label.setCaption("resumed");
            probe->button.setVisible(false);
            probe->ticker.setEnabled(true);
            probe->Show();
        };
        probe->onTick = [probe, ticks] {
            ++*ticks;
            // Stopped before the box opens; otherwise the timer would go on firing while "over"
            // waits, and more boxes would pile up.
            probe->ticker.setEnabled(false);
            tk::MsgBox("over");
            probe->Unload();
        };
    });
    click(&probe->button);
    ASSERT_EQ(boxText(), "wait");
    advance(100);
    ASSERT_EQ(boxText(), "over");
    // This answers the upper box, "over". Its handler goes on to unload the window, while the
    // button's handler still waits in "wait" underneath.
    answer(QMessageBox::Ok);
    EXPECT_EQ(loaded("probe"), nullptr);
    EXPECT_EQ(boxText(), "wait");
    answer(QMessageBox::Ok);
    EXPECT_FALSE(boxShown());
    // Time for ten ticks, had the resumed handler managed to start the timer again. The count must
    // stay at 1 and no box may appear.
    advance(1000);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(gui([=] { return *ticks; }), 1);
    EXPECT_EQ(loaded("probe"), nullptr);
    EXPECT_TRUE(gui([=] { return watched.isNull(); })) << "the window was never destroyed";
    EXPECT_FALSE(ended());
}

TEST_F(Forms, ACloseBoxUnloadsUnlessTheUnloadHandlerRefuses)
{
    form<Probe>(); // keeps the program alive
    Closable* closable = form<Closable>();
    act([=] { closable->Show(tk::Modality::Modeless); });

    Closable::refuse = true;
    requestClose(closable);
    // The unload handler counts a request even when it refuses it, so the refused close gives 1
    // and the accepted one 2.
    EXPECT_EQ(Closable::unloads, 1);
    EXPECT_TRUE(onScreen(closable));

    Closable::refuse = false;
    requestClose(closable);
    EXPECT_EQ(Closable::unloads, 2);
    EXPECT_EQ(loaded("closable"), nullptr);
}

TEST_F(Forms, WindowsWithoutAControlBoxRefuseCloseRequests)
{
    Boxless* boxless = form<Boxless>();
    act([=] { boxless->Show(tk::Modality::Modeless); });
    requestClose(boxless);
    EXPECT_TRUE(onScreen(boxless));
    EXPECT_EQ(loaded("boxless"), boxless);
}

TEST_F(Forms, TheProgramEndsWhenItsLastWindowIsUnloaded)
{
    // Neither window is ever shown: a window counts as open for the program's life once it is
    // loaded, visible or not.
    Closable* a = form<Closable>();
    Boxless* b = form<Boxless>();
    act([=] { a->Unload(); });
    EXPECT_FALSE(ended());
    act([=] { b->Unload(); });
    EXPECT_TRUE(ended());
}

TEST_F(Forms, EndClosesEveryWindowWithoutUnloadHandlers)
{
    Probe* owner = form<Probe>();
    act([=] {
        owner->Show(tk::Modality::Modeless);
        owner->onButton = [] { tk::Form::get<Closable>().Show(); };
        // End is called two handlers deep, from the dialog's click inside the modal Show of the
        // owner's click, and both have to unwind.
        tk::Form::get<Closable>().onButton = [] { tk::Form::End(); };
    });
    click(&owner->button);
    Closable::refuse = true; // End asks nobody
    click(&form<Closable>()->button);
    EXPECT_TRUE(ended());
    // Still zero, so the refusing handler was not even run.
    EXPECT_EQ(Closable::unloads, 0);
    EXPECT_TRUE(gui([] { return tk::Form::loadedForms().empty(); }));
}

TEST_F(Forms, KeysReachTheWindowWithTheToolkitsKeyCodes)
{
    // The loop unloads its window after each case, which would end the program if no other window
    // were loaded.
    Boxless* keeper = form<Boxless>();
    (void)keeper;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
        int shift;
    };
    // The shift value is 1 for Shift, 2 for Control and 4 for Alt. The key code ignores it: Q
    // gives 81 with or without Shift.
    const Case cases[] = {
        {Qt::Key_Q, Qt::NoModifier, 81, 0},      {Qt::Key_Q, Qt::ShiftModifier, 81, 1},
        {Qt::Key_Z, Qt::ControlModifier, 90, 2}, {Qt::Key_Left, Qt::NoModifier, 37, 0},
        {Qt::Key_Down, Qt::AltModifier, 40, 4},  {Qt::Key_F5, Qt::NoModifier, 116, 0},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0}, {Qt::Key_5, Qt::NoModifier, 53, 0},
    };
    for (const Case& c : cases) {
        // A new window for each case starts again from -1, so a lost key cannot pass on the values
        // of the case before.
        auto* window = form<Keys>();
        act([=] {
            window->Show(tk::Modality::Modeless);
            window->activateWindow();
        });
        keyTo(window, c.key, c.modifiers);
        EXPECT_EQ(gui([=] { return window->code; }), c.code) << c.key;
        EXPECT_EQ(gui([=] { return window->shift; }), c.shift) << c.key;
        act([=] { window->Unload(); });
    }
}

// Key events as X11 delivers them on other layouts: Qt names the key after
// the character it types, the scan code gives its place (evdev codes plus
// 8), and AltGr shows only in the native modifiers (Mod5). Only a letter
// key gives a letter's code.
TEST(KeyCodes, EveryLayoutGivesLetterCodesForItsLetterKeysOnly)
{
    // Mod5 is bit 7 of the X11 modifier mask: 1 << 7 is 0x80.
    constexpr quint32 altGr = 0x80;
    struct Case {
        const char* what;
        // An int rather than Qt::Key, so that rows can give a character's code point, such as 0xc9
        // for é.
        int qtKey;
        quint32 scanCode;
        const char16_t* text;
        int code;
        quint32 nativeModifiers = 0;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    // Scan code 24, the US Q place, shows how the cases differ. AZERTY "a" there gives 65, from
    // the letter typed; Russian "й" gives 81, from the place; Dvorak's apostrophe gives 222, from
    // the punctuation mark. German "@" gives 81 again, because AltGr is down and the place
    // decides. A letter outside the Latin alphabet on a place without a US letter, such as "ж" on
    // 47, gives 0.
    const Case cases[] = {
        {"US a", Qt::Key_A, 38, u"a", 65},
        {"AZERTY a, on the Q place", Qt::Key_A, 24, u"a", 65},
        {"AZERTY m, on the semicolon place", Qt::Key_M, 47, u"m", 77},
        {"AZERTY comma, on the M place", Qt::Key_Comma, 58, u",", 188},
        {"AZERTY semicolon, on the comma place", Qt::Key_Semicolon, 59, u";", 186},
        {"AZERTY &, the 1 key", Qt::Key_Ampersand, 10, u"&", 49},
        {"AZERTY é, the 2 key", 0xc9, 11, u"é", 50},
        {"Dvorak apostrophe, on the Q place", Qt::Key_Apostrophe, 24, u"'", 222},
        {"Dvorak comma, on the W place", Qt::Key_Comma, 25, u",", 188},
        {"Dvorak period, on the E place", Qt::Key_Period, 26, u".", 190},
        {"Dvorak semicolon, on the Z place", Qt::Key_Semicolon, 52, u";", 186},
        {"Dvorak o, on the S place", Qt::Key_O, 39, u"o", 79},
        {"Colemak semicolon, on the P place", Qt::Key_Semicolon, 33, u";", 186},
        {"Colemak f, on the E place", Qt::Key_F, 26, u"f", 70},
        {"US minus", Qt::Key_Minus, 20, u"-", 189},
        {"US colon, shifted", Qt::Key_Colon, 47, u":", 186},
        {"Russian short i, on the Q place", 0x419, 24, u"й", 81},
        {"Russian ef, on the A place", 0x424, 38, u"ф", 65},
        {"Russian soft sign, on the M place", 0x42c, 58, u"ь", 77},
        {"Russian zhe, on the semicolon place: no letter there", 0x416, 47, u"ж", 0},
        {"Greek alpha, on the A place", 0x391, 38, u"α", 65},
        {"Greek final sigma, on the W place", 0x3a3, 25, u"ς", 87},
        {"Greek semicolon, on the Q place", Qt::Key_Semicolon, 24, u";", 186},
        {"German AltGr+Q, @", Qt::Key_At, 24, u"@", 81, altGr},
        {"German AltGr+E, the euro sign", 0x20ac, 26, u"€", 69, altGr},
        {"Polish AltGr+A, a with ogonek", 0x104, 38, u"ą", 65, altGr},
        {"German ü, on the bracket place", 0xdc, 34, u"ü", 0},
        {"German section sign, not on a US key", 0xa7, 49, u"§", 0},
        {"a key that types nothing, on the K place", 0, 45, u"", 75},
        {"keypad asterisk", Qt::Key_Asterisk, 63, u"*", 106, 0, Qt::KeypadModifier},
    };
    for (const Case& c : cases) {
        // The zero is the native virtual key, so the expected codes have to follow from the Qt
        // key, scan code, text and modifiers alone.
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0,
                              c.nativeModifiers, QString::fromUtf16(c.text));
        EXPECT_EQ(tk::keyCode(&event), c.code) << c.what;
    }
}

TEST_F(Forms, AYesNoQuestionCanOnlyBeAnswered)
{
    Probe* owner = form<Probe>();
    int result = 0;
    act([=, &result] {
        owner->Show(tk::Modality::Modeless);
        owner->onButton = [&result] { result = tk::MsgBox("overwrite?", tk::Buttons::YesNo); };
    });
    click(&owner->button);
    key(Qt::Key_Escape);
    EXPECT_TRUE(boxShown());
    act([] {
        // Closing the QWindow takes the path of a close request from the window system, which the
        // box must ignore just as it ignored Escape.
        if (QWidget* box = QApplication::activeModalWidget())
            box->windowHandle()->close();
    });
    EXPECT_TRUE(boxShown());
    answer(QMessageBox::No);
    // 7 is the result for No, so neither Escape nor the close request has answered in its place.
    EXPECT_EQ(gui([&] { return result; }), 7);
}

TEST_F(Forms, MessageBoxesReturnTheAnswerAndCarryTheApplicationTitle)
{
    struct Case {
        tk::Buttons buttons;
        tk::Icon icon;
        QMessageBox::StandardButton answer;
        int result;
    };
    const Case cases[] = {
        {tk::Buttons::OK, tk::Icon::None, QMessageBox::Ok, 1},
        {tk::Buttons::OK, tk::Icon::Exclamation, QMessageBox::Ok, 1},
        {tk::Buttons::YesNo, tk::Icon::None, QMessageBox::Yes, 6},
        {tk::Buttons::YesNo, tk::Icon::None, QMessageBox::No, 7},
        {tk::Buttons::YesNoCancel, tk::Icon::None, QMessageBox::Cancel, 2},
        {tk::Buttons::YesNoCancel, tk::Icon::None, QMessageBox::No, 7},
    };
    Probe* owner = form<Probe>();
    act([=] { owner->Show(tk::Modality::Modeless); });
    for (const Case& c : cases) {
        int result = 0;
        act([=, &result] {
            // The case is copied, but result is a local of this pass of the loop. The box is
            // answered before the pass ends, and the next pass installs a new handler before it
            // clicks.
            owner->onButton = [c, &result] { result = tk::MsgBox("question", c.buttons, c.icon); };
        });
        click(&owner->button);
        ASSERT_TRUE(boxShown());
        EXPECT_EQ(boxText(), "question");
        EXPECT_EQ(boxTitle(), "Kantel");
        EXPECT_EQ(boxHasWarningIcon(), c.icon == tk::Icon::Exclamation);
        // While the box is open the window under it takes no clicks and
        // its timer fires.
        const int ticks = gui([=] { return owner->ticks; });
        click(&owner->button);
        advance(300);
        // At one tick per 100 ms, 300 ms add 3.
        EXPECT_EQ(gui([=] { return owner->ticks; }), ticks + 3);
        answer(c.answer);
        EXPECT_FALSE(boxShown());
        EXPECT_EQ(gui([&] { return result; }), c.result);
    }
    // Each case clicks the owner twice, but the second click falls on a blocked window, so six
    // cases give 6 and not 12.
    EXPECT_EQ(gui([=] { return owner->clicks; }), int(std::size(cases)));
}

TEST_F(Forms, AMessageBoxWithItsOwnTitleAndOverANestedModalWindow)
{
    Probe* owner = form<Probe>();
    int result = 0;
    act([=, &result] {
        owner->Show(tk::Modality::Modeless);
        owner->onButton = [] { tk::Form::get<Closable>().Show(); };
        // Three levels end up nested: the box over Closable, and Closable modal over the owner.
        // Answering the box must end just the innermost one.
        tk::Form::get<Closable>().onButton = [&result] {
            // The last argument replaces the application title that the box would carry by
            // default.
            result = tk::MsgBox("保存しますか？", tk::Buttons::YesNoCancel, tk::Icon::None, "終了");
        };
    });
    click(&owner->button);
    click(&form<Closable>()->button);
    EXPECT_EQ(boxTitle(), "終了");
    EXPECT_EQ(boxButtons().size(), 3);
    answer(QMessageBox::Yes);
    EXPECT_EQ(gui([&] { return result; }), 6);
    EXPECT_TRUE(onScreen(form<Closable>()));
}

} // namespace
