// A day at the desk: 24 hours on the virtual clock with the decorations
// running, and every minute a tool or game opened and closed again, each in
// turn by its launcher button and by its word in the executor. The
// decorations must stand where their rules put them at every minute, and
// after the first hour the process must hold no more memory (1 MiB at
// most), descriptors or X resources than it did then. It runs on an X
// server of its own, whose X-Resource extension counts what the program
// holds there.

#include "clickgame/at.h"
#include "deskuser.h"
#include "editor/note.h"
#include "paint/frmimgedit.h"
#include "shell/cm2.h"
#include "shell/cml.h"
#include "tests/driver/xserver.h"
#include "toolkit/system.h"
#include "toolkit/timer.h"
#include "typing/typef.h"
#include "typing/typega.h"
#include "viewer/view.h"
#include "waveplayer/waver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef SOAK_ADDRESS_SANITIZER
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
#else
#include <malloc.h>
#endif

using namespace driver;

namespace {

constexpr int64_t minute = 60000;
constexpr int64_t hour = 60 * minute;
constexpr int hours = 24;
constexpr int64_t mebibyte = 1024 * 1024;

// The decorations by their rules, t ms after the desk opened.
const char* const titleTexts[] = {"Velmora",  "Mouse",       "Keybord", "DOS/V", "mac OS",
                                  "BeOS",     "TurboLinux",  "UNIX OS", "imac",  "mac clasic",
                                  "mac plus", "PRESARIO433", "SOTEC ",  "Kantel"};

// 200 twips to the right every 200 ms from 240; from the first pass on it
// is back at 180 in the tick that takes it to 8000 or more.
double bannerLeft(int64_t t)
{
    if (t < 7800)
        return 240 + 200 * double(t / 200);
    return 180 + 200 * double((t - 7800) % 8000 / 200);
}

struct Figure {
    bool shown;
    double left;
    double top;
    bool operator==(const Figure&) const = default;
};

void PrintTo(const Figure& f, std::ostream* os)
{
    *os << (f.shown ? "shown" : "hidden") << " at " << f.left << ", " << f.top;
}

// Hidden for 30 s, then falling 200 twips every 300 ms for 38 steps.
Figure figureAt(int64_t t)
{
    const int64_t inCycle = t % 41400;
    if (inCycle < 30000)
        return {false, 240, 480};
    return {true, 240, 480 + 200 * double((inCycle - 30000) / 300)};
}

// "Kantel" for 20 s, then each text for 20 s; from 300 s on the fourteen
// repeat every 280 s, "Kantel" staying one tick longer as th wraps.
QString titleAt(int64_t t)
{
    if (t < 20000)
        return "Kantel";
    if (t < 300000)
        return titleTexts[t / 20000 - 1];
    const int64_t inCycle = (t - 300000) % 280000;
    if (inCycle < 10)
        return "Kantel";
    return titleTexts[inCycle / 20000];
}

// What the process holds, as a user's system monitor and xrestop see it.
struct Held {
    int64_t resident = 0; // bytes, once the allocator has given back what it holds freed
    int64_t heap = 0;     // bytes allocated and not freed
    int descriptors = 0;
    std::map<std::string, int> xResources;
};

int64_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

// Memory the allocator keeps for later is not the program's: the address
// sanitizer holds every freed block in its quarantine (256 MB) before it is
// used again, and both allocators keep freed pages. Each gives them back
// first, so that what is resident is what is live and its fragments.
Held held(unsigned long deskWindow)
{
    Held h;
    // First, since the test's own connection to the X server opens on its
    // first use and would count as a descriptor of the program.
    h.xResources = x11::clientResources(deskWindow);
    gui([&h] {
        // Qt's pool of threads (for scaling and converting pictures) lets an
        // idle thread and its descriptor go after 30 s of the real clock,
        // which a virtual hour takes a few real seconds to pass; it lets
        // them go here as it would have by then.
        QThreadPool::globalInstance()->waitForDone();
#ifdef SOAK_ADDRESS_SANITIZER
        __sanitizer_purge_allocator();
        h.heap = int64_t(__sanitizer_get_current_allocated_bytes());
#else
        malloc_trim(0);
        const struct mallinfo2 info = mallinfo2();
        h.heap = int64_t(info.uordblks + info.hblkhd);
#endif
        h.resident = residentBytes();
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++h.descriptors;
        return 0;
    });
    return h;
}

int total(const std::map<std::string, int>& counts)
{
    int sum = 0;
    for (const auto& [kind, count] : counts)
        sum += count;
    return sum;
}

// Each tool and game as the desk and the executor open it.
struct Tool {
    const char* window;
    tk::CommandButton Desk::*button;
    tk::CommandButton Desk::*group; // "Tools" or "Games"
    const char* word;
};

const Tool paintTool{"frmImgEdit", &Desk::Command1, &Desk::Command6, "paint tool"};
const Tool editor{"note", &Desk::Command2, &Desk::Command6, "v-avezud"};
const Tool viewer{"view", &Desk::Command4, &Desk::Command6, "viewer"};
const Tool wavePlayer{"waver", &Desk::Command5, &Desk::Command6, "waver"};
const Tool clickGame{"at", &Desk::Command3, &Desk::Command7, "diviri!!"};
const Tool typingGame{"typef", &Desk::type1, &Desk::Command7, "type game"};

enum class Way { Button, Word };

// What a user does in a window, ending with its own way out.
using Session = std::function<void(tk::Form*)>;

// On an X server the keyboard focus comes to a window some time after it
// shows; keys typed before then would go to the window behind it.
void waitForFocus(const tk::Form* form)
{
    ASSERT_TRUE(x11::waitUntil(
        [form] {
            return gui([form] {
                return QGuiApplication::focusWindow() == form->windowHandle() &&
                       QApplication::activeWindow() == form;
            });
        },
        std::chrono::seconds(60)))
        << gui([form] { return form->Caption(); }).toStdString() << " never took the focus";
}

// A point drawn, then Exit, and the drawing not kept.
void drawAndLeaveUnsaved(tk::Form* form)
{
    auto* paint = static_cast<FrmImgEdit*>(form);
    QWidget* canvas = gui([paint] { return paint->picCanvas.widget(); });
    press(canvas, Qt::LeftButton, QPoint(20, 20));
    release(canvas, Qt::LeftButton, QPoint(20, 20));
    clickMenu(paint, {"ファイル(&F)", "終了(&X)"});
    ASSERT_TRUE(boxShown());
    answer(QMessageBox::No);
}

void typeAndEnd(tk::Form* form)
{
    auto* note = static_cast<Note*>(form);
    click(&note->Text1);
    type("a day at the desk");
    click(&note->Command5);
}

// The command line's picture, moved by an arrow key, then Ctrl+Q.
void panAndQuit(tk::Form* form)
{
    auto* view = static_cast<View*>(form);
    keyTo(view, Qt::Key_Right);
    keyTo(view, Qt::Key_Q, Qt::ControlModifier);
}

void endWavePlayer(tk::Form* form)
{
    click(&static_cast<Waver*>(form)->Command1);
}

// Twenty seconds of clicks, then OK in "終了".
void playClickGame(tk::Form* form)
{
    auto* game = static_cast<At*>(form);
    click(&game->st);
    ASSERT_TRUE(boxShown());
    answer(QMessageBox::Ok);
    for (int i = 0; i < 5; ++i)
        click(&game->Image1);
    advance(20000);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "終了");
    answer(QMessageBox::Ok);
}

