/*
 * Drives the picture viewer's window with clicks, keys, menu choices and direct calls, and checks
 * its title, menus, fields and drawn pixels. Tests that want a picture from the start set the
 * command line before open(), because the window loads that file while it opens; others call
 * LoadFile through load() afterwards. To prove that an action changed nothing, a test compares
 * shown() from before and after it. The expected numbers rest on a picture area of 272 by 182
 * pixels: limits() is that size less the picture's, and an arrow key shifts the picture by 20
 * pixels as far as the limits allow.
 */
#include "tests/shell/launcher.h"
#include "viewer.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>

using namespace driver;
using namespace viewer;

namespace {

// The system's colour, as the running application has it.
QRgb workspaceColour()
{
    return gui([] { return tk::toQColor(tk::AppWorkspace).rgb(); });
}

class Window : public ViewerTest {
public:
    void SetUp() override
    {
        ViewerTest::SetUp();
        workspace = workspaceColour();
    }
    // QColor::rgb() gives an opaque value, so this compares directly with what QImage::pixel()
    // returns for a grabbed area.
    QRgb workspace = 0;

    // What the window shows of itself, taken in one go.
    struct Shown {
        QString title;
        bool save;
        bool close;
        bool pictureEnabled;
        QPoint place;
        QSize size;
        // A reload gives a new key even when the pixels are the same, so equal keys mean that the
        // very same image is still held.
        qint64 picture; // the picture's cache key, 0 for none
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const
    {
        return gui([w = v] {
            const QImage& picture = w->picScrollData.Picture();
            return Shown{w->Caption(),
                         w->MenuSave.Enabled(),
                         w->MenuClose.Enabled(),
                         w->picScrollData.Enabled(),
                         QPoint(static_cast<int>(w->picScrollData.Left()),
                                static_cast<int>(w->picScrollData.Top())),
                         QSize(static_cast<int>(w->picScrollData.Width()),
                               static_cast<int>(w->picScrollData.Height())),
                         picture.isNull() ? 0 : picture.cacheKey()};
        });
    }
    bool load(const QString& path)
    {
        return gui([w = v, path] { return w->LoadFile(path); });
    }
    // The area under the menu bar as it is drawn.
    QImage area() const { return grab(base()); }
};

// GoogleTest finds this operator through the argument's namespace and prints both snapshots with
// it when a comparison fails; without it they would come out as raw bytes.
std::ostream& operator<<(std::ostream& out, const Window::Shown& s)
{
    return out << '"' << s.title.toStdString() << "\" save " << s.save << " close " << s.close
               << " picture enabled " << s.pictureEnabled << " at " << s.place.x() << ','
               << s.place.y() << " size " << s.size.width() << 'x' << s.size.height() << " picture "
               << s.picture;
}

TEST_F(Window, TheDesksViewerButtonOpensItModalAndEndClosesIt)
{
    Desk* desk = launcher::showTools();
    ASSERT_TRUE(seen(&desk->Command4));
    click(&desk->Command4);

    // The desk's button loads the window here instead of open(), so v has to be set by hand for
    // the helpers that work on it.
    v = static_cast<View*>(loaded("view"));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(onScreen(v));
    EXPECT_TRUE(gui([w = v] { return w->isModalShown(); }));
    EXPECT_EQ(title(), "Viewer");
    // The desk takes no clicks meanwhile.
    const QString tools = gui([=] { return desk->tl.Caption(); });
    click(&desk->Command6);
    EXPECT_EQ(gui([=] { return desk->tl.Caption(); }), tools);

    // No control box: a close request changes nothing.
    requestClose(v);
    EXPECT_TRUE(onScreen(v));

    clickMenu(v, {fileMenu, "end(&X)"});
    EXPECT_EQ(loaded("view"), nullptr);
    // The same click now changes the caption. That proves the unchanged caption earlier was due to
    // the modal window, not to a button that does nothing.
    click(&desk->Command6);
    EXPECT_NE(gui([=] { return desk->tl.Caption(); }), tools);
}

TEST_F(Window, ItOpensAtItsDesignWithItsMenusAsWritten)
{
    open();
    EXPECT_EQ(title(), "Viewer");
    EXPECT_EQ(gui([w = v] { return w->menuBar.area()->size(); }), QSize(272, 182));
    EXPECT_EQ(gui([w = v] { return QSizeF(w->menuBar.ScaleWidth(), w->menuBar.ScaleHeight()); }),
              QSizeF(272, 182));
    // A fixed single border with no control box: no size grip, no buttons.
    EXPECT_TRUE(gui([w = v] { return w->minimumSize() == w->maximumSize(); }));
    const Qt::WindowFlags flags = gui([w = v] { return w->windowFlags(); });
    // The four bits are tested as one mask, so a single one of them being set fails the check.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_EQ(gui([w = v] { return w->WindowState(); }), tk::WindowState::Normal);

    // No picture: the area fills the window in the workspace colour, and
    // the picture takes no pointer input.
    EXPECT_EQ(gui([w = v] { return w->picScrollBase.widget()->size(); }), QSize(272, 182));
    // In an area of 272 by 182 the last pixel is (271, 181), so the two samples cover both ends of
    // the diagonal.
    const QImage shot = area();
    EXPECT_EQ(shot.pixel(5, 5), workspace);
    EXPECT_EQ(shot.pixel(271, 181), workspace);
    EXPECT_FALSE(gui([w = v] { return w->picScrollData.Enabled(); }));
    EXPECT_FALSE(gui([w = v] { return w->Image1.Visible() || w->Image1.Enabled(); }));
    EXPECT_EQ(place(), QPoint(0, 0));

    struct Item {
        // A pointer to member lets one loop check the five menus on whichever window v points to.
        tk::Menu View::*menu;
        const char* caption;
        const char* shortcut;
        bool enabled;
    };
    const Item items[] = {
        {&View::MenuOpen, "open&O)", "Ctrl+N", true},
        {&View::MenuSave, "save(&S)", "Ctrl+S", false},
        {&View::MenuClose, "close(&C)", "Ctrl+W", false},
        {&View::MenuExit, "end(&X)", "Ctrl+Q", true},
        {&View::MenuCat, "cut(&T)", "Ctrl+X", false},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.caption);
        // Capturing item by reference relies on gui() having finished the lambda by the time it
        // returns the result.
        const auto [caption, shortcut, enabled] = gui([w = v, &item] {
            const tk::Menu& m = w->*item.menu;
            return std::tuple(m.Caption(),
                              m.action()->shortcut().toString(QKeySequence::PortableText),
                              m.Enabled());
        });
        EXPECT_EQ(caption, item.caption);
        EXPECT_EQ(shortcut, item.shortcut);
        EXPECT_EQ(enabled, item.enabled);
    }
    EXPECT_EQ(gui([w = v] {
                  QStringList captions;
                  for (QAction* a : w->menuBar.bar()->actions())
                      captions << a->text();
                  return captions;
              }),
              QStringList({"file(&F)", "editing(&E)"}));
    clickMenu(v, {fileMenu});
    EXPECT_EQ(popupCaptions(), QStringList({"open&O)", "save(&S)", "-", "close(&C)", "end(&X)"}));
    key(Qt::Key_Escape);
    // Alt+E reaches the second menu through the mnemonic that the & marks in "editing(&E)".
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(popupCaptions(), QStringList({"cut(&T)"}));
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupShown());

