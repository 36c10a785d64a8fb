// Boxes and dialogs on a real screen under a window manager (openbox on an
// X server of the program's own): where they open over the window that
// opened them, and how their titles show in the title bar.

#include "clickgame/at.h"
#include "editor/note.h"
#include "probe.h"
#include "shell/desk.h"
#include "tests/driver/driver.h"
#include "tests/driver/filedialog.h"
#include "tests/driver/xserver.h"
#include "tests/platform/owner.h"
#include "tests/shell/launcher.h"
#include "toolkit/msgbox.h"
#include "toolkit/platform/printer.h"
#include "viewer/view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <functional>
#include <ostream>

using namespace driver;
using namespace std::chrono_literals;

namespace {

QDialog* topDialog()
{
    return gui([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); });
}

// Waits until the window manager has framed the window and the frame has
// stopped moving; its frame then, as the X server has it.
QRect settledFrame(QWidget* window)
{
    const unsigned long id = gui([window] { return window->winId(); });
    QRect frame;
    int still = 0;
    const bool settled = x11::waitUntil([&] {
        const QRect now = x11::frameGeometry(id);
        const bool framed =
            now != gui([window] { return QRect(window->mapToGlobal(QPoint()), window->size()); });
        still = framed && !now.isEmpty() && now == frame ? still + 1 : 0;
        frame = now;
        return still >= 5;
    });
    EXPECT_TRUE(settled) << "the window has no frame or does not keep still: " << frame.x() << ","
                         << frame.y() << " " << frame.width() << "x" << frame.height()
                         << " viewable " << x11::viewable(id);
    return frame;
}

QImage grabScreen(QRect area)
{
    return gui([area] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage();
    });
}