void endClickGame(tk::Form* form)
{
    click(&static_cast<At*>(form)->Command1);
}

// The play window for a few seconds, left by END GAME before any letter
// could cost the score down to 0.
void playTypingGame(tk::Form* form)
{
    click(&static_cast<Typef*>(form)->Label2);
    auto* play = static_cast<Typega*>(loaded("typega"));
    ASSERT_NE(play, nullptr);
    waitForFocus(play);
    advance(4000);
    click(&play->Label5);
    EXPECT_EQ(loaded("typega"), nullptr);
}

void endTypingGame(tk::Form* form)
{
    click(&static_cast<Typef*>(form)->Label4);
}

// One opening in the day's turn.
struct Turn {
    const Tool* tool; // null for the command list
    Way way;
    Session session;
};

const std::vector<Turn> turns = {
    {&paintTool, Way::Button, drawAndLeaveUnsaved},
    {&paintTool, Way::Word, drawAndLeaveUnsaved},
    {&editor, Way::Button, typeAndEnd},
    {&editor, Way::Word, typeAndEnd},
    {&viewer, Way::Button, panAndQuit},
    {&viewer, Way::Word, panAndQuit},
    {&wavePlayer, Way::Button, endWavePlayer},
    {&wavePlayer, Way::Word, endWavePlayer},
    {&clickGame, Way::Button, playClickGame},
    {&clickGame, Way::Word, endClickGame},
    {&typingGame, Way::Button, playTypingGame},
    {&typingGame, Way::Word, endTypingGame},
    {nullptr, Way::Word, {}},
};