    // The state starts at zero.
    EXPECT_FALSE(read(&View::mblnDrag));
    EXPECT_EQ(read(&View::mlngDragX), 0);
    EXPECT_EQ(read(&View::mstrPath), "");
    EXPECT_EQ(read(&View::mstrFile), "");
    EXPECT_FALSE(gblnFollow);
}

TEST_F(Window, ThePictureOnTheCommandLineOpensWithTheWindow)
{
    const QString path = picture("sunset.bmp", QSize(100, 60));
    // This has to come before open(): the window takes the command line when it loads.
    gui([path] { tk::setCommandLine(path); });
    open();
    EXPECT_EQ(shown().title, "zivevidav - sunset");
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(closeEnabled());
    EXPECT_TRUE(gui([w = v] { return w->picScrollData.Enabled() && w->picScrollData.Visible(); }));
    EXPECT_EQ(read(&View::mstrFile), "sunset.bmp");
    EXPECT_EQ(read(&View::mstrPath), files.path());
    // A small picture sits at the top left, the workspace around it.
    EXPECT_EQ(place(), QPoint(0, 0));
    EXPECT_EQ(pictureSize(), QSize(100, 60));
    // 272 - 100 = 172 and 182 - 60 = 122. Positive limits mean that the picture is smaller than
    // the area.
    EXPECT_EQ(limits(), QPoint(172, 122));
    // The picture covers x from 0 to 99 and y from 0 to 59. So (99, 59) is its last pixel, while
    // (100, 30) and (50, 60) are the first ones past its right and lower edges.
    const QImage shot = area();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixelColor(50, 30), QColor(200, 40, 40));
    EXPECT_EQ(shot.pixelColor(99, 59), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixel(100, 30), workspace);
    EXPECT_EQ(shot.pixel(50, 60), workspace);

    // Opened again, it starts afresh and loads the command line's file
    // again.
    keyTo(v, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(title(), "zivevidav");
    quit();
    open();
    EXPECT_EQ(title(), "zivevidav - sunset");
}

