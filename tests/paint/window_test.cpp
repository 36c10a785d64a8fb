/*
 * Drives the paint window through simulated mouse, keyboard and window-system input and checks
 * what the form then shows. A test opens the form, which leaves it in the pointer f, acts on it
 * through the helpers, and reads its state back with small lambdas passed to gui, while act
 * carries the changes. The scrolling tests share one fixture that sizes the window and takes a
 * snapshot of viewport, canvas and bars to compare whole. Form measures are in twips and window,
 * mouse and image measures in pixels, at 15 twips to the pixel, so the default canvas of 9600 by
 * 7200 is 640 by 480 pixels.
 */
#include "paint.h"
#include "tests/driver/menukey.h"
#include "tests/driver/wheel.h"
#include "tests/shell/launcher.h"

#include <QAction>
#include <QMenuBar>
#include <functional>

using namespace driver;
using namespace paint;

namespace {

class Window : public PaintTest {
public:
    // Sizes the area under the menu bar, as a user dragging the border.
    void resizeInner(int width, int height)
    {
        // The menu bar's height is added in pixels after the division, so the twips asked for are
        // what remains below it. For example, 6840 by 7440 gives 456 by 496 pixels plus the bar,
        // and the viewport becomes 6600 by 7200 because the scroll bars take 240 each way.
        act([w = f, width, height] {
            w->windowHandle()->resize(width / 15, height / 15 + w->menuBar.bar()->height());
        });
    }