class Soak : public DeskUser {
protected:
    void SetUp() override
    {
        DeskUser::SetUp();
        ASSERT_EQ(x11::setupError(), "");
        // The viewer shows a picture of the day's folder, where the wave
        // player starts too.
        ASSERT_TRUE(folder.isValid());
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(folder.filePath("day.png")));
        gui([this] {
            QDir::setCurrent(folder.path());
            tk::setCommandLine(folder.filePath("day.png"));
            return 0;
        });
    }

    int64_t sinceOpened() { return gui([] { return tk::clock::nowMs(); }) - openedAt; }

    // From a bare desk: the groups hidden by a press on the background,
    // then the tool opened by its button or its word.
    void open(const Turn& turn)
    {
        pressBackground(Qt::LeftButton);
        advance(10);
        ASSERT_TRUE(menuHidden() && toolsHidden() && gamesHidden());
        click(&desk->Command8);
        advance(10);
        ASSERT_TRUE(menuShown());
        if (turn.way == Way::Button) {
            click(&(desk->*turn.tool->group));
            advance(10);
            ASSERT_TRUE(seen(&(desk->*turn.tool->button)));
            click(&(desk->*turn.tool->button));
            return;
        }
        click(&desk->cm);
        auto* executor = static_cast<Cm2*>(loaded("cm2"));
        ASSERT_NE(executor, nullptr);
        waitForFocus(executor);
        if (HasFatalFailure())
            return;
        if (!turn.tool) {
            // The command list, "end", then the executor's "End".
            click(&executor->Command3);
            auto* list = static_cast<Cml*>(loaded("cml"));
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(onScreen(list));
            waitForFocus(list);
            if (HasFatalFailure())
                return;
            click(&list->Command1);
            ASSERT_EQ(loaded("cml"), nullptr);
            click(&executor->Command2);
            return;
        }
        type(turn.tool->word);
        click(&executor->Command1);
        ASSERT_EQ(loaded("cm2"), nullptr);
    }

    // A tool opened, used for a moment and closed, back at the desk.
    void openAndClose(const Turn& turn)
    {
        open(turn);
        if (HasFatalFailure())
            return;
        if (turn.tool) {
            tk::Form* tool = loaded(turn.tool->window);
            ASSERT_NE(tool, nullptr) << turn.tool->window;
            ASSERT_TRUE(onScreen(tool)) << turn.tool->window;
            waitForFocus(tool);
            if (HasFatalFailure())
                return;
            advance(1000);
            turn.session(tool);
            if (HasFatalFailure())
                return;
        }
        for (const char* window : {"frmImgEdit", "note", "view", "waver", "at", "typef", "typega",
                                   "cm2", "cml"})
            ASSERT_EQ(loaded(window), nullptr) << window << " is still open";
        ASSERT_EQ(gui([] { return QApplication::activeModalWidget(); }), nullptr);
    }

    // Where everything moving stands, against where the virtual clock
    // says it must.
    void expectOnTime(int64_t t)
    {
        const auto [left, figure, title, time, date] = gui([this] {
            return std::tuple(desk->ber.Left(),
                              Figure{desk->ka.widget()->isVisible(), desk->ka.Left(),
                                     desk->ka.Top()},
                              desk->lb.Caption(), desk->timer.Caption(), desk->datel.Caption());
        });
        ASSERT_EQ(left, bannerLeft(t)) << t << " ms";
        ASSERT_EQ(figure, figureAt(t)) << t << " ms";
        ASSERT_EQ(title, titleAt(t)) << t << " ms";
        // The clock has just ticked, on the whole second.
        ASSERT_EQ(time, gui([] { return tk::timeText(); })) << t << " ms";
        ASSERT_EQ(date, gui([] { return tk::dateText(); })) << t << " ms";
    }

    QTemporaryDir folder;
};