TEST_F(Window, TheCommandLineIsTakenWholeAndAMissingFileOpensEmptyAndSilently)
{
    // The name has a space, Japanese characters and a second dot; the title must keep all of them
    // and lose just the final ".bmp".
    const QString spaced = picture("my pic 写真.v1.bmp", QSize(30, 20));
    struct Case {
        QString commandLine;
        QString title;
    };
    const Case cases[] = {
        {spaced, "zivevidav - my pic 写真.v1"},
        {files.filePath("missing.bmp"), "Viewer"},
        // Nothing is trimmed or unquoted.
        {'"' + spaced + '"', "Viewer"},
        {' ' + spaced, "Viewer"},
        {files.path(), "Viewer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        gui([text = c.commandLine] { tk::setCommandLine(text); });
        open();
        EXPECT_EQ(title(), c.title);
        EXPECT_FALSE(boxShown());
        // Save is enabled exactly when a picture was loaded, which in this table is when the title
        // is no longer "Viewer".
        EXPECT_EQ(saveEnabled(), c.title != "Viewer");
        quit();
    }
}

// CaptionName is called without loading anything, so the paths need no files behind them. The file
// name is what follows the last slash. The title drops the part from the file name's last dot:
// "/pic/a.tar.gz" gives "a.tar", but "/pic.d/file" keeps "file", as its dot belongs to the folder.
// For "/pic/.bmp" nothing is left after the dash.
TEST_F(Window, TheTitleAndFolderComeFromThePath)
{
    open();
    // A path with no slash gets the current folder, while "/a.bmp" gets an empty one, since
    // nothing stands before its slash.
    const QString here = QDir::currentPath();
    struct Case {
        const char* path;
        QString file;
        QString folder;
        QString title;
    };
    const Case cases[] = {
        {"/pic/a.b.bmp", "a.b.bmp", "/pic", "zivevidav - a.b"},
        {"/a.bmp", "a.bmp", "", "zivevidav - a"},
        {"a.bmp", "a.bmp", here, "zivevidav - a"},
        {"/pic/noext", "noext", "/pic", "zivevidav - noext"},
        {"/pic/.bmp", ".bmp", "/pic", "zivevidav - "},
        {"/pic.d/file", "file", "/pic.d", "zivevidav - file"},
        {"/pic/a.tar.gz", "a.tar.gz", "/pic", "zivevidav - a.tar"},
        {"/写真/夏 の.jpeg", "夏 の.jpeg", "/写真", "zivevidav - 夏 の"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        act([w = v, path = QString::fromUtf8(c.path)] { w->CaptionName(path); });
        EXPECT_EQ(read(&View::mstrFile), c.file);
        EXPECT_EQ(read(&View::mstrPath), c.folder);
        EXPECT_EQ(title(), c.title);
    }
}

TEST_F(Window, SidesUpToSixteenThousandPixelsLoadAndLargerOnesChangeNothing)
{
    // One side is at the limit or one pixel over it and the other is 1, so width and height are
    // checked separately and the files stay small.
    const QString wide = pilPicture("wide.bmp", QSize(16000, 1));
    const QString tall = pilPicture("tall.bmp", QSize(1, 16000));
    const QString tooWide = pilPicture("toowide.bmp", QSize(16001, 1));
    const QString tooTall = pilPicture("tootall.bmp", QSize(1, 16001));
    open();
    EXPECT_TRUE(load(wide));
    EXPECT_EQ(pictureSize(), QSize(16000, 1));
    // 272 - 16000 = -15728 is how far left the picture must go to bring its right edge to the
    // area's; 182 - 1 = 181 is the room left below it.
    EXPECT_EQ(limits(), QPoint(272 - 16000, 181));
    EXPECT_TRUE(load(tall));
    EXPECT_EQ(pictureSize(), QSize(1, 16000));
    EXPECT_EQ(limits(), QPoint(271, 182 - 16000));
    EXPECT_EQ(title(), "zivevidav - tall");

    // Moved off its corner, then the larger ones are refused.
    keyTo(v, Qt::Key_Up);
    keyTo(v, Qt::Key_Up);
    const Shown before = shown();
    // Two presses of Up at 20 pixels each. A place away from the corner makes it visible if a
    // refused file were to reset it.
    EXPECT_EQ(before.place, QPoint(0, -40));
    for (const QString& path : {tooWide, tooTall}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(load(path));
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(read(&View::mstrFile), "tall.bmp");
        EXPECT_FALSE(boxShown());
    }
}

TEST_F(Window, AHugePictureIsHeldAsDecodedAndShownWhereverItIsPanned)
{
    const QString path = pilPicture("huge.bmp", QSize(16000, 16000));
    gui([path] { tk::setCommandLine(path); });
    open();
    ASSERT_EQ(title(), "zivevidav - huge");
    EXPECT_EQ(pictureSize(), QSize(16000, 16000));
    EXPECT_EQ(limits(), QPoint(272 - 16000, 182 - 16000));
    // A 24-bit bitmap is read at its 24 bits a pixel, and that is what is
    // kept.
    EXPECT_EQ(gui([w = v] { return w->picScrollData.Picture().format(); }), QImage::Format_BGR888);
    // A picture here as well would mean that the image is held in a second control.
    EXPECT_TRUE(gui([w = v] { return w->Image1.Picture().isNull(); }));
    EXPECT_EQ(area().pixelColor(100, 100), QColor(200, 40, 40));

    // Dragged as far as it goes: its bottom-right corner, with the blue
    // block, is at the area's.
    const QPoint grip(100, 100);
    // The press goes to the picture, the move and release to the area behind it. With the picture
    // at (0, 0) the grip has the same coordinates in both.
    press(data(), Qt::LeftButton, grip);
    // 20000 pixels is more than the 15728 across and 15818 down that the limits allow, so the
    // place must stop at the limits.
    move(base(), grip - QPoint(20000, 20000));
    release(base(), Qt::LeftButton, grip - QPoint(20000, 20000));
    EXPECT_EQ(place(), QPoint(272 - 16000, 182 - 16000));
    const QImage shot = area();
    // The blue block takes up the last ten pixels each way: (262, 172) is still inside it and
    // (261, 171) is just outside.
    EXPECT_EQ(shot.pixelColor(271, 181), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(262, 172), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(261, 171), QColor(200, 40, 40));
    // The left and up arrows bring more of the right and lower parts into
    // view: none is left. The right arrow shows more of the left part.
    keyTo(v, Qt::Key_Left);
    keyTo(v, Qt::Key_Up);
    EXPECT_EQ(place(), QPoint(272 - 16000, 182 - 16000));
    keyTo(v, Qt::Key_Right);
    EXPECT_EQ(place(), QPoint(292 - 16000, 182 - 16000));
    // The area's last column now shows the picture's column 271 + 15708 = 15979, left of the blue
    // block, which starts at 15990.
    EXPECT_EQ(area().pixelColor(271, 181), QColor(200, 40, 40));
}

TEST_F(Window, AWidePictureOverflowsOnlyAcross)
{
    gui([path = picture("band.bmp", QSize(500, 100))] { tk::setCommandLine(path); });
    open();
    // 272 - 500 = -228, so the picture can move sideways; 182 - 100 = 82 is positive, so the rows
    // from y = 100 on show the workspace.
    EXPECT_EQ(limits(), QPoint(-228, 82));
    EXPECT_EQ(area().pixelColor(271, 50), QColor(200, 40, 40));
    EXPECT_EQ(area().pixel(100, 100), workspace);
}

TEST_F(Window, CloseClearsThePictureAndKeepsItsPlaceAndName)
{
    gui([path = picture("page.bmp", QSize(500, 500))] { tk::setCommandLine(path); });
    open();
    keyTo(v, Qt::Key_Left);
    keyTo(v, Qt::Key_Up);
    const Shown before = shown();
    // The test stops here if the picture has not moved: at (0, 0) a place that was kept would look
    // the same as one that was reset.
    ASSERT_EQ(before.place, QPoint(-20, -20));

    keyTo(v, Qt::Key_W, Qt::ControlModifier);
    const Shown after = shown();
    EXPECT_EQ(after.title, "zivevidav");
    EXPECT_FALSE(after.save);
    EXPECT_FALSE(after.close);
    EXPECT_FALSE(after.pictureEnabled);
    EXPECT_EQ(after.picture, 0);
    EXPECT_EQ(after.place, before.place);
    EXPECT_EQ(after.size, before.size);
    // The limits still come from the 500 by 500 size, which closing leaves as it was: 272 - 500
    // and 182 - 500.
    EXPECT_EQ(limits(), QPoint(-228, -318));
    EXPECT_EQ(read(&View::mstrFile), "page.bmp");
    EXPECT_EQ(read(&View::mstrPath), files.path());
    const QImage shot = area();
    EXPECT_EQ(shot.pixel(10, 10), workspace);
    EXPECT_EQ(shot.pixel(200, 150), workspace);

    // A press where the picture was starts no drag; Ctrl+W and Ctrl+S are
    // dead now.
    press(data(), Qt::LeftButton, QPoint(100, 100));
    EXPECT_FALSE(read(&View::mblnDrag));
    release(data(), Qt::LeftButton, QPoint(100, 100));
    keyTo(v, Qt::Key_W, Qt::ControlModifier);
    keyTo(v, Qt::Key_S, Qt::ControlModifier);
    // The whole snapshot is compared, so a second close that altered the title or the place would
    // show as well.
    EXPECT_EQ(shown(), after);
    EXPECT_FALSE(boxShown());
}

TEST_F(Window, DamagedAndHostilePicturesChangeNothingAndNeverCrash)
{
    const QString good = picture("good.bmp", QSize(40, 30));
    gui([good] { tk::setCommandLine(good); });
    open();
    const Shown before = shown();

    // Writes one case and returns its path. The QFile closes when it goes out of scope, so the
    // bytes are in the file before load() opens it.
    auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // A bitmap header: file header, then an info header claiming a size.
    auto header = [](qint32 width, qint32 height, quint16 bits, quint32 compression) {
        // 54 bytes are the 14 of a bitmap's file header and the 40 of its info header. The zero
        // fill covers the fields not set below.
        QByteArray b(54, '\0');
        // Bitmap fields are little-endian: 16001 is 0x3E81 and is stored as 81 3E 00 00.
        auto put32 = [&b](int at, quint32 value) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<char>(value >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, 60);
        put32(10, 54);
        put32(14, 40);
        // The cast keeps the bit pattern, so a width of -5 is stored as FB FF FF FF and still
        // reads as negative.
        put32(18, static_cast<quint32>(width));
        put32(22, static_cast<quint32>(height));
        b[26] = 1;
        // The bit count is a 16-bit field. Its low byte is enough for the 8 and 24 used here, and
        // the high byte stays zero.
        b[28] = static_cast<char>(bits);
        put32(30, compression);
        // These six bytes bring the file to the 60 that its header states, far fewer than 16000 by
        // 16000 pixels need.
        return b + QByteArray(6, '\xff');
    };
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The header-only and cut cases are beginnings of a file that does load, so the missing bytes
    // are what gets them refused.
    const QByteArray goodBytes = source.readAll();
    const QString cases[] = {
        write("empty.bmp", {}),
        write("text.bmp", "this is no picture\n"),
        write("vast-claim.bmp", header(100000, 100000, 24, 0)),
        write("wide-claim.bmp", header(16001, 1, 24, 0)),
        write("negative.bmp", header(-5, 7, 24, 0)),
        write("header-only.bmp", goodBytes.left(54)),
        write("garbage.png", "\x89PNG\r\n\x1a\n" + QByteArray(200, '\x7f')),
        // Cut short, and headers claiming the largest size with nothing
        // after them.
        write("cut.bmp", goodBytes.left(goodBytes.size() / 2)),
        write("huge-claim.bmp", header(16000, 16000, 24, 0)),
        write("rle-claim.bmp", header(16000, 16000, 8, 1)),
        files.path(),
        files.filePath("nothing-here.bmp"),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(load(path));
        // The snapshot from before the loop is never taken anew, so a change left behind by one
        // case also fails the later ones.
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(read(&View::mstrFile), "good.bmp");
    }
}

TEST_F(Window, ArrowsWithNoPictureLeaveItsPlaceAtTheCorner)
{
    open();
    // Key_A is there as a key that is no arrow.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_A})
        keyTo(v, key);
    EXPECT_EQ(place(), QPoint(0, 0));
}

} // namespace
