// The viewer under a real window manager (openbox on an Xvfb of the test
// program's own), which draws a frame around it and can maximize and
// restore it by its own hand.

#include "tests/driver/fixtures.h"
#include "tests/driver/xserver.h"
#include "viewer.h"

using namespace driver;
using namespace viewer;

namespace {

const QRect screen(0, 0, 1024, 768);

class WindowManager : public ViewerTest {
public:
    void SetUp() override
    {
        ViewerTest::SetUp();
        ASSERT_EQ(x11::setupError(), "");
    }
    // The window manager activates a window when it maps it; shortcuts
    // work in the active window alone.
    void quit()
    {
        EXPECT_TRUE(x11::waitUntil([&] { return gui([w = v] { return w->isActiveWindow(); }); }))
            << "the window manager did not activate the window";
        ViewerTest::quit();
    }
    unsigned long window() const
    {
        return gui([w = v] { return static_cast<unsigned long>(w->winId()); });
    }
    QRect client() const
    {
        return gui([w = v] { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); });
    }
    // The frame once the window manager has put one around the window and
    // shown it there.
    QRect frame() const
    {
        const unsigned long id = window();
        QRect outer;
        EXPECT_TRUE(x11::waitUntil([&] {
            outer = x11::frameGeometry(id);
            const QRect inner = client();
            return outer.isValid() && outer != inner && outer.contains(inner);
        })) << "no frame around the window";
        return outer;
    }
    bool maximized() const
    {
        const QStringList states = x11::atoms(window(), "_NET_WM_STATE");
        return states.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
               states.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    }
};

TEST_F(WindowManager, AStoredPlaceOffTheScreenPutsTheWholeFrameInItsCorner)
{
    writeSettings("[Pos]\nLeft=5000\nTop=99999\n");
    open();
    const QRect outer = frame();
    EXPECT_EQ(outer.right(), screen.right());
    EXPECT_EQ(outer.bottom(), screen.bottom());
    EXPECT_TRUE(screen.contains(client())) << "the picture area is off the screen";
    // The window tells the same place, and the unload step writes it.
    EXPECT_EQ(outerPlace(), outer.topLeft());
    quit();
    EXPECT_TRUE(settingsText().contains(QString("Left=%1\nTop=%2\n")
                                            .arg(screen.width() - outer.width())
                                            .arg(screen.height() - outer.height())
                                            .toUtf8()))
        << settingsText().toStdString();
}

TEST_F(WindowManager, AStoredPlaceOnTheScreenIsTheFramesCorner)
{
    writeSettings("[Pos]\nLeft=0\nTop=0\n");
    open();
    EXPECT_EQ(frame().topLeft(), QPoint(0, 0));
    EXPECT_EQ(outerPlace(), QPoint(0, 0));
    quit();
    writeSettings("[Pos]\nLeft=200\nTop=150\n");
    open();
    EXPECT_EQ(frame().topLeft(), QPoint(200, 150));
}

TEST_F(WindowManager, TheWindowManagersRestoreGivesTheFixedBorderBack)
{
    writeSettings("[Pos]\nWindow=2\n");
    open();
    // Qt asks for the state before the window manager takes the window:
    // maximized is when the frame spans the screen.
    ASSERT_TRUE(x11::waitUntil([&] { return maximized() && frame().width() == screen.width(); }))
        << "not maximized";
    run("wmctrl", {"-r", "Viewer", "-b", "remove,maximized_vert,maximized_horz"});
    ASSERT_TRUE(x11::waitUntil([&] {
        return !maximized() && gui([w = v] { return w->WindowState(); }) == tk::WindowState::Normal;
    })) << "still maximized";
    // Its layout size, which neither the user nor the window manager can
    // change any more.
    const QSize fixed = gui([w = v] { return w->size(); });
    EXPECT_EQ(gui([w = v] { return w->menuBar.area()->size(); }), QSize(272, 182));
    EXPECT_TRUE(x11::waitUntil([&] {
        const x11::SizeHints hints = x11::sizeHints(window());
        return hints.smallest == fixed && hints.largest == fixed;
    })) << "the window manager is not told the fixed size";
    EXPECT_TRUE(x11::waitUntil([&] {
        return !x11::atoms(window(), "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_RESIZE");
    })) << "the window manager still lets the user resize it";
    EXPECT_EQ(limits(), QPoint(272 - pictureSize().width(), 182 - pictureSize().height()));
}

} // namespace

int main(int argc, char** argv)
{
    return driver::x11::runTestsOnServer(argc, argv, "openbox");
}
