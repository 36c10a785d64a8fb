// Every window under a real window manager, on an X server of the test
// program's own (--window-manager=openbox or xfwm4): its frame offers what
// its layout row says and no more, a modal window is the transient of the
// one under it, and where the window manager minimizes or maximizes it
// anyway (openbox), the window undoes it.

#include "clickgame/at.h"
#include "editor/note.h"
#include "paint/frmimgedit.h"
#include "paint/frmnew.h"
#include "paint/frmpen.h"
#include "shell/cm2.h"
#include "shell/cml.h"
#include "shell/start.h"
#include "shell/desk.h"
#include "tests/driver/driver.h"
#include "tests/driver/process.h"
#include "tests/driver/xserver.h"
#include "toolkit/msgbox.h"
#include "typing/typef.h"
#include "typing/typega.h"
#include "viewer/view.h"
#include "waveplayer/waver.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

using namespace driver;

namespace {

std::string windowManager = "openbox";

// What xprop prints of a window's properties.
QString properties(QWidget* window, const QStringList& names)
{
    std::vector<std::string> args{"xprop", "-id",
                                  std::to_string(gui([=] { return window->winId(); }))};
    for (const QString& name : names)
        args.push_back(name.toStdString());
    std::string out;
    runProgram(args, &out);
    return QString::fromStdString(out);
}

bool mapped(QWidget* window)
{
    return properties(window, {"WM_STATE"}).contains("window state: Normal");
}

// Waits for the window manager's answer, which comes in its own time.
bool eventually(const std::function<bool()>& holds)
{
    return x11::waitUntil(holds, std::chrono::seconds(10));
}

QString hex(WId id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

struct Row {
    const char* name;
    std::function<void()> open; // shows it over the desk
    // The Motif hints' functions and decorations: move 4, resize 2,
    // close 32; border 2, resize handle 4, title 8, menu 16.
    const char* hints;
    bool dialog;
    bool sizable;
};

template <class F> std::function<void()> show()
{
    return [] { tk::Form::get<F>().Show(); };
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class TitleBars : public UserTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ASSERT_EQ(x11::setupError(), "");
        act([] { tk::Form::get<Desk>().Show(tk::Modality::Modeless); });
        desk = loaded("desk");
        act(GetParam().open);
        window = gui([] { return QApplication::activeModalWidget(); });
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(eventually([&] { return mapped(window); }));
    }

    tk::Form* desk = nullptr;
    QWidget* window = nullptr;
};

TEST_P(TitleBars, OfferWhatTheLayoutSays)
{
    const QString props =
        properties(window, {"_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"});
    EXPECT_TRUE(
        props.contains(QStringLiteral("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ") + GetParam().hints))
        << props.toStdString();
    EXPECT_EQ(props.contains("_NET_WM_WINDOW_TYPE_DIALOG"), GetParam().dialog)
        << props.toStdString();
    EXPECT_TRUE(props.contains("window id # " + hex(gui([=] { return desk->winId(); }))))
        << props.toStdString();
    // xfwm4 reads the functions; openbox offers minimize and close whatever
    // they say.
    if (windowManager == "xfwm4") {
        const QStringList actions =
            x11::atoms(gui([=] { return window->winId(); }), "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MINIMIZE"))
            << actions.join(' ').toStdString();
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE"))
            << actions.join(' ').toStdString();
    }
}

TEST_P(TitleBars, AMinimizeTheyDoNotOfferIsUndone)
{
    const std::string id = std::to_string(gui([=] { return window->winId(); }));
    runProgram({"xdotool", "windowminimize", id});
    // openbox minimizes it anyway; xfwm4 refuses.
    EXPECT_TRUE(eventually([&] { return mapped(window); }));
    EXPECT_TRUE(eventually([&] { return gui([=] { return window->isActiveWindow(); }); }));
}

TEST_P(TitleBars, AMaximizeTheyDoNotOfferIsUndone)
{
    const QSize size = gui([=] { return window->size(); });
    const std::string id = std::to_string(gui([=] { return window->winId(); }));
    runProgram({"wmctrl", "-i", "-r", id, "-b", "add,maximized_vert,maximized_horz"});
    // Whoever maximized it, it comes back to its own size.
    EXPECT_TRUE(eventually(
        [&] { return gui([=] { return window->size() == size && !window->isMaximized(); }); }));
}

const Row rows[] = {
    // The splash has its close button, which ends the program.
    {"start", show<Start>(), "0x3, 0x24, 0x1a, 0x0, 0x0", false, false},
    {"cm2", show<Cm2>(), "0x3, 0x6, 0xe, 0x0, 0x0", false, true},
    {"cml", show<Cml>(), "0x3, 0x4, 0xa, 0x0, 0x0", false, false},
    {"typef", show<Typef>(), "0x3, 0x4, 0xa, 0x0, 0x0", false, false},
    {"typega", show<Typega>(), "0x3, 0x4, 0xa, 0x0, 0x0", false, false},
    {"frmImgEdit", show<FrmImgEdit>(), "0x3, 0x6, 0xe, 0x0, 0x0", false, true},
    {"frmNew", show<FrmNew>(), "0x3, 0x4, 0xa, 0x0, 0x0", true, false},
    {"frmPen", show<FrmPen>(), "0x3, 0x4, 0xa, 0x0, 0x0", false, false},
    {"view", show<View>(), "0x3, 0x4, 0xa, 0x0, 0x0", false, false},
    {"note", show<Note>(), "0x3, 0x4, 0xa, 0x0, 0x0", false, false},
    {"waver", show<Waver>(), "0x3, 0x4, 0xa, 0x0, 0x0", false, false},
    {"at", show<At>(), "0x3, 0x6, 0xe, 0x0, 0x0", false, true},
    // A box has its close button (Esc), nothing else.
    {"box", [] { tk::MsgBox(QStringLiteral("Text")); }, "0x3, 0x24, 0x1a, 0x0, 0x0", true, false},
};

INSTANTIATE_TEST_SUITE_P(EveryWindow, TitleBars, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--window-manager="))
            windowManager = arg.substr(std::string_view("--window-manager=").size());
        else
            argv[kept++] = argv[i];
    }
    return x11::runTestsOnServer(kept, argv, windowManager);
}
