/*
 * Drives the size dialog and the pen picker of the paint window with clicks and keys, and checks
 * their layout, focus, accepted input and ways of closing. The fixture opens the paint window
 * first, and the tests open a dialog over it. A dialog's answer is read from the paint window's
 * own fields: gblnNewFlg and the canvas size in twips for the size dialog, gintCurPen for the
 * picker. Closing a dialog hides it and keeps the form, so pointers and typed entries outlast one
 * showing, and tests that loop set the state they depend on before each case.
 */
#include "paint.h"
#include "toolkit/units.h"

#include <QApplication>
#include <QLineEdit>

using namespace driver;
using namespace paint;

namespace {

class Dialogs : public PaintTest {
public:
    void SetUp() override
    {
        PaintTest::SetUp();
        open();
    }

    // The size dialog as New shows it.
    FrmNew* showSizeDialog()
    {
        // Shown directly and not through the menu, so a test sees the answer the dialog leaves in
        // the fields without going through New. The form is then looked up by its name.
        act([w = f] { ShowDialogCentered(*w, tk::Form::get<FrmNew>()); });
        n = static_cast<FrmNew*>(loaded("frmNew"));
        EXPECT_TRUE(n && onScreen(n));
        return n;
    }
    // Replaces what a box holds, as a user does: click, select all, type.
    void enter(const tk::TextBox& box, const QString& text)
    {
        click(&box);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        type(text);
    }
    bool hasFocus(const tk::Control& control) const
    {
        return gui([&control] { return QApplication::focusWidget() == control.widget(); });
    }
    // The selection of a box, as start and length.
    QPoint selection(const tk::TextBox& box) const
    {
        // A QPoint serves as a pair here: x is the start and y the length.
        return gui([&box] { return QPoint(box.SelStart(), box.SelLength()); });
    }
    QString text(const tk::TextBox& box) const
    {
        return gui([&box] { return box.Text(); });
    }

    // The size dialog last shown; null until showSizeDialog or the test itself sets it.
    FrmNew* n = nullptr;
};

TEST_F(Dialogs, TheSizeDialogsLayout)
{
    showSizeDialog();
    EXPECT_EQ(gui([&] { return n->Caption(); }), "New");
    // The inner size is in twips: 4800 x 1680 is 320 x 112 pixels at 15 twips a pixel.
    EXPECT_EQ(gui([&] { return QSizeF(n->ScaleWidth(), n->ScaleHeight()); }), QSizeF(4800, 1680));
    // Equal smallest and largest sizes mean the user cannot resize the dialog.
    EXPECT_EQ(gui([&] { return n->minimumSize() == n->maximumSize(); }), true);
    // No control box: no close or system menu button.
    EXPECT_FALSE(gui([&] { return bool(n->windowFlags() & Qt::WindowCloseButtonHint); }));
    EXPECT_FALSE(gui([&] { return bool(n->windowFlags() & Qt::WindowSystemMenuHint); }));

    struct ControlCase {
        const tk::Control* control;
        QString caption;
        QRectF place;
    };
    // The loop checks only places and visibility through the common base type. The captions label
    // its failures and are compared control by control after it.
    const ControlCase controls[] = {
        {&n->lblInfo, "画像の大きさ（8×8～2000×2000）を入力して下さい。", {120, 240, 4575, 255}},
        {&n->lblWidth, "幅", {240, 600, 495, 255}},
        {&n->txtWidth, "640", {840, 600, 975, 270}},
        {&n->lblHeight, "高さ", {2280, 600, 495, 255}},
        {&n->txtHeight, "480", {2880, 600, 975, 270}},
        {&n->cmdOk, "OK", {1800, 1200, 1335, 375}},
        {&n->cmdCancel, "Cancel", {3240, 1200, 1335, 375}},
    };
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(gui([&c] {
                      return QRectF(c.control->Left(), c.control->Top(), c.control->Width(),
                                    c.control->Height());
                  }),
                  c.place);
        // And there on the screen, at 15 twips a pixel.
        const QRectF pixels(c.place.x() / 15, c.place.y() / 15, c.place.width() / 15,
                            c.place.height() / 15);
        // Every place in the table divides evenly by 15, so toRect rounds nothing: the width box
        // at 840, 600, 975, 270 lies at 56, 40, 65, 18.
        EXPECT_EQ(gui([&c] { return c.control->widget()->geometry(); }), pixels.toRect());
        EXPECT_TRUE(seen(c.control));
    }
    EXPECT_EQ(gui([&] { return n->lblInfo.Caption(); }), controls[0].caption);
    EXPECT_EQ(gui([&] { return n->lblWidth.Caption(); }), "幅");
    EXPECT_EQ(gui([&] { return n->lblHeight.Caption(); }), "高さ");
    EXPECT_EQ(text(n->txtWidth), "640");
    EXPECT_EQ(text(n->txtHeight), "480");
    EXPECT_EQ(gui([&] { return n->cmdOk.Caption(); }), "OK");
    EXPECT_EQ(gui([&] { return n->cmdCancel.Caption(); }), "Cancel");
    EXPECT_EQ(gui([&] { return n->txtWidth.MaxLength(); }), 10);
    EXPECT_EQ(gui([&] { return n->txtHeight.MaxLength(); }), 10);
    EXPECT_TRUE(gui([&] {
        return static_cast<QLineEdit*>(n->txtWidth.widget())->alignment() & Qt::AlignRight;
    }));
    EXPECT_TRUE(gui([&] {
        return static_cast<QLineEdit*>(n->txtHeight.widget())->alignment() & Qt::AlignLeft;
    }));

