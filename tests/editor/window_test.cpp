/*
 * Checks the editor's window as a user meets it: opened from the desk, laid out in its colours,
 * typed into, emptied and closed. The first test goes through the desk's button to see the modal
 * behaviour, while the others call open() directly. State is read through gui() and changed
 * through clicks, keys or act(), and colours are sampled from grabbed pictures. After the End
 * button the window is no longer loaded, so a test has to open it again before going on.
 */
#include "editor.h"
#include "tests/shell/launcher.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSet>

using namespace driver;
using namespace editor;

namespace {

class Window : public EditorTest {};

TEST_F(Window, TheDesksButtonOpensItModalAndEndUnloadsIt)
{
    Desk* desk = launcher::showTools();
    ASSERT_TRUE(seen(&desk->Command2));
    click(&desk->Command2);

    // This test does not call open(), so it looks the window up by name itself. The fatal check
    // keeps the lines below from using a null pointer.
    n = static_cast<Note*>(loaded("note"));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(onScreen(n));
    EXPECT_TRUE(gui([w = n] { return w->isModalShown(); }));
    // The desk takes no clicks meanwhile, and its clock goes on.
    const QString tools = gui([=] { return desk->tl.Caption(); });
    click(&desk->Command6);
    EXPECT_EQ(gui([=] { return desk->tl.Caption(); }), tools);

    // No control box: a close request changes nothing.
    requestClose(n);
    EXPECT_TRUE(onScreen(n));

    click(&n->Command5);
    EXPECT_EQ(loaded("note"), nullptr);
    click(&desk->Command6);
    // The same click now changes the caption, which shows that the earlier one was held back by
    // the modal window and did not merely lack an effect.
    EXPECT_NE(gui([=] { return desk->tl.Caption(); }), tools);
}

TEST_F(Window, EveryControlStandsAtItsPlaceInItsColours)
{
    open();
    EXPECT_EQ(gui([w = n] { return w->Caption(); }), "V-Avezud");
    // The client area: 3105,2175; 6585 x 4410 twips, at 15 twips a pixel.
    EXPECT_EQ(gui([w = n] { return w->geometry(); }), QRect(207, 145, 439, 294));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_TRUE(gui([w = n] { return w->minimumSize() == w->maximumSize(); }));
    const Qt::WindowFlags flags = gui([w = n] { return w->windowFlags(); });
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Column 438 is the window's last, and row 230 lies between the box, which ends at 225, and
    // the buttons, which start at 232. The pixel is therefore the form's own background.
    EXPECT_EQ(grab(n).pixelColor(438, 230), QColor(0xC0, 0xC0, 0xFF));

    // The box: white, 6615 twips wide, so that its right two pixels and the
    // edge of its bar lie outside the window.
    EXPECT_EQ(gui([w = n] { return w->Text1.widget()->geometry(); }), QRect(0, 0, 441, 225));
    const auto [barShown, barRight, hBarShown] = gui([w = n] {
        auto* view = static_cast<QAbstractScrollArea*>(w->Text1.widget());
        QScrollBar* bar = view->verticalScrollBar();
        return std::tuple(bar->isVisible(), bar->mapTo(w, bar->rect().topRight()).x(),
                          view->horizontalScrollBar()->isVisible());
    });
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(hBarShown);
    // The window's columns run from 0 to 438, so 439 is the first one outside.
    EXPECT_GE(barRight, 439);
    EXPECT_EQ(gui([w = n] { return w->Text1.Text(); }), "");
    EXPECT_EQ(textArea().pixelColor(200, 100), QColor(Qt::white));

    struct ButtonCase {
        const tk::CommandButton* button;
        QString caption;
        QRect pixels;
        QColor color;
    };
    // Listed from left to right, so Command6 comes before Command5. The last button ends at 368 +
    // 73 = 441, two pixels past the window like the box.
    const ButtonCase buttons[] = {
        {&n->Command1, "New", {0, 232, 73, 57}, QColor(0xFF, 0xC0, 0xC0)},
        {&n->Command2, "Open", {80, 232, 65, 57}, QColor(0xFF, 0xFF, 0xC0)},
        {&n->Command3, "Save", {152, 232, 65, 57}, QColor(0x80, 0x80, 0xFF)},
        {&n->Command4, "Font", {224, 232, 65, 57}, QColor(0xFF, 0xC0, 0xFF)},
        {&n->Command6, "Print", {296, 232, 65, 57}, QColor(0xFF, 0xE0, 0xC0)},
        {&n->Command5, "End", {368, 232, 73, 57}, QColor(0xC0, 0xFF, 0xC0)},
    };
    QList<QImage> icons;
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.caption.toStdString());
        EXPECT_EQ(gui([&b] { return b.button->Caption(); }), b.caption);
        EXPECT_EQ(gui([&b] { return b.button->widget()->geometry(); }), b.pixels);
        // QFontInfo tells which font is really used, where QFont would only repeat what was asked
        // for.
        const QFontInfo font = gui([&b] { return QFontInfo(b.button->widget()->font()); });
        EXPECT_EQ(font.family(), "Cherry Bomb"); // Jokerman's stand-in
        EXPECT_NEAR(font.pointSizeF(), 9, 0.3);
        const QImage shot = grab(b.button->widget());
        // Four pixels in from two opposite corners is clear of the icon: on a button 65 wide the
        // icon starts at column 32 - 16 = 16.
        EXPECT_EQ(shot.pixelColor(4, 4), b.color);
        EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5), b.color);
        // The icon centred at the top, many colours; the caption's dark
        // pixels below it.
        const QImage icon = shot.copy(shot.width() / 2 - 16, 4, 32, 32);
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                colours.insert(icon.pixel(x, y));
        // A bare button face would give a single colour here.
        EXPECT_GT(colours.size(), 3);
        int dark = 0;
        // The icon takes rows 4 to 35, so from row 38 on the dark pixels are the caption's. Three
        // pixels at the sides and bottom are left out for the border.
        for (int y = 38; y < shot.height() - 3; ++y)
            for (int x = 3; x < shot.width() - 3; ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        EXPECT_GT(dark, 10);
        for (const QImage& other : icons)
            EXPECT_NE(icon, other);
        icons << icon;
    }
}

TEST_F(Window, EnterMakesALineEndHeldAsCrLf)
{
    open();
    click(&n->Text1);
    type("first");
    key(Qt::Key_Return);
    type("second");
    key(Qt::Key_Return);
    // Each Return gives a pair, the last one too, though no text follows it.
    EXPECT_EQ(text(), "first\r\nsecond\r\n");
}

TEST_F(Window, NewEmptiesTheBoxAtOnce)
{
    open();
    click(&n->Text1);
    type("some text");
    key(Qt::Key_Return);
    type("more");
    click(&n->Command1);
    EXPECT_EQ(text(), "");
    // And typing goes on in the empty box.
    click(&n->Text1);
    type("x");
    EXPECT_EQ(text(), "x");
}

TEST_F(Window, ItOpensAfreshEachTime)
{
    open();
    click(&n->Text1);
    type("left behind");
    // Set on the box directly, without the font dialog, so that text, size and colour all differ
    // from a new window's before it is closed.
    act([w = n] {
        w->Text1.setFontSize(20);
        w->Text1.setForeColor(tk::rgb(255, 0, 0));
    });
    click(&n->Command5);
    EXPECT_EQ(loaded("note"), nullptr);

    open();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(gui([w = n] { return w->Text1.FontSize(); }), 8);
    EXPECT_EQ(gui([w = n] { return w->Text1.ForeColor(); }), tk::WindowText);
}

} // namespace
