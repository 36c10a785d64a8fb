#include "tests/driver/drops.h"
#include "tests/driver/queued.h"
#include "toolkit/msgbox.h"
#include "viewer.h"

using namespace driver;
using namespace viewer;

namespace {

class Drops : public ViewerTest {
public:
    // The pointer moves over the area, off the picture, with no button.
    void nudge(QPoint at = QPoint(250, 170)) { move(base(), at, Qt::NoButton); }
};

TEST_F(Drops, ADropWaitsForAMoveAndLoadsItsFirstFileOnly)
{
    const QString a = picture("a.bmp", QSize(30, 20));
    const QString b = picture("b.bmp", QSize(40, 20));
    const QString c = picture("c.bmp", QSize(50, 20));
    open();
    EXPECT_TRUE(dropFiles(base(), {a, b, c}));
    EXPECT_EQ(title(), "Viewer");
    advance(1000);
    EXPECT_EQ(title(), "Viewer");
    nudge();
    EXPECT_EQ(title(), "zivevidav - a");
    EXPECT_EQ(pictureSize(), QSize(30, 20));
    EXPECT_TRUE(saveEnabled());
    // The others went with the drop.
    nudge();
    EXPECT_EQ(title(), "zivevidav - a");
    EXPECT_FALSE(boxShown());
}

TEST_F(Drops, EachMoveTakesOneDropInTheOrderTheyCame)
{
    const QString a = picture("a.bmp", QSize(300, 200));
    const QString b = picture("b.bmp", QSize(40, 20));
    open();
    EXPECT_TRUE(dropFiles(base(), {a}));
    EXPECT_TRUE(dropFiles(data(), {b}));
    nudge();
    EXPECT_EQ(title(), "zivevidav - a");
    // A move over the picture checks too, while no drag is under way.
    move(data(), QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(title(), "zivevidav - b");
    nudge();
    EXPECT_EQ(title(), "zivevidav - b");
}

TEST_F(Drops, ADropWaitsWhileThePictureIsDragged)
{
    const QString big = picture("big.bmp", QSize(600, 400));
    const QString small = picture("small.bmp", QSize(20, 20));
    gui([big] { tk::setCommandLine(big); });
    open();
    press(data(), Qt::LeftButton, QPoint(100, 100));
    EXPECT_TRUE(dropFiles(base(), {small}));
    move(base(), QPoint(90, 100));
    move(base(), QPoint(80, 100));
    EXPECT_EQ(title(), "zivevidav - big");
    EXPECT_EQ(place(), QPoint(-20, 0));
    release(base(), Qt::LeftButton, QPoint(80, 100));
    move(data(), QPoint(50, 50), Qt::NoButton);
    EXPECT_EQ(title(), "zivevidav - small");
    EXPECT_EQ(place(), QPoint(0, 0));
}

TEST_F(Drops, WhatCannotBeShownChangesNothingAndSaysNothing)
{
    const QString good = picture("good.bmp", QSize(30, 20));
    gui([good] { tk::setCommandLine(good); });
    open();
    const QString text = files.filePath("notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture here\n");
    }
    const QList<QUrl> drops[] = {
        {QUrl::fromLocalFile(text)},
        {QUrl::fromLocalFile(files.path())},
        {QUrl::fromLocalFile(files.filePath("gone.bmp"))},
        // A picture somewhere else: not a local file, so nothing is read.
        {QUrl("https://example.com/a.bmp"), QUrl::fromLocalFile(good)},
        {QUrl("file://otherhost/tmp/a.bmp")},
    };
    for (const QList<QUrl>& urls : drops) {
        SCOPED_TRACE(urls.front().toString().toStdString());
        EXPECT_TRUE(dropUrls(base(), urls));
        nudge();
        EXPECT_EQ(title(), "zivevidav - good");
        EXPECT_EQ(read(&View::mstrFile), "good.bmp");
        EXPECT_FALSE(boxShown());
    }
}

TEST_F(Drops, AVeryLongPathIsTakenWhole)
{
    // Nine folders of 250 characters: a path far over 2048 characters.
    QString folder = files.path();
    for (int i = 0; i < 9; ++i)
        folder += u'/' + QString(250, QChar(u'a' + i));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString path = folder + QStringLiteral("/deep.bmp");
    ASSERT_GT(path.size(), 2200);
    ASSERT_TRUE(QFile::rename(picture("deep.bmp", QSize(30, 20)), path));
    // One that would be cut at 2048 characters names another file.
    const QString cut = path.left(2048);
    ASSERT_TRUE(QDir().mkpath(cut.section(u'/', 0, -2)));
    QFile::copy(picture("cut.bmp", QSize(40, 20)), cut);
    open();
    EXPECT_TRUE(dropFiles(base(), {path}));
    nudge();
    EXPECT_EQ(title(), "zivevidav - deep");
    EXPECT_EQ(read(&View::mstrPath), folder);
    EXPECT_EQ(pictureSize(), QSize(30, 20));
}

TEST_F(Drops, DropsAreRefusedWhileAMessageBoxIsOpen)
{
    const QString a = picture("a.bmp", QSize(30, 20));
    open();
    act([] { tk::MsgBox("busy"); });
    ASSERT_TRUE(boxShown());
    EXPECT_FALSE(dropFiles(base(), {a}));
    answer(QMessageBox::Ok);
    nudge();
    EXPECT_EQ(title(), "Viewer");
    // Once the box is gone, drops come in again.
    EXPECT_TRUE(dropFiles(base(), {a}));
    nudge();
    EXPECT_EQ(title(), "zivevidav - a");
}

TEST_F(Drops, UnloadingDiscardsTheDropsThatWait)
{
    const QString a = picture("a.bmp", QSize(30, 20));
    open();
    EXPECT_TRUE(dropFiles(base(), {a}));
    quit();
    open();
    nudge();
    EXPECT_EQ(title(), "Viewer");
}

TEST_F(Drops, ExitRunInsideTheChecksYieldLeavesNoWindow)
{
    const QString a = picture("a.bmp", QSize(30, 20));
    open();
    EXPECT_TRUE(dropFiles(base(), {a}));
    QWidget* area = base();
    // The move's check yields, and the Ctrl+Q queued behind it runs there;
    // the check then stops, and nothing loads the window again.
    queued({moveInput(area, QPoint(250, 170), Qt::NoButton),
            keyInput(area, Qt::Key_Q, Qt::ControlModifier)});
    EXPECT_EQ(loaded("view"), nullptr);
    advance(10);
    EXPECT_EQ(loaded("view"), nullptr);
    // Its unload step ran.
    EXPECT_TRUE(settingsText().contains("Left=110"));
}

TEST_F(Drops, AStreamOfMovesNestsNoChecksAndTheDropsStillComeInOrder)
{
    const QString a = picture("a.bmp", QSize(30, 20));
    const QString b = picture("b.bmp", QSize(40, 20));
    const QString c = picture("c.bmp", QSize(50, 20));
    open();
    for (const QString& path : {a, b, c})
        EXPECT_TRUE(dropFiles(base(), {path}));
    QWidget* area = base();
    std::vector<std::function<void()>> moves;
    for (int i = 0; i < 10000; ++i)
        moves.push_back(moveInput(area, QPoint(10 + i % 200, 150), Qt::NoButton));
    queued(std::move(moves));
    // The first check took every other move inside its yield; those
    // skipped their own checks.
    EXPECT_EQ(title(), "zivevidav - a");
    nudge();
    EXPECT_EQ(title(), "zivevidav - b");
    nudge();
    EXPECT_EQ(title(), "zivevidav - c");
}

} // namespace