TEST_F(Soak, ADayOfToolsOpenedAndClosedKeepsTheDecorationsOnTimeAndHoldsNoMore)
{
    openDesk();
    const unsigned long deskWindow = gui([this] { return static_cast<unsigned long>(desk->winId()); });
    const QString firstDate = caption(&desk->datel);
    std::vector<Held> hourly;
    for (int64_t m = 0; m < hours * 60; ++m) {
        const Turn& turn = turns[size_t(m) % turns.size()];
        openAndClose(turn);
        ASSERT_FALSE(HasFatalFailure()) << "in minute " << m;
        at((m + 1) * minute);
        expectOnTime(sinceOpened());
        ASSERT_FALSE(HasFatalFailure()) << "in minute " << m;
        if ((m + 1) % 60 == 0)
            hourly.push_back(held(deskWindow));
    }
    EXPECT_EQ(sinceOpened(), hours * hour);
    EXPECT_NE(caption(&desk->datel), firstDate) << "a day on, the date is another";

    std::printf("hour  resident MiB  heap MiB  descriptors  X resources\n");
    for (size_t h = 0; h < hourly.size(); ++h) {
        std::printf("%4zu  %12.2f  %8.2f  %11d  %11d\n", h + 1,
                    double(hourly[h].resident) / mebibyte, double(hourly[h].heap) / mebibyte,
                    hourly[h].descriptors, total(hourly[h].xResources));
    }
    const Held& first = hourly.front();
    EXPECT_FALSE(first.xResources.empty()) << "the X server counted nothing";
    for (size_t h = 1; h < hourly.size(); ++h) {
        const Held& now = hourly[h];
        // Under the address sanitizer the resident size is mostly the
        // sanitizer's own: a record of the call stack of every allocation,
        // new ones all day long since its quick unwinding through Qt's
        // frames (built without frame pointers) reads stray words, and its
        // allocator's partly used pages. There the heap is what the program
        // holds.
#ifndef SOAK_ADDRESS_SANITIZER
        EXPECT_LE(now.resident - first.resident, mebibyte) << "hour " << h + 1;
#endif
        EXPECT_LE(now.heap - first.heap, mebibyte) << "hour " << h + 1;
        EXPECT_LE(now.descriptors, first.descriptors) << "hour " << h + 1;
        for (const auto& [kind, count] : now.xResources) {
            const auto then = first.xResources.find(kind);
            EXPECT_LE(count, then == first.xResources.end() ? 0 : then->second)
                << kind << " in hour " << h + 1;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return driver::x11::runTestsOnServer(argc, argv);
}