    // At most ten characters.
    enter(n->txtWidth, "12345678901");
    EXPECT_EQ(text(n->txtWidth), "1234567890");
}

TEST_F(Dialogs, TheFocusGoesAroundAndSelectsAllOfEachBox)
{
    showSizeDialog();
    EXPECT_TRUE(hasFocus(n->txtWidth));
    // The boxes open with "640" and "480", so a selection from 0 of length 3 is the whole text.
    EXPECT_EQ(selection(n->txtWidth), QPoint(0, 3));
    key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(n->txtHeight));
    EXPECT_EQ(selection(n->txtHeight), QPoint(0, 3));
    key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(n->cmdOk));
    key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(n->cmdCancel));
    key(Qt::Key_Tab);
    EXPECT_TRUE(hasFocus(n->txtWidth));

    // A click brings the focus and leaves the whole text selected, so typing
    // replaces it.
    click(&n->txtHeight);
    EXPECT_TRUE(hasFocus(n->txtHeight));
    EXPECT_EQ(selection(n->txtHeight), QPoint(0, 3));
    type("9");
    EXPECT_EQ(text(n->txtHeight), "9");
}

// Run at 15 twips per pixel (96 dpi), and again at 20 (72 dpi), where the
// largest sizes go past 16 bits of twips.
TEST_F(Dialogs, TheSizesAreReadAsNumbersAndKeptWithinBounds)
{
    // Accepted closes the dialog and stores the sizes; Warned shows a message box; Refused shows
    // none. The last two leave the dialog open. A bad width warns and a bad height alone is
    // refused, and with both bad, as in "7" and "abc", the width's warning comes.
    enum Outcome { Accepted, Warned, Refused };
    struct Case {
        QString width;
        QString height;
        Outcome outcome;
        QSize at15 = {}; // the canvas size in twips when accepted, at 15 twips a pixel
        QSize at20 = {}; // and at 20
    };
    // Fractions are kept until the size is in twips, and a half goes to the even number: 8.5 x 15
    // = 127.5 gives 128, while 8.125 x 20 = 162.5 gives 162. Spaces are skipped, text after a
    // number is dropped ("12abc" is 12) and exponents count ("1e3" is 1000).
    const Case cases[] = {
        {"8", "480", Accepted, {120, 7200}, {160, 9600}},
        {"2000", "480", Accepted, {30000, 7200}, {40000, 9600}},
        {"12abc", "480", Accepted, {180, 7200}, {240, 9600}},
        {"8.5", "480", Accepted, {128, 7200}, {170, 9600}},
        {"8.125", "480", Accepted, {122, 7200}, {162, 9600}},
        {"2 000", "1e3", Accepted, {30000, 15000}, {40000, 20000}},
        {"+640", " 48E1", Accepted, {9600, 7200}, {12800, 9600}},
        {"640", "8", Accepted, {9600, 120}, {12800, 160}},
        {"640", "2000", Accepted, {9600, 30000}, {12800, 40000}},
        {"2000", "1700", Accepted, {30000, 25500}, {40000, 34000}},
        {"7", "480", Warned},
        {"2001", "480", Warned},
        {"abc", "480", Warned},
        {"", "480", Warned},
        {"-8", "480", Warned},
        {"0x10", "480", Warned},
        {"inf", "480", Warned},
        {"7", "abc", Warned},
        {"640", "7", Refused},
        {"640", "2001", Refused},
        {"640", "abc", Refused},
        {"640", "", Refused},
        {"640", "nan", Refused},
    };
    const int twipsPerPixel = gui([] { return tk::twipsPerPixelX(); });
    // The table has answers for these two scales only, so on any other the test stops here.
    ASSERT_TRUE(twipsPerPixel == 15 || twipsPerPixel == 20) << twipsPerPixel;
    ASSERT_EQ(gui([] { return tk::twipsPerPixelY(); }), twipsPerPixel);
    for (const Case& c : cases) {
        SCOPED_TRACE("width \"" + c.width.toStdString() + "\", height \"" + c.height.toStdString() +
                     "\"");
        // Sets a known state before each case, so that a refused entry can be seen to have changed
        // nothing.
        act([w = f] {
            w->gblnNewFlg = false;
            w->gintCanvasWidth = 9600;
            w->gintCanvasHeight = 7200;
        });
        showSizeDialog();
        // Both boxes are filled each time, because the dialog still holds what the case before
        // typed.
        enter(n->txtWidth, c.width);
        enter(n->txtHeight, c.height);
        click(&n->cmdOk);
        switch (c.outcome) {
        case Accepted:
            EXPECT_FALSE(boxShown());
            EXPECT_FALSE(onScreen(n));
            EXPECT_TRUE(read(&FrmImgEdit::gblnNewFlg));
            EXPECT_EQ(
                QSize(read(&FrmImgEdit::gintCanvasWidth), read(&FrmImgEdit::gintCanvasHeight)),
                twipsPerPixel == 15 ? c.at15 : c.at20);
            // Goes on to the next case, past the checks after the switch, which are for a dialog
            // that stayed open. A break would run them on a closed one.
            continue;
        case Warned:
            ASSERT_TRUE(boxShown());
            EXPECT_EQ(boxText(), "入力された値が不正です。");
            EXPECT_EQ(boxTitle(), "新規作成");
            EXPECT_TRUE(boxHasWarningIcon());
            EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
            // The message box must be answered before the dialog beneath it can be used again.
            answer(QMessageBox::Ok);
            break;
        case Refused:
            EXPECT_FALSE(boxShown());
            break;
        }
        // The dialog stays open with the entries as typed; nothing changed.
        EXPECT_TRUE(onScreen(n));
        EXPECT_EQ(text(n->txtWidth), c.width);
        EXPECT_FALSE(read(&FrmImgEdit::gblnNewFlg));
        EXPECT_EQ(read(&FrmImgEdit::gintCanvasWidth), 9600);
        EXPECT_EQ(read(&FrmImgEdit::gintCanvasHeight), 7200);
        // Closes the dialog that stayed open, so the next case can show it anew.
        click(&n->cmdCancel);
    }
}