    // All measures are in twips. While a bar is on, its max is the canvas size less the viewport
    // size and the canvas sits at minus its value. While it is off, max and value may be left over
    // from before and the canvas position no longer follows them.
    struct Layout {
        QSizeF container;
        QPointF canvas;
        bool hOn;
        int hMax;
        int hValue;
        bool vOn;
        int vMax;
        int vValue;
        // The defaulted comparison takes in each field, so a step that moves something it should
        // leave alone fails too.
        bool operator==(const Layout&) const = default;
    };
    Layout layout() const
    {
        // Everything is read in one call, so that the eight values belong to the same moment.
        return gui([w = f] {
            return Layout{{w->picContainer.Width(), w->picContainer.Height()},
                          {w->picCanvas.Left(), w->picCanvas.Top()},
                          w->hsbCanvas.Enabled(),
                          w->hsbCanvas.Max(),
                          w->hsbCanvas.Value(),
                          w->vsbCanvas.Enabled(),
                          w->vsbCanvas.Max(),
                          w->vsbCanvas.Value()};
        });
    }
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failed comparison in
// words instead of raw bytes. It has to stay in the namespace of Window for that.
std::ostream& operator<<(std::ostream& out, const Window::Layout& l)
{
    return out << "viewport " << l.container.width() << "x" << l.container.height()
               << ", canvas at " << l.canvas.x() << "," << l.canvas.y() << ", hsb "
               << (l.hOn ? "on" : "off") << " max " << l.hMax << " value " << l.hValue << ", vsb "
               << (l.vOn ? "on" : "off") << " max " << l.vMax << " value " << l.vValue;
}

TEST_F(Window, TheDesksPaintToolButtonOpensItModalAndExitClosesIt)
{
    Desk* desk = openFromDesk();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(onScreen(f));
    EXPECT_TRUE(gui([w = f] { return w->isModalShown(); }));
    EXPECT_EQ(gui([w = f] { return w->Caption(); }), "Paint tool");
    // The desk takes no clicks meanwhile.
    const QString tools = gui([=] { return desk->tl.Caption(); });
    // This click must leave the caption alone. The same click after the exit must change it, which
    // proves that the button does something and was held back here by the modal window.
    click(&desk->Command6);
    EXPECT_EQ(gui([=] { return desk->tl.Caption(); }), tools);

    // No close box: a close request changes nothing.
    requestClose(f);
    EXPECT_TRUE(onScreen(f));

    clickMenu(f, {"ファイル(&F)", "終了(&X)"});
    // The exit must unload the form, not merely hide it. Nothing was drawn, so no question about
    // saving has to be answered first.
    EXPECT_EQ(loaded("frmImgEdit"), nullptr);
    click(&desk->Command6);
    EXPECT_NE(gui([=] { return desk->tl.Caption(); }), tools);
}

TEST_F(Window, ItOpensAfreshEachTime)
{
    open();
    // Colour, tool, fill and picture are all moved off their defaults first, since otherwise the
    // checks after reopening would pass even if the old state had survived.
    chooseColor(red);
    chooseTool(2);
    toggleFill();
    // The drag also marks the picture as modified, which is why the exit below asks a question
    // that needs an answer.
    drag(QPoint(10, 10), {QPoint(50, 50)}, QPoint(50, 50));
    clickMenu(f, {"ファイル(&F)", "終了(&X)"});
    // The drawing is not kept.
    answer(QMessageBox::No);

    open();
    EXPECT_EQ(read(&FrmImgEdit::mintTool), 0);
    EXPECT_EQ(read(&FrmImgEdit::mlngColor), tk::Black);
    EXPECT_FALSE(read(&FrmImgEdit::mblnFill));
    EXPECT_FALSE(read(&FrmImgEdit::mblnModified));
    EXPECT_EQ(read(&FrmImgEdit::gintCurPen), 1);
    EXPECT_EQ(read(&FrmImgEdit::gintCanvasWidth), 9600);
    EXPECT_EQ(read(&FrmImgEdit::gintCanvasHeight), 7200);
    EXPECT_EQ(gui([w = f] { return w->picCanvas.DrawWidth(); }), 1);
    // QImage equality compares format as well as size and pixels, so the blank must be RGB32 like
    // the form's picture. Its size is 9600 / 15 by 7200 / 15.
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(white);
    EXPECT_EQ(image(), blank);
}

TEST_F(Window, TheMenusHoldEveryItemWithItsCaptionAndAccessKey)
{
    struct MenuCase {
        QString menu;
        QStringList items;
    };
    // The order matters: it is the order expected on the bar, and the access keys further down are
    // matched to these rows by index. A "-" stands for a separator.
    const MenuCase menus[] = {
        {"ファイル(&F)",
         {"新規作成(&N)", "開く(&O)", "名前を付けて保存(&A)", "保存(&S)", "-", "終了(&X)"}},
        {"編集(&E)", {"コピー(&C)", "切り取り(&T)", "削除(&D)", "貼り付け(&P)"}},
        {drawMenu, toolCaptions + QStringList{"-", "塗りつぶし(&F)"}},
        {"描画オプション(&O)", {"色の選択(&C)", "ペンの太さの選択(&P)"}},
    };
    open();
    QStringList bar;
    for (const MenuCase& m : menus)
        bar << m.menu;
    EXPECT_EQ(gui([w = f] {
                  QStringList captions;
                  for (QAction* a : w->menuBar.bar()->actions())
                      captions << a->text();
                  return captions;
              }),
              bar);
    for (const MenuCase& m : menus) {
        SCOPED_TRACE(m.menu.toStdString());
        // A path of one caption opens the menu without choosing an item, so the list can be read
        // and then dismissed.
        clickMenu(f, {m.menu});
        EXPECT_EQ(popupCaptions(), m.items);
        key(Qt::Key_Escape);
        EXPECT_FALSE(popupShown());
    }
    // Each menu opens by its access key too.
    const Qt::Key accessKeys[] = {Qt::Key_F, Qt::Key_E, Qt::Key_M, Qt::Key_O};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(menus[i].menu.toStdString());
        key(accessKeys[i], Qt::AltModifier);
        EXPECT_EQ(popupCaptions(), menus[i].items);
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        EXPECT_FALSE(popupShown());
    }