// The columns of the title bar where the title is drawn: those that change
// when the title is blanked out. The title comes back afterwards, and the
// bar must then look as before: else something else changed meanwhile (the
// focus went elsewhere and back), and it is measured again.
std::pair<int, int> titleColumns(QWidget* window)
{
    const QString title = gui([window] { return window->windowTitle(); });
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The window manager draws an active window's title as it draws
        // any other active one's.
        EXPECT_TRUE(x11::waitUntil(
            [window] { return gui([window] { return window->isActiveWindow(); }); }));
        const QRect frame = settledFrame(window);
        const int top = gui([window] { return window->mapToGlobal(QPoint()).y(); });
        const QRect bar(frame.left(), frame.top(), frame.width(), top - frame.top());
        const QImage titled = grabScreen(bar);
        gui([window] { window->setWindowTitle(QStringLiteral(" ")); });
        QImage blank;
        x11::waitUntil([&] {
            blank = grabScreen(bar);
            return blank != titled;
        });
        gui([window, title] { window->setWindowTitle(title); });
        if (!x11::waitUntil([&] { return grabScreen(bar) == titled; }))
            continue;
        int left = bar.width();
        int right = -1;
        for (int y = 0; y < titled.height(); ++y) {
            for (int x = 0; x < titled.width(); ++x) {
                if (titled.pixel(x, y) != blank.pixel(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return {left, right};
    }
    ADD_FAILURE() << "the title bar does not keep still";
    return {0, -1};
}

// How wide a title is drawn where nothing cuts it short: in a wide window
// of its own.
int fullTitleWidth(const QString& title)
{
    QWidget* wide = gui([title] {
        auto* w = new QWidget;
        w->setWindowTitle(title);
        w->setGeometry(100, 100, 900, 60);
        w->show();
        w->activateWindow();
        return w;
    });
    const auto [left, right] = titleColumns(wide);
    gui([wide] { delete wide; });
    return right - left + 1;
}

class Boxes : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ASSERT_EQ(x11::setupError(), "");
    }
};

// The program's boxes as its windows show them.
struct Box {
    const char* name;
    const char* text;
    tk::Buttons buttons;
    tk::Icon icon;
    const char* title; // "" for the application's title
};

void PrintTo(const Box& box, std::ostream* os)
{
    *os << box.name;
}

class Titles : public Boxes, public ::testing::WithParamInterface<Box> {};

TEST_P(Titles, ShowWholeInTheTitleBar)
{
    const Box& box = GetParam();
    const QString title = *box.title ? QString::fromUtf8(box.title) : tk::applicationTitle();
    const int full = fullTitleWidth(title);
    ASSERT_GT(full, 4);

    Probe* probe = form<Probe>();
    act([probe, box] {
        probe->onButton = [box] {
            tk::MsgBox(QString::fromUtf8(box.text), box.buttons, box.icon,
                       QString::fromUtf8(box.title));
        };
        probe->Show();
    });
    click(&probe->button);
    QDialog* shown = topDialog();
    ASSERT_NE(shown, nullptr);
    const auto [left, right] = titleColumns(shown);
    EXPECT_EQ(right - left + 1, full) << "the title is cut short";
    act([shown] { shown->done(0); });
}

INSTANTIATE_TEST_SUITE_P(
    Program, Titles,
    ::testing::Values(Box{"game_over", "終了", tk::Buttons::OK, tk::Icon::None, ""},
                      Box{"game_over_typing", "GAME OVER", tk::Buttons::OK, tk::Icon::None, ""},
                      Box{"rude_word", "おまえが死ねばーか", tk::Buttons::OK, tk::Icon::None, ""},
                      Box{"a_bad_size", "入力された値が不正です。", tk::Buttons::OK,
                          tk::Icon::Exclamation, "新規作成"},
                      Box{"write_error", "Read-only file system", tk::Buttons::OK,
                          tk::Icon::Exclamation, "書込み中のエラー"},
                      Box{"disk_full", "No space left on device", tk::Buttons::OK,
                          tk::Icon::Exclamation, "書込み中のエラー"},
                      Box{"read_error", "Permission denied", tk::Buttons::OK, tk::Icon::Exclamation,
                          "読込み中のエラー"},
                      Box{"no_drive", "デバイスの準備ができていません。", tk::Buttons::OK,
                          tk::Icon::Exclamation, "エラー"},
                      Box{"unsaved_picture", "画像の内容が変更されています。保存しますか？",
                          tk::Buttons::YesNoCancel, tk::Icon::None, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a dialog opened over a window stands: centred on it, unless that
// would put part of it off the screen; then just within the screen's edge.
QRect centredWithinTheScreen(QRect frame, QRect over)
{
    const QRect area = gui([] { return QGuiApplication::primaryScreen()->availableGeometry(); });
    frame.moveCenter(over.center());
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    return frame;
}

void expectNear(QRect actual, QRect expected)
{
    EXPECT_LE((actual.topLeft() - expected.topLeft()).manhattanLength(), 2)
        << "at " << actual.x() << "," << actual.y() << " rather than " << expected.x() << ","
        << expected.y();
    EXPECT_EQ(actual.size(), expected.size());
}

// A dialog that the window opens, and the answer that closes it.
struct Dialog {
    const char* name;
    std::function<void(Owner*)> open;
};

void PrintTo(const Dialog& dialog, std::ostream* os)
{
    *os << dialog.name;
}

// Where the window that opens them stands: the top left of its frame.
struct Place {
    const char* name;
    QPoint at;
};

class Placement : public Boxes, public ::testing::WithParamInterface<std::tuple<Dialog, Place>> {};

TEST_P(Placement, ADialogOpensCentredOnItsWindowWithinTheScreen)
{
    const auto& [dialog, place] = GetParam();
    Owner* owner = form<Owner>();
    act([owner, open = dialog.open, at = place.at] {
        owner->onButton = [owner, open] { open(owner); };
        owner->move(at);
        owner->Show();
    });
    const QRect over = settledFrame(owner);
    click(&owner->button);
    QDialog* shown = topDialog();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown, static_cast<QWidget*>(owner));
    const QRect frame = settledFrame(shown);
    expectNear(frame, centredWithinTheScreen(frame, over));
    act([shown] { shown->reject(); });
}

const auto places = ::testing::Values(Place{"in_the_middle", {380, 300}}, Place{"top_left", {0, 0}},
                                      Place{"bottom_right", {700, 560}});

class AfterAFileDialog : public Boxes, public ::testing::WithParamInterface<Place> {};

// A box that follows a dialog stands over the window too, not over the
// screen: no window is active just after the dialog has closed.
TEST_P(AfterAFileDialog, ABoxOpensCentredOnItsWindow)
{
    Owner* owner = form<Owner>();
    act([owner, at = GetParam().at] {
        owner->onButton = [owner] {
            owner->dialog.ShowOpen();
            tk::MsgBox(QStringLiteral("after"));
        };
        owner->move(at);
        owner->Show();
    });
    const QRect over = settledFrame(owner);
    click(&owner->button);
    ASSERT_TRUE(fileDialogShown());
    cancelFile();
    ASSERT_EQ(boxText(), "after");
    const QRect frame = settledFrame(topDialog());
    expectNear(frame, centredWithinTheScreen(frame, over));
    answer(QMessageBox::Ok);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AfterAFileDialog, places,
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Dialogs, Placement,
    ::testing::Combine(
        ::testing::Values(
            Dialog{"message_box", [](Owner*) { tk::MsgBox(QStringLiteral("終了")); }},
            Dialog{"question",
                   [](Owner*) {
                       tk::MsgBox(QStringLiteral("画像の内容が変更されています。保存しますか？"),
                                  tk::Buttons::YesNoCancel);
                   }},
            Dialog{"colour_dialog", [](Owner* owner) { owner->dialog.ShowColor(); }},
            Dialog{"font_dialog", [](Owner* owner) { owner->dialog.ShowFont(); }},
            Dialog{"open_dialog", [](Owner* owner) { owner->dialog.ShowOpen(); }},
            Dialog{"save_dialog", [](Owner* owner) { owner->dialog.ShowSave(); }},
            Dialog{"print_dialog",
                   [](Owner* owner) {
                       tk::Printer printer;
                       owner->dialog.ShowPrinter(printer);
                   }}),
        places),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The viewer's open dialog, from its menu's key, stands over the viewer
// where it opens by default, as far as the screen lets it.
TEST_F(Boxes, TheViewersOpenDialogStandsOverTheViewer)
{
    Desk* desk = launcher::showTools();
    click(&desk->Command4);
    auto* viewer = static_cast<View*>(loaded("view"));
    ASSERT_NE(viewer, nullptr);
    const QRect over = settledFrame(viewer);
    keyTo(viewer, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(fileDialogShown());
    const QRect frame = settledFrame(topDialog());
    expectNear(frame, centredWithinTheScreen(frame, over));
    cancelFile();
}

// Qt's print dialog, as the editor's Print opens it, shows every label,
// button and list whole.
TEST_F(Boxes, ThePrintDialogHasRoomForWhatItShows)
{
    Desk* desk = launcher::showTools();
    click(&desk->Command2);
    auto* note = static_cast<Note*>(loaded("note"));
    ASSERT_NE(note, nullptr);
    click(&note->Command6);
    QDialog* shown = topDialog();
    ASSERT_NE(shown, nullptr);
    settledFrame(shown);
    const QStringList cut = gui([shown] {
        QStringList names;
        for (QWidget* w : shown->findChildren<QWidget*>()) {
            if (w->isVisible() &&
                (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                 qobject_cast<QComboBox*>(w)) &&
                (w->width() < w->sizeHint().width() || w->height() < w->sizeHint().height())) {
                const auto* combo = qobject_cast<QComboBox*>(w);
                names << QStringLiteral("%1 \"%2\" %3 x %4 for %5 x %6")
                             .arg(w->metaObject()->className(),
                                  combo ? combo->currentText() : w->property("text").toString())
                             .arg(w->width())
                             .arg(w->height())
                             .arg(w->sizeHint().width())
                             .arg(w->sizeHint().height());
            }
        }
        return names;
    });
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    act([shown] { shown->reject(); });
}

// The final count of the click game stays in sight while its last box is
// up: the box opens below the window.
TEST_F(Boxes, TheClickGamesFinalBoxLeavesTheCountInSight)
{
    Desk* desk = launcher::showGames();
    click(&desk->Command3);
    auto* game = static_cast<At*>(loaded("at"));
    ASSERT_NE(game, nullptr);
    click(&game->st);
    answer(QMessageBox::Ok);
    for (int i = 0; i < 3; ++i)
        click(gui([game] { return game->Image1.widget(); }));
    const QRect window = settledFrame(game);
    const QRect count = gui([game] {
        QWidget* label = game->Label1.widget();
        return QRect(label->mapToGlobal(QPoint()), label->size());
    });
    const QImage before = grabScreen(count);

    advance(20000);
    ASSERT_EQ(boxText(), "終了");
    const QRect box = settledFrame(topDialog());
    EXPECT_FALSE(box.intersects(count));
    EXPECT_EQ(box.top(), window.bottom() + 1);
    EXPECT_EQ(box.center().x(), window.center().x());
    EXPECT_TRUE(
        gui([] { return QGuiApplication::primaryScreen()->availableGeometry(); }).contains(box));
    EXPECT_EQ(grabScreen(count), before) << "the count is covered";
    EXPECT_EQ(gui([game] { return game->Label1.Caption(); }), "3");
    answer(QMessageBox::Ok);
    EXPECT_EQ(loaded("at"), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    return driver::x11::runTestsOnServer(argc, argv, "openbox");
}
