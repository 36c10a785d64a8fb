/*
 * Checks what the viewer takes from its settings file when it opens (place, window state and
 * follow mode) and what it writes back when it unloads. A test writes the file, opens the window
 * and compares the outcome; where the writing matters, it moves the window, quits and reads the
 * file again. quit() unloads the window and so rewrites the file, while tk::Form::End() leaves it
 * as it was. A file can turn gblnFollow on but not off, so tests clear it where a later opening
 * has to start afresh.
 */
#include "tests/driver/mounts.h"
#include "viewer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

using namespace driver;
using namespace viewer;

namespace {

class Settings : public ViewerTest {
public:
    QSize screen() const
    {
        return gui([] { return QGuiApplication::primaryScreen()->geometry().size(); });
    }
    QSize outerSize() const
    {
        // Includes any frame, to match outerPlace(), with which the limits worked out from this
        // size are compared.
        return gui([w = v] { return w->frameGeometry().size(); });
    }
    tk::WindowState state() const
    {
        return gui([w = v] { return w->WindowState(); });
    }
    // The window moved by the user, as a window manager does.
    void moveWindow(QPoint outer)
    {
        // Sets the corner of the frame, the same one that outerPlace() reads back.
        act([w = v, outer] { w->windowHandle()->setFramePosition(outer); });
    }
};

TEST_F(Settings, WhatTheFileSaysPlacesTheWindowStepByStep)
{
    // Measured on a real opening, since the outer size decides how far the window can go and still
    // be wholly on the screen. The file that quit() leaves behind is replaced by the first case.
    const QSize outer = [this] {
        open();
        const QSize size = outerSize();
        quit();
        return size;
    }();
    const int rightmost = screen().width() - outer.width();
    const int lowest = screen().height() - outer.height();
    struct Case {
        const char* file;
        QPoint place;
        tk::WindowState state;
        bool follow;
    };
    // A missing key gives 110, but a value that is no number gives 0; inf, 0x10 and 1,5 count as
    // such, while blanks around 40 do no harm. The states 3 and 0.5 both end as normal. A section
    // header that lacks its closing bracket still counts, but after stray bytes the header is lost
    // and Left keeps its default.
    const Case cases[] = {
        {"", {110, 110}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=5000\n", {rightmost, 110}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=20\nTop=5000\n", {20, lowest}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=1e99\nTop=-1e99\n", {rightmost, 0}, tk::WindowState::Normal, false},
        // 7.5 pixels are 112.5 twips, which round to 112: 7 pixels.
        {"[Pos]\nLeft=-5\nTop=7.5\n", {0, 7}, tk::WindowState::Normal, false},
        // A value that is no number fails its own step alone.
        {"[Pos]\nLeft=abc\nTop=30\n", {0, 30}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=\nTop=30\n", {0, 30}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=12abc\nTop=30\nWindow=abc\n", {0, 30}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=40\nTop=inf\n", {40, 0}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=\"  40 \"\nTop=0x10\n", {40, 0}, tk::WindowState::Normal, false},
        {"[Pos]\nLeft=1,5\nTop=@Variant(\n", {0, 0}, tk::WindowState::Normal, false},
        {"[Pos]\nWindow=3\n", {110, 110}, tk::WindowState::Normal, false},
        {"[Pos]\nWindow=0.5\n", {110, 110}, tk::WindowState::Normal, false},
        {"[Pro]\nCheck1=1\n", {110, 110}, tk::WindowState::Normal, true},
        {"[Pro]\nCheck1=0\n", {110, 110}, tk::WindowState::Normal, false},
        {"[Pro]\nCheck1=abc\n", {110, 110}, tk::WindowState::Normal, false},
        {"[Pro]\nCheck1=False\n", {110, 110}, tk::WindowState::Normal, false},
        // Of a damaged file, what can be read counts.
        {"[Pos]\nLeft=50\nTop=60\nnot a setting\n[Pro]\nCheck1=1\n",
         {50, 60},
         tk::WindowState::Normal,
         true},
        {"[Pos\nLeft=50\n", {50, 110}, tk::WindowState::Normal, false},
        {"\x01\xff\xfe[Pos]\nLeft=50\n", {110, 110}, tk::WindowState::Normal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeSettings(c.file);
        const QByteArray written = settingsText();
        open();
        EXPECT_EQ(outerPlace(), c.place);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(gui([] { return gblnFollow; }), c.follow);
        // Ended without its unload step, so that the next case starts from
        // its own file; reading wrote nothing.
        act([] { tk::Form::End(); });
        EXPECT_EQ(settingsText(), written);
        gui([] { gblnFollow = false; });
    }
}

TEST_F(Settings, TheFollowModeIsOnForANonzeroNumberOrTrue)
{
    // 0.25 turns the mode on, so the number is not rounded first, unlike Window, where 0.5 ends as
    // 0.
    for (const char* value : {"1", "-1", "True", "TRUE", " true ", "0.25"}) {
        SCOPED_TRACE(value);
        writeSettings(QByteArray("[Pro]\nCheck1=") + value + "\n");
        // Without this the flag from the round before would stay on and the later values would
        // pass whatever they did.
        gui([] { gblnFollow = false; });
        open();
        EXPECT_TRUE(gui([] { return gblnFollow; }));
        quit();
    }
}

TEST_F(Settings, TheFollowModeOutlivesTheWindowEvenWhenTheFileTurnsItOff)
{
    writeSettings("[Pro]\nCheck1=1\n");
    open();
    quit();
    writeSettings("[Pro]\nCheck1=0\n");
    open();
    EXPECT_TRUE(gui([] { return gblnFollow; }));
    // It is never written.
    quit();
    // The flag was true at the unload, yet the file still holds its own 0.
    EXPECT_TRUE(settingsText().contains("Check1=0"));
}

TEST_F(Settings, AWindowStateOfTwoMaximizesItAndTheLimitsFollowTheArea)
{
    gui([path = picture("map.bmp", QSize(2000, 1000))] { tk::setCommandLine(path); });
    // Halves go to the even number, so 1.5 and 2.5 both become 2.
    for (const char* value : {"2", "1.5", "2.5"}) {
        SCOPED_TRACE(value);
        writeSettings(QByteArray("[Pos]\nWindow=") + value + "\n");
        open();
        EXPECT_EQ(state(), tk::WindowState::Maximized);
        const QSize inner = gui([w = v] { return w->menuBar.area()->size(); });
        // The exact size depends on the screen; more than 700 is enough to tell it from the normal
        // width of 272.
        EXPECT_GT(inner.width(), 700);
        EXPECT_EQ(gui([w = v] { return w->picScrollBase.widget()->size(); }), inner);
        // The limits come from the larger area: one 1000 pixels wide, for example, would give 1000
        // - 2000 = -1000.
        EXPECT_EQ(limits(), QPoint(inner.width() - 2000, inner.height() - 1000));
        quit();
        // The state itself is written, so 1.5 and 2.5 come back as 2.
        EXPECT_TRUE(settingsText().contains("Window=2"));
    }
    // Back to normal, it has its fixed size again and the limits follow.
    writeSettings("[Pos]\nWindow=0\n");
    open();
    EXPECT_EQ(state(), tk::WindowState::Normal);
    EXPECT_EQ(gui([w = v] { return w->menuBar.area()->size(); }), QSize(272, 182));
    EXPECT_EQ(limits(), QPoint(272 - 2000, 182 - 1000));
    // Takes the picture off the corner to (-20, 0), so that the change of size below has a place
    // to keep.
    keyTo(v, Qt::Key_Left);
    act([w = v] { w->setWindowState(tk::WindowState::Maximized); });
    const QSize inner = gui([w = v] { return w->menuBar.area()->size(); });
    EXPECT_EQ(limits(), QPoint(inner.width() - 2000, inner.height() - 1000));
    // The picture keeps its place as far as the larger area allows.
    EXPECT_EQ(place(), QPoint(-20, 0));
    act([w = v] { w->setWindowState(tk::WindowState::Normal); });
    EXPECT_EQ(gui([w = v] { return w->menuBar.area()->size(); }), QSize(272, 182));
    // The fixed size is a minimum equal to the maximum, and it has to hold again once the window
    // is no longer maximized.
    EXPECT_TRUE(gui([w = v] { return w->minimumSize() == w->maximumSize(); }));
    EXPECT_EQ(limits(), QPoint(272 - 2000, 182 - 1000));
}

TEST_F(Settings, AMinimizedStateApplies)
{
    writeSettings("[Pos]\nWindow=1\n");
    open();
    EXPECT_EQ(state(), tk::WindowState::Minimized);
}

TEST_F(Settings, UnloadWritesThePlaceAsShortestTextAndKeepsTheOtherKeys)
{
    writeSettings("[Other]\nkept=yes\n\n[Pos]\nLeft=30\n\n[Pro]\nCheck1=0\n");
    open();
    EXPECT_EQ(outerPlace(), QPoint(30, 110));
    // Left of the screen on purpose: unloading stores the -5 as it is, and it becomes 0 only at
    // the next opening.
    moveWindow(QPoint(-5, 40));
    EXPECT_EQ(outerPlace(), QPoint(-5, 40));
    quit();
    const QSettings file(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(file.value("Pos/Left").toString(), "-5");
    EXPECT_EQ(file.value("Pos/Top").toString(), "40");
    EXPECT_EQ(file.value("Pos/Window").toString(), "0");
    EXPECT_EQ(file.value("Other/kept").toString(), "yes");
    EXPECT_EQ(file.value("Pro/Check1").toString(), "0");

    // Reopened, the stored place is brought onto the screen.
    open();
    EXPECT_EQ(outerPlace(), QPoint(0, 40));
}

TEST_F(Settings, WithNoFileUnloadWritesTheDefaultPlace)
{
    open();
    quit();
    // The whole text is compared, which also shows that unloading adds no Check1 of its own.
    EXPECT_EQ(settingsText(), "[Pos]\nLeft=110\nTop=110\nWindow=0\n");
}

TEST_F(Settings, ADamagedFileKeepsWhatCanBeReadOfIt)
{
    // The bad line stands between a key and a section, and costs neither of them.
    writeSettings("[Pos]\nLeft=50\nnot a setting\n[Other]\nkept=yes\n");
    open();
    EXPECT_EQ(outerPlace(), QPoint(50, 110));
    moveWindow(QPoint(70, 80));
    quit();
    const QSettings file(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(file.value("Pos/Left").toString(), "70");
    EXPECT_EQ(file.value("Pos/Top").toString(), "80");
    EXPECT_EQ(file.value("Other/kept").toString(), "yes");
}

TEST_F(Settings, AWriteThatFailedLeavesNothingBehind)
{
    const QString kantel = config.filePath("Kantel");
    const QByteArray stored = "[Pos]\nLeft=30\nTop=40\nWindow=0\n\n[Pro]\nCheck1=1\n";
    writeSettings(stored);
    // Comes after writeSettings(), which needs to write in this folder.
    remountReadOnly(kantel);
    open();
    moveWindow(QPoint(200, 150));
    quit();
    EXPECT_EQ(settingsText(), stored);
    // Opened again in the same run, it reads what is on the disk.
    gui([] { gblnFollow = false; });
    open();
    EXPECT_EQ(outerPlace(), QPoint(30, 40));
    EXPECT_EQ(state(), tk::WindowState::Normal);
    // The flag was cleared before this opening, so it can only have come from the file, read anew.
    EXPECT_TRUE(gui([] { return gblnFollow; }));
    quit();
    // Writable again: the last opening's place, and nothing of the first.
    unmount(kantel);
    open();
    moveWindow(QPoint(300, 250));
    quit();
    // Neither 200, 150 nor 30, 40 from the two failed writes turns up, and Check1 is kept.
    EXPECT_EQ(settingsText(), "[Pos]\nLeft=300\nTop=250\nWindow=0\n\n[Pro]\nCheck1=1\n");
}

TEST_F(Settings, AFolderInThePlaceOfTheFileStopsNothing)
{
    QDir().mkpath(settingsPath());
    open();
    // An empty file gives (110, 110), but a folder that cannot be read as a file ends at 0, as a
    // bad value does.
    EXPECT_EQ(outerPlace(), QPoint(0, 0));
    // quit() also checks that the window is gone, so the failed write does not keep it open.
    quit();
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

} // namespace