    // Check marks: the point tool, and no fill.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gui([w = f, i] { return w->mnuDrawTool[i].Checked(); }), i == 0) << i;
    EXPECT_FALSE(gui([w = f] { return w->mnuDrawFill.Checked(); }));
}

// The bar keeps one row: at the window's narrowest the menus that do not
// fit go behind its extension button, from where they open by mouse; each
// opens by its access key wherever it is.
TEST_F(Window, AtItsNarrowestEveryMenuOpensByMouseAndByItsAccessKey)
{
    struct MenuCase {
        QString menu;
        Qt::Key accessKey;
        QString firstItem;
    };
    const MenuCase menus[] = {
        {"ファイル(&F)", Qt::Key_F, "新規作成(&N)"},
        {"編集(&E)", Qt::Key_E, "コピー(&C)"},
        {drawMenu, Qt::Key_M, toolCaptions[0]},
        {"描画オプション(&O)", Qt::Key_O, "色の選択(&C)"},
    };
    open();
    QMenuBar* menuBar = gui([w = f] { return w->menuBar.bar(); });
    // Measured at full width, before the window shrinks, to have a height that a wrapped bar would
    // exceed.
    const int oneRow = gui([menuBar] { return menuBar->height(); });
    // 60 by 40 pixels would be 900 by 600 twips, well under the minimum, so the window ends up
    // 3000 wide, or 200 pixels.
    act([w = f] { w->windowHandle()->resize(60, 40); });
    ASSERT_EQ(gui([w = f] { return w->Width(); }), 3000);
    QWidget* extension = gui([menuBar] {
        // This is the object name Qt gives the button internally. The assertion below stops the
        // test if a Qt release names it otherwise, before the pointer is used.
        return menuBar->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
    });
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(gui([extension] { return extension->isVisible(); }));
    // Still one row, and the area under it as high as the rest of the window.
    EXPECT_EQ(gui([menuBar] { return menuBar->height(); }), oneRow);
    EXPECT_EQ(gui([w = f] { return w->menuBar.area()->height(); }),
              gui([w = f] { return w->height(); }) - oneRow);

    int behind = 0;
    for (const MenuCase& m : menus) {
        SCOPED_TRACE(m.menu.toStdString());
        // A menu counts as on the bar only if its whole caption ends to the left of the extension
        // button. The answer decides which way the mouse has to go to open it.
        const bool onTheBar = gui([menuBar, extension, caption = m.menu] {
            for (QAction* a : menuBar->actions()) {
                if (a->text() == caption)
                    return menuBar->actionGeometry(a).right() < extension->x();
            }
            return false;
        });
        if (onTheBar) {
            clickMenu(f, {m.menu});
        } else {
            ++behind;
            click(extension);
            clickPopupItem(m.menu);
        }
        // value(0) gives an empty string when no popup is open, so a menu that failed to open is
        // reported as a mismatch instead of reading past the end of the list.
        EXPECT_EQ(popupCaptions().value(0), m.firstItem);
        // Behind the extension button the menu is a popup opened from another popup, so one Escape
        // would leave the outer one up and disturb the next round.
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        ASSERT_FALSE(popupShown());

        key(m.accessKey, Qt::AltModifier);
        EXPECT_EQ(popupCaptions().value(0), m.firstItem);
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        ASSERT_FALSE(popupShown());
    }
    // Without at least one hidden menu the loop would never have gone through the extension
    // button, and its success would say nothing about it.
    EXPECT_GT(behind, 0) << "every menu fits on the bar at 3000 twips";

    // An item behind the extension button does its work.
    click(extension);
    clickPopupItem(drawMenu);
    clickPopupItem(toolCaptions[1]);
    EXPECT_EQ(read(&FrmImgEdit::mintTool), 1);
}

TEST_F(Window, TheShortcutsWorkFromTheKeyboard)
{
    open();
    struct ShortcutCase {
        // A pointer to member lets one table name the menu items before any particular form is
        // involved. The first four rows must stay the edit items, because the click counting below
        // takes rows 0 to 3.
        tk::Menu FrmImgEdit::*item;
        const char* shortcut;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const ShortcutCase cases[] = {
        {&FrmImgEdit::mnuEditCopy, "Ctrl+C", Qt::Key_C, Qt::ControlModifier},
        {&FrmImgEdit::mnuEditCut, "Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {&FrmImgEdit::mnuEditDelete, "Del", Qt::Key_Delete, Qt::NoModifier},
        {&FrmImgEdit::mnuEditPaste, "Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {&FrmImgEdit::mnuOptionColor, "F5", Qt::Key_F5, Qt::NoModifier},
        {&FrmImgEdit::mnuOIptionPen, "F6", Qt::Key_F6, Qt::NoModifier},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(c.shortcut);
        EXPECT_EQ(gui([w = f, &c] {
                      return (w->*c.item).action()->shortcut().toString(QKeySequence::PortableText);
                  }),
                  c.shortcut);
    }
    // The edit items do nothing yet; count their clicks.
    int clicks[4] = {};
    // Only the edit items get a counting handler. The colour and pen items keep their own, which
    // the end of the test relies on. The handlers hold references into clicks, so the array must
    // outlive any key press that can reach them.
    for (int i = 0; i < 4; ++i)
        act([w = f, &c = cases[i], &n = clicks[i]] { (w->*c.item).onClick = [&n] { ++n; }; });
    for (int i = 0; i < 4; ++i)
        key(cases[i].key, cases[i].modifiers);
    // The counts are read after all four keys were pressed, so a key that reaches the wrong item,
    // or fires twice, shows up as a 0 or a 2.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gui([&n = clicks[i]] { return n; }), 1) << cases[i].shortcut;

    key(Qt::Key_F5);
    EXPECT_TRUE(colorDialogShown());
    cancelColor();
    key(Qt::Key_F6);
    tk::Form* picker = loaded("frmPen");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(onScreen(picker));
}

TEST_F(Window, TheLayoutFollowsTheWindowsSize)
{
    struct Step {
        const char* what;
        std::function<void(Window&)> run;
        Layout expected;
    };
    // The steps build on each other: each starts from the size and scroll values the one before it
    // left, so they cannot be reordered or run alone. One click in the trough moves by 480 and one
    // on an arrow by 15, a single pixel.
    const Step steps[] = {
        {"as it opens: the canvas fills the viewport exactly",
         [](Window&) {},
         {{9600, 7200}, {0, 0}, false, 0, 0, false, 0, 0}},
        {"narrower than the canvas by 3000 twips",
         [](Window& t) { t.resizeInner(6840, 7440); },
         {{6600, 7200}, {0, 0}, true, 3000, 0, false, 0, 0}},
        {"a click in the trough",
         [](Window& t) {
             QScrollBar* h = t.bar(&FrmImgEdit::hsbCanvas);
             // 40 pixels from the right end lies in the trough, past the thumb but short of the
             // arrow button.
             click(h, Qt::LeftButton, QPoint(h->width() - 40, h->height() / 2));
         },
         {{6600, 7200}, {-480, 0}, true, 3000, 480, false, 0, 0}},
        {"shorter than the canvas by 1500 twips",
         [](Window& t) { t.resizeInner(6840, 5940); },
         {{6600, 5700}, {-480, 0}, true, 3000, 480, true, 1500, 0}},
        {"a click on the down arrow",
         [](Window& t) {
             QScrollBar* v = t.bar(&FrmImgEdit::vsbCanvas);
             click(v, Qt::LeftButton, QPoint(v->width() / 2, v->height() - 4));
         },
         {{6600, 5700}, {-480, -15}, true, 3000, 480, true, 1500, 15}},
        {"large enough: the canvas is centred, the bars keep their values",
         [](Window& t) { t.resizeInner(12240, 9240); },
         {{12000, 9000}, {1200, 900}, false, 3000, 480, false, 1500, 15}},
        {"narrower by 300 again: the value is limited to the new Max",
         [](Window& t) { t.resizeInner(9540, 9240); },
         {{9300, 9000}, {-300, 900}, true, 300, 300, false, 1500, 15}},
    };
    open();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run(*this);
        EXPECT_EQ(layout(), step.expected);
    }
}

TEST_F(Window, AWindowInTheNormalStateIsAtLeast3000TwipsEachWay)
{
    open();
    act([w = f] { w->windowHandle()->resize(60, 40); });
    EXPECT_EQ(gui([w = f] { return w->Width(); }), 3000);
    EXPECT_EQ(gui([w = f] { return w->Height(); }), 3000);
    // The viewport and the bars fill what is left under the menu bar.
    const QSizeF inner =
        gui([w = f] { return QSizeF(w->menuBar.ScaleWidth(), w->menuBar.ScaleHeight()); });
    const Layout l = layout();
    // Each bar takes a strip of 240 twips, 16 pixels, from the inner area, and the canvas is
    // larger than the rest both ways, so both ranges follow from the viewport measured here.
    EXPECT_EQ(l.container, inner - QSizeF(240, 240));
    EXPECT_EQ(l.hMax, 9600 - static_cast<int>(l.container.width()));
    EXPECT_EQ(l.vMax, 7200 - static_cast<int>(l.container.height()));
    EXPECT_EQ(gui([w = f] { return QPointF(w->hsbCanvas.Left(), w->hsbCanvas.Top()); }),
              QPointF(0, l.container.height()));
    EXPECT_EQ(gui([w = f] { return QPointF(w->vsbCanvas.Left(), w->vsbCanvas.Top()); }),
              QPointF(l.container.width(), 0));
}

TEST_F(Window, TheThumbMovesTheCanvasWhenItIsReleased)
{
    open();
    resizeInner(6840, 7440);
    QScrollBar* h = bar(&FrmImgEdit::hsbCanvas);
    // The callback runs while the button is still held, when the canvas must not have moved yet.
    dragThumb(h, QPoint(150, 0),
              [&] { EXPECT_EQ(gui([w = f] { return w->picCanvas.Left(); }), 0); });
    const int value = gui([w = f] { return w->hsbCanvas.Value(); });
    // The exact value depends on the length of the track and the thumb, so only its sign is
    // checked here, and then that the canvas agrees with it.
    EXPECT_GT(value, 0);
    EXPECT_EQ(gui([w = f] { return w->picCanvas.Left(); }), -value);
}

// The bars answer the left button on their arrows, trough and thumb, and
// nothing else: no menu, no jump to a middle click, no wheel; nor does the
// canvas take the wheel.
TEST_F(Window, TheScrollBarsTakeNoMenuMiddleClickOrWheel)
{
    open();
    resizeInner(6840, 5940);
    QScrollBar* h = bar(&FrmImgEdit::hsbCanvas);
    QScrollBar* v = bar(&FrmImgEdit::vsbCanvas);
    // Each bar a page into its range, so that a change either way would show.
    click(h, Qt::LeftButton, partOf(h, QStyle::SC_ScrollBarAddPage).center());
    click(v, Qt::LeftButton, partOf(v, QStyle::SC_ScrollBarAddPage).center());
    const Layout before = layout();
    ASSERT_EQ(before, (Layout{{6600, 5700}, {-480, -480}, true, 3000, 480, true, 1500, 480}));

    for (QScrollBar* b : {h, v}) {
        SCOPED_TRACE(b == h ? "hsbCanvas" : "vsbCanvas");
        const QPoint trough = partOf(b, QStyle::SC_ScrollBarAddPage).center();
        click(b, Qt::RightButton, trough);
        EXPECT_FALSE(popupShown());
        // A menu that did appear is closed after the failure is recorded, so that it does not
        // swallow the input of the checks that follow.
        if (popupShown())
            key(Qt::Key_Escape);
        pressMenuKey(b, trough);
        EXPECT_FALSE(popupShown());
        if (popupShown())
            key(Qt::Key_Escape);
        click(b, Qt::MiddleButton, trough);
        for (int notches : {1, -1})
            for (Qt::Orientation way : {Qt::Vertical, Qt::Horizontal})
                turnWheel(b, notches, trough, way);
        EXPECT_EQ(layout(), before);
    }
    for (int notches : {1, -1})
        for (Qt::Orientation way : {Qt::Vertical, Qt::Horizontal})
            turnWheel(canvas(), notches, QPoint(200, 200), way);
    EXPECT_EQ(layout(), before);

    // The left button still works: the trough back, then an arrow.
    click(h, Qt::LeftButton, partOf(h, QStyle::SC_ScrollBarSubPage).center());
    click(v, Qt::LeftButton, partOf(v, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(layout(), (Layout{{6600, 5700}, {0, -495}, true, 3000, 0, true, 1500, 495}));
}

TEST_F(Window, TwipsBecomePixelsByIntegerDivision)
{
    struct Case {
        int32_t twips;
        int32_t pixels;
    };
    // Division truncates toward zero, so -14 gives 0 and not -1. The last case does not fit in 16
    // bits and must still come out whole.
    const Case cases[] = {{14, 0}, {15, 1}, {29, 1}, {30, 2}, {-14, 0}, {-15, -1}, {45000, 3000}};
    for (const Case& c : cases) {
        EXPECT_EQ(FrmImgEdit::TwipToPixelX(c.twips), c.pixels) << c.twips;
        EXPECT_EQ(FrmImgEdit::TwipToPixelY(c.twips), c.pixels) << c.twips;
    }
}

// A picture larger than the viewport by more than 32767 twips, as an opened
// one can be, still scrolls, draws and pours everywhere.
TEST_F(Window, ALargeCanvasIsReachedEverywhere)
{
    open();
    act([w = f] {
        QImage picture(3000, 2500, QImage::Format_RGB32);
        picture.fill(Qt::white);
        w->picCanvas.setPicture(picture);
        // The bars take their ranges from the canvas size here, so this has to follow the change
        // of picture. 3000 by 2500 pixels are 45000 by 37500 twips, which makes the horizontal
        // range 35400.
        w->Form_Resize();
    });
    Layout l = layout();
    EXPECT_EQ(l.hMax, 45000 - 9600);
    EXPECT_EQ(l.vMax, 37500 - 7200);
    // 2000 pixels is farther than the track is long, so the thumb stops at its end and the value
    // at exactly Max.
    dragThumb(bar(&FrmImgEdit::hsbCanvas), QPoint(2000, 0));
    dragThumb(bar(&FrmImgEdit::vsbCanvas), QPoint(0, 2000));
    l = layout();
    EXPECT_EQ(l.hValue, 45000 - 9600);
    EXPECT_EQ(l.vValue, 37500 - 7200);
    EXPECT_EQ(l.canvas, QPointF(-(45000 - 9600), -(37500 - 7200)));

    // The form still has its opening tool and colour, so this leaves a black point, placed in
    // picture pixels near the far corner.
    clickAt(QPoint(2995, 2495));
    EXPECT_EQ(image().pixel(2995, 2495), 0xFF000000);
    chooseTool(5);
    chooseColor(red);
    // The pour starts at the very last pixel and must reach the first one, while the black point,
    // being another colour than the white it replaces, stays as it was.
    clickAt(QPoint(2999, 2499));
    const QImage after = image();
    EXPECT_EQ(after.pixel(2999, 2499), red);
    EXPECT_EQ(after.pixel(0, 0), red);
    EXPECT_EQ(after.pixel(2995, 2495), 0xFF000000);
}

} // namespace