// The canvas that New makes from the dialog's answer has the size typed,
// whatever the screen's twips per pixel (this too runs at 15 and at 20).
TEST_F(Dialogs, TheCanvasMadeFromTheDialogHasTheSizeTyped)
{
    // Opened from the menu here, so that New goes on to make the canvas once the dialog is
    // confirmed.
    clickMenu(f, {"ファイル(&F)", "新規作成(&N)"});
    n = static_cast<FrmNew*>(loaded("frmNew"));
    ASSERT_TRUE(n && onScreen(n));
    enter(n->txtWidth, "2000");
    enter(n->txtHeight, "1700");
    click(&n->cmdOk);
    ASSERT_TRUE(read(&FrmImgEdit::gblnNewFlg));
    EXPECT_EQ(image().size(), QSize(2000, 1700));
    const int twipsPerPixel = gui([] { return tk::twipsPerPixelX(); });
    // The control's size is in twips: 30000 x 25500 at 15 to a pixel and 40000 x 34000 at 20, for
    // the same 2000 x 1700 pixels.
    EXPECT_EQ(gui([w = f] { return QSizeF(w->picCanvas.Width(), w->picCanvas.Height()); }),
              QSizeF(2000 * twipsPerPixel, 1700 * twipsPerPixel));
}

TEST_F(Dialogs, TheSizeDialogEndsByOkOrEnterAndByCancelEscOrAClose)
{
    struct Case {
        const char* what;
        std::function<void(Dialogs&)> end;
        bool confirmed;
    };
    const Case cases[] = {
        {"OK", [](Dialogs& t) { click(&t.n->cmdOk); }, true},
        {"Enter", [](Dialogs&) { key(Qt::Key_Return); }, true},
        {"Cancel", [](Dialogs& t) { click(&t.n->cmdCancel); }, false},
        {"Enter with the focus on Cancel",
         [](Dialogs& t) {
             // Return confirms while the focus is in a text box but presses Cancel when Cancel has
             // the focus, so the focus is moved there first.
             act([b = t.n->cmdCancel.widget()] { b->setFocus(Qt::TabFocusReason); });
             key(Qt::Key_Return);
         },
         false},
        {"Esc", [](Dialogs&) { key(Qt::Key_Escape); }, false},
        {"a close request", [](Dialogs& t) { requestClose(t.n); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag starts as the opposite of what is expected, so a dialog that left it alone
        // would fail either way.
        act([w = f, c] { w->gblnNewFlg = !c.confirmed; });
        showSizeDialog();
        c.end(*this);
        EXPECT_FALSE(onScreen(n));
        EXPECT_EQ(read(&FrmImgEdit::gblnNewFlg), c.confirmed);
        // Hidden, not unloaded.
        EXPECT_EQ(loaded("frmNew"), n);
    }
}

TEST_F(Dialogs, CancelAfterAnEarlierOkKeepsThatOksSizes)
{
    showSizeDialog();
    enter(n->txtWidth, "100");
    enter(n->txtHeight, "200");
    click(&n->cmdOk);
    EXPECT_TRUE(read(&FrmImgEdit::gblnNewFlg));
    showSizeDialog();
    click(&n->cmdCancel);
    EXPECT_FALSE(read(&FrmImgEdit::gblnNewFlg));
    // Cancel clears the flag but not the sizes: 100 x 15 = 1500 and 200 x 15 = 3000 remain from
    // the OK.
    EXPECT_EQ(read(&FrmImgEdit::gintCanvasWidth), 1500);
    EXPECT_EQ(read(&FrmImgEdit::gintCanvasHeight), 3000);
}

TEST_F(Dialogs, WhatWasTypedLastIsShownAgainEvenAfterThePaintWindowClosed)
{
    showSizeDialog();
    // Kept to show below that the reopened paint window gets the same form and not a new one with
    // the same text.
    FrmNew* first = n;
    enter(n->txtWidth, "321");
    enter(n->txtHeight, "123");
    click(&n->cmdCancel);
    clickMenu(f, {"ファイル(&F)", "終了(&X)"});
    // The paint window must really be unloaded, or the open below would not test a fresh one.
    ASSERT_EQ(loaded("frmImgEdit"), nullptr);

    open();
    showSizeDialog();
    EXPECT_EQ(n, first);
    EXPECT_EQ(text(n->txtWidth), "321");
    EXPECT_EQ(text(n->txtHeight), "123");
}

TEST_F(Dialogs, BothDialogsOpenCentredOverThePaintWindow)
{
    act([w = f] { w->Move(900, 600, 9000, 8000); });
    auto centred = [this](tk::Form* dialog) {
        return gui([w = f, dialog] {
            // Half the difference in size is added to the window's corner: for a dialog 4800 wide,
            // 900 + (9000 - 4800) / 2 = 3000.
            const int left = static_cast<int>(w->Left() + int(w->Width() - dialog->Width()) / 2);
            const int top = static_cast<int>(w->Top() + int(w->Height() - dialog->Height()) / 2);
            // Placed in whole pixels, so within a pixel of the exact place.
            return std::abs(dialog->Left() - left) < 15 && std::abs(dialog->Top() - top) < 15;
        });
    };
    showSizeDialog();
    EXPECT_TRUE(centred(n));
    // The size dialog is closed first so that F6 goes to the paint window, which opens the pen
    // picker.
    click(&n->cmdCancel);
    key(Qt::Key_F6);
    tk::Form* picker = loaded("frmPen");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(centred(picker));
}

TEST_F(Dialogs, ThePenPickerShowsSixteenChipsEachWithADotOfItsWidth)
{
    key(Qt::Key_F6);
    auto* picker = static_cast<FrmPen*>(loaded("frmPen"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(gui([&] { return picker->Caption(); }), "Pen");
    EXPECT_EQ(gui([&] { return QSizeF(picker->ScaleWidth(), picker->ScaleHeight()); }),
              QSizeF(1440, 1440));
    ASSERT_EQ(gui([&] { return picker->picPenChip.size(); }), 16u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("chip " + std::to_string(i));
        const tk::PictureBox* chip = gui([&] { return picker->picPenChip[size_t(i)].get(); });
        // The chips fill a 4 x 4 grid row by row, each 360 twips or 24 pixels square. Chip 6 is in
        // column 2 of row 1, at 720, 360.
        EXPECT_EQ(
            gui([&] { return QRectF(chip->Left(), chip->Top(), chip->Width(), chip->Height()); }),
            QRectF(360 * (i % 4), 360 * (i / 4), 360, 360));
        EXPECT_TRUE(seen(chip));
        // The dot, in black, as wide and as tall as the pen.
        const QImage dot = gui([&] { return chip->Image(); });
        int across = 0;
        int down = 0;
        // Counts black pixels along row 12 and column 12, through the middle of the chip. The chip
        // is square, so its width bounds both.
        for (int k = 0; k < dot.width(); ++k) {
            across += dot.pixel(k, 12) == 0xFF000000;
            down += dot.pixel(12, k) == 0xFF000000;
        }
        EXPECT_EQ(across, i + 1);
        EXPECT_EQ(down, i + 1);
    }
}

TEST_F(Dialogs, ThePenPickerEndsOnlyOnAChip)
{
    key(Qt::Key_F6);
    auto* picker = static_cast<FrmPen*>(loaded("frmPen"));
    ASSERT_NE(picker, nullptr);
    // Unlike the size dialog, the picker ignores Esc and a close request; only a choice hides it.
    key(Qt::Key_Escape);
    EXPECT_TRUE(onScreen(picker));
    requestClose(picker);
    EXPECT_TRUE(onScreen(picker));

    const tk::PictureBox* first = gui([&] { return picker->picPenChip[0].get(); });
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("chip " + std::to_string(i));
        // For chip 0 the picker is still open from the start of the test. Each click hides it, so
        // the later chips need F6 again.
        if (i > 0)
            key(Qt::Key_F6);
        click(gui([&] { return picker->picPenChip[size_t(i)].get(); }));
        EXPECT_FALSE(onScreen(picker));
        EXPECT_EQ(read(&FrmImgEdit::gintCurPen), i + 1);
        // The choice is stored in the paint window and also set on the canvas, which draws with
        // it.
        EXPECT_EQ(gui([w = f] { return w->picCanvas.DrawWidth(); }), i + 1);
    }
    // Built once: the same chips each time.
    EXPECT_EQ(loaded("frmPen"), picker);
    EXPECT_EQ(gui([&] { return picker->picPenChip[0].get(); }), first);
    EXPECT_EQ(gui([&] { return picker->picPenChip.size(); }), 16u);

    // Chip 6 gives lines 7 pixels wide.
    key(Qt::Key_F6);
    click(gui([&] { return picker->picPenChip[6].get(); }));
    chooseColor(red);
    chooseTool(1);
    drag(QPoint(100, 200), {QPoint(300, 200)}, QPoint(300, 200));
    const QImage line = image();
    int thickness = 0;
    // Counts the red pixels down column 200, halfway along the line. The 21 rows around y = 200
    // leave room for a line thicker than the 7 expected.
    for (int y = 190; y <= 210; ++y)
        thickness += line.pixel(200, y) == red;
    EXPECT_EQ(thickness, 7);
}

} // namespace
