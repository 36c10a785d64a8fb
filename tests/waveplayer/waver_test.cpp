// The wave player as a user meets it, in a file system of the program's own
// (volumes are small tmpfs mounts under /media), on an X server of its own
// and with a sound server of its own whose sink the tests hear.

#include "privateroot.h"
#include "shell/desk.h"
#include "tests/driver/driver.h"
#include "tests/driver/lists.h"
#include "tests/driver/mounts.h"
#include "tests/driver/soundserver.h"
#include "tests/driver/xserver.h"
#include "tests/shell/launcher.h"
#include "toolkit/platform/sound.h"
#include "waveplayer/waver.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <X11/keysym.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace driver;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace driver {
int runTests(int argc, char** argv);
}

namespace {

std::string setupError;

const QString notReady = QStringLiteral("デバイスの準備ができていません。");
const std::string stick = "/media/usb stick";
const std::string zip = "/media/zip";

void touch(const std::string& path, const std::string& content = "text\n")
{
    std::ofstream(path, std::ios::binary) << content;
}

// A small volume under /media, and its going away: unmounted and its
// mount point removed.
void mountVolume(const std::string& path)
{
    fs::create_directories(path);
    mountTmpfs(QString::fromStdString(path), 256);
}

void removeVolume(const std::string& path)
{
    unmount(QString::fromStdString(path));
    fs::remove(path);
}

bool isMountPoint(const std::string& path)
{
    struct stat here;
    struct stat above;
    return ::stat(path.c_str(), &here) == 0 &&
           ::stat(fs::path(path).parent_path().c_str(), &above) == 0 && here.st_dev != above.st_dev;
}

class Player : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ASSERT_TRUE(setupError.empty()) << setupError;
        // The folder the program starts in.
        fs::create_directories(home + "/alpha/inner");
        fs::create_directories(home + "/Beta");
        fs::create_directories(home + "/.hidden");
        fs::create_directories(home + "/x.wav");
        tone(home, "a.wav", 440);
        tone(home, "B.WAV", 660);
        tone(home, "音.wav", 550);
        tone(home + "/alpha", "in alpha.wav", 330);
        tone(home, ".d.wav", 440);
        touch(home + "/c.txt");
        ::mkfifo((home + "/fifo.wav").c_str(), 0600);
        fs::create_symlink(home + "/a.wav", home + "/link.wav");
        fs::create_symlink(home + "/gone.wav", home + "/broken.wav");
        fs::create_symlink(home + "/alpha", home + "/to alpha");
        mountVolume(stick);
        mountVolume(zip);
        tone(stick, "v.wav", 880);
        tone(zip, "z.wav", 770);
        ASSERT_EQ(::chdir(home.c_str()), 0);
    }

    void TearDown() override
    {
        UserTest::TearDown();
        ::chdir("/");
        for (const std::string& volume : {stick, zip}) {
            if (isMountPoint(volume))
                removeVolume(volume);
        }
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    // A 0.3-second tone (or another length) made by sox.
    static std::string tone(const std::string& folder, const std::string& name, double hertz,
                            double seconds = 0.3)
    {
        const std::string path = makeTone(folder, name, "-b 16 -c 2 -r 44100", seconds, hertz);
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }

    // The desk, then call button, Tools and "Razor". The desk's start-up
    // sound is let play out first, so that only the player's sounds are
    // heard.
    void openPlayer()
    {
        const size_t beforeDesk = sound::mark();
        desk = launcher::showTools();
        sound::listen(beforeDesk, 2000ms);
        ASSERT_TRUE(seen(&desk->Command5));
        click(&desk->Command5);
        player = static_cast<Waver*>(loaded("waver"));
        ASSERT_NE(player, nullptr);
    }

    QString path()
    {
        return gui([this] { return player->Dir1.Path(); });
    }
    QString lastPlayed()
    {
        return gui([] {
            const QStringList& log = tk::sndPlaySoundLog();
            return log.isEmpty() ? QString() : log.last();
        });
    }
    // Clicks a file and hears what it played.
    Heard clickAndHear(const QString& file)
    {
        const size_t from = sound::mark();
        clickRow(&player->File1, file);
        return sound::listen(from, 1000ms);
    }
    // A row's middle on the screen.
    QPoint rowOnScreen(const tk::Control* list, const QString& text)
    {
        return gui([list, text] {
            auto* view = static_cast<QListWidget*>(list->widget());
            QListWidgetItem* item = view->findItems(text, Qt::MatchExactly).value(0);
            return item ? view->viewport()->mapToGlobal(view->visualItemRect(item).center())
                        : QPoint();
        });
    }

    const std::string home = "/tmp/sounds";
    Desk* desk = nullptr;
    Waver* player = nullptr;
};

TEST_F(Player, TheDesksRazorButtonOpensItModalInTheCentreOfTheScreen)
{
    openPlayer();
    EXPECT_TRUE(onScreen(player));
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), player);
    EXPECT_EQ(gui([this] { return player->Caption(); }), "Razor");
    EXPECT_EQ(gui([this] { return player->geometry(); }), QRect(428, 286, 168, 195));
    const Qt::WindowFlags flags = gui([this] { return player->windowFlags(); });
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(gui([this] { return player->minimumSize(); }), QSize(168, 195));
    EXPECT_EQ(gui([this] { return player->maximumSize(); }), QSize(168, 195));
    EXPECT_EQ(grab(player).pixel(2, 100),
              gui([] { return tk::toQColor(tk::ScrollBarColor).rgb(); }));
    // The desk takes no click meanwhile.
    const QString calls = gui([this] { return desk->calls.Caption(); });
    click(&desk->Command8);
    EXPECT_EQ(gui([this] { return desk->calls.Caption(); }), calls);
}

TEST_F(Player, TheListsStandWhereTheLayoutPutsThemInWhiteWithBlackText)
{
    openPlayer();
    struct Row {
        const tk::Control* control;
        QRect pixels;
    };
    const Row layout[] = {
        {&player->Drive1, {13, 8, 145, 20}},
        {&player->Dir1, {13, 34, 145, 76}},
        {&player->File1, {8, 120, 155, 54}},
        {&player->Command1, {8, 176, 153, 17}},
    };
    for (const Row& row : layout)
        EXPECT_EQ(gui([&] { return row.control->widget()->geometry(); }), row.pixels);
    for (const tk::Control* list : {static_cast<const tk::Control*>(&player->Dir1),
                                    static_cast<const tk::Control*>(&player->File1)}) {
        const QPalette palette = gui([list] { return list->widget()->palette(); });
        EXPECT_EQ(palette.color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(palette.color(QPalette::Text), QColor(Qt::black));
    }
    EXPECT_EQ(gui([this] { return player->Command1.Caption(); }), "end");
}

TEST_F(Player, AtLoadAllThreeShowTheCurrentFolder)
{
    openPlayer();
    EXPECT_EQ(highlighted(&player->Drive1), "/");
    EXPECT_EQ(path(), QString::fromStdString(home));
    EXPECT_EQ(rows(&player->Dir1),
              QStringList({"/", "tmp", "sounds", "alpha", "Beta", "to alpha", "x.wav"}));
    EXPECT_EQ(highlighted(&player->Dir1), "sounds");
    EXPECT_EQ(rows(&player->File1), QStringList({"a.wav", "B.WAV", "link.wav", "音.wav"}));
    EXPECT_EQ(highlighted(&player->File1), "");
}

TEST_F(Player, TheDriveListShowsTheRootThenTheMountedVolumes)
{
    openPlayer();
    EXPECT_EQ(rows(&player->Drive1),
              QStringList({"/", QString::fromStdString(stick), QString::fromStdString(zip)}));
}

TEST_F(Player, StartedOnAVolumeTheDriveListShowsThatVolume)
{
    fs::create_directories(zip + "/deep/er");
    ASSERT_EQ(::chdir((zip + "/deep/er").c_str()), 0);
    openPlayer();
    EXPECT_EQ(highlighted(&player->Drive1), QString::fromStdString(zip));
    EXPECT_EQ(path(), QString::fromStdString(zip + "/deep/er"));
}

TEST_F(Player, ADriveChosenShowsItsRootAndItsWaveFiles)
{
    openPlayer();
    choose(&player->Drive1, QString::fromStdString(stick));
    EXPECT_EQ(path(), QString::fromStdString(stick));
    EXPECT_EQ(rows(&player->Dir1), QStringList({"/", "media", "usb stick"}));
    EXPECT_EQ(rows(&player->File1), QStringList({"v.wav"}));
    choose(&player->Drive1, "/");
    EXPECT_EQ(path(), "/");
    EXPECT_FALSE(boxShown());
}

TEST_F(Player, IntoAFolderByDoubleClickAndBackUp)
{
    openPlayer();
    doubleClickRow(&player->Dir1, "alpha");
    EXPECT_EQ(path(), QString::fromStdString(home + "/alpha"));
    EXPECT_EQ(rows(&player->Dir1), QStringList({"/", "tmp", "sounds", "alpha", "inner"}));
    EXPECT_EQ(rows(&player->File1), QStringList({"in alpha.wav"}));
    // A single click only moves the highlight.
    clickRow(&player->Dir1, "inner");
    EXPECT_EQ(path(), QString::fromStdString(home + "/alpha"));
    doubleClickRow(&player->Dir1, "sounds");
    EXPECT_EQ(path(), QString::fromStdString(home));
    EXPECT_EQ(rows(&player->File1), QStringList({"a.wav", "B.WAV", "link.wav", "音.wav"}));
    doubleClickRow(&player->Dir1, "/");
    EXPECT_EQ(path(), "/");
    // The root's folders, links to folders among them, as the file system has them.
    QStringList top;
    for (const fs::directory_entry& entry : fs::directory_iterator("/")) {
        const std::string name = entry.path().filename();
        if (entry.is_directory() && name[0] != '.')
            top << QString::fromStdString(name);
    }
    top.sort(Qt::CaseInsensitive);
    top.prepend("/");
    EXPECT_EQ(rows(&player->Dir1), top);
    EXPECT_TRUE(top.contains("media") && top.contains("usr") && top.contains("tmp"));
    // Through a link to a folder, and into a folder that is gone.
    doubleClickRow(&player->Dir1, "tmp");
    doubleClickRow(&player->Dir1, "sounds");
    doubleClickRow(&player->Dir1, "to alpha");
    EXPECT_EQ(path(), QString::fromStdString(home + "/to alpha"));
    EXPECT_EQ(rows(&player->File1), QStringList({"in alpha.wav"}));
    fs::remove_all(home + "/alpha/inner");
    doubleClickRow(&player->Dir1, "inner");
    EXPECT_EQ(path(), QString::fromStdString(home + "/to alpha"));
}

struct Join {
    const char* name;
    const char* folder; // where the file lies
    const char* file;
    const char* fullName;
};

void PrintTo(const Join& join, std::ostream* os)
{
    *os << join.name;
}

class Joins : public Player, public ::testing::WithParamInterface<Join> {};

// The folder and the name join with one "/": the root already ends with one.
TEST_P(Joins, AClickPlaysTheFileUnderItsFullName)
{
    const Join& join = GetParam();
    fs::create_directories(join.folder);
    tone(join.folder, join.file, 500);
    ASSERT_EQ(::chdir(join.folder), 0);
    openPlayer();
    ASSERT_EQ(path(), join.folder);
    const Heard heard = clickAndHear(join.file);
    EXPECT_EQ(lastPlayed(), join.fullName);
    EXPECT_NEAR(heard.seconds(), 0.3, 0.020);
    EXPECT_NEAR(heard.pitch(), 500, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Waver, Joins,
    ::testing::Values(Join{"the_root", "/", "root.wav", "/root.wav"},
                      Join{"a_three_letter_folder", "/ab", "a.wav", "/ab/a.wav"},
                      Join{"a_volumes_root", "/media/usb stick", "s.wav", "/media/usb stick/s.wav"},
                      Join{"a_folder_in_a_volume", "/media/zip/in", "z.wav",
                           "/media/zip/in/z.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, AClickPlaysTheFileToItsEndAndTheArrowKeysPlayTheNextOne)
{
    openPlayer();
    const qsizetype played = gui([] { return tk::sndPlaySoundLog().size(); });
    Heard heard = clickAndHear("a.wav");
    EXPECT_NEAR(heard.pitch(), 440, 4.4);
    EXPECT_NEAR(heard.seconds(), 0.3, 0.020);
    EXPECT_EQ(highlighted(&player->File1), "a.wav");

    size_t from = sound::mark();
    key(Qt::Key_Down);
    heard = sound::listen(from, 1000ms);
    EXPECT_EQ(highlighted(&player->File1), "B.WAV");
    EXPECT_NEAR(heard.pitch(), 660, 6.6);
    from = sound::mark();
    key(Qt::Key_Up);
    EXPECT_NEAR(sound::listen(from, 1000ms).pitch(), 440, 4.4);
    // The same file again.
    EXPECT_NEAR(clickAndHear("a.wav").pitch(), 440, 4.4);
    EXPECT_EQ(gui([] { return tk::sndPlaySoundLog().size(); }), played + 4);
}

TEST_F(Player, NamesInAnyScriptAndLinksPlay)
{
    openPlayer();
    EXPECT_NEAR(clickAndHear("音.wav").pitch(), 550, 5.5);
    EXPECT_EQ(lastPlayed(), QString::fromStdString(home + "/音.wav"));
    EXPECT_NEAR(clickAndHear("link.wav").pitch(), 440, 4.4);
}

TEST_F(Player, AFileGoneSinceTheListingPlaysNothing)
{
    openPlayer();
    fs::remove(home + "/B.WAV");
    EXPECT_TRUE(clickAndHear("B.WAV").empty());
    EXPECT_EQ(gui([this] { return player->File1.MousePointer(); }), tk::MousePointer::Default);
    EXPECT_TRUE(onScreen(player));
}

TEST_F(Player, NamesThatAreNotUtf8AreListedAndBreakNothing)
{
    touch(home + "/\xff\xfe.wav", "RIFF");
    fs::create_directories(home + "/\xff folder");
    openPlayer();
    EXPECT_EQ(rows(&player->File1).size(), 5);
    const QString odd = rows(&player->File1).filter(QStringLiteral("\uFFFD")).value(0);
    ASSERT_FALSE(odd.isEmpty());
    EXPECT_TRUE(clickAndHear(odd).empty());
    const QString folder = rows(&player->Dir1).filter(QStringLiteral("\uFFFD")).value(0);
    ASSERT_FALSE(folder.isEmpty());
    doubleClickRow(&player->Dir1, folder);
    EXPECT_TRUE(onScreen(player));
}

// The busy pointer is on the screen while the sound plays, though the
// program's thread is held all that time; the default one comes back after.
TEST_F(Player, ThePointerOverTheFileListIsBusyWhileTheSoundPlays)
{
    // What the busy pointer looks like here, from a window that shows it.
    x11::movePointer({1000, 10});
    const QImage root = x11::pointerImage();
    QWidget* sample = gui([] {
        auto* w = new QWidget(nullptr, Qt::FramelessWindowHint);
        w->setGeometry(900, 650, 60, 60);
        w->setCursor(Qt::WaitCursor);
        w->show();
        return w;
    });
    x11::movePointer({930, 680});
    QImage busy;
    ASSERT_TRUE(x11::waitUntil([&] {
        busy = x11::pointerImage();
        return busy != root;
    }));
    gui([sample] { delete sample; });

    tone(home, "long.wav", 440, 1.0);
    openPlayer();
    ASSERT_TRUE(rows(&player->File1).contains("long.wav"));
    const QPoint file = rowOnScreen(&player->File1, "long.wav");
    x11::movePointer(file);
    QImage normal;
    ASSERT_TRUE(x11::waitUntil([&] {
        normal = x11::pointerImage();
        return normal != busy;
    }));

    const size_t from = sound::mark();
    x11::clickAt(file);
    ASSERT_TRUE(sound::waitForSound(from, 2000ms));
    // What the sink had played before each look at the pointer.
    size_t playedBeforeBusy = 0;
    EXPECT_TRUE(x11::waitUntil(
        [&] {
            playedBeforeBusy = sound::mark();
            return x11::pointerImage() == busy;
        },
        500ms))
        << "no busy pointer while the sound plays";
    ASSERT_TRUE(x11::waitUntil([&] { return x11::pointerImage() == normal; }, 3000ms));
    const auto back = SteadyClock::now();
    const Heard heard = sound::listen(from, 1000ms);
    EXPECT_NEAR(heard.seconds(), 1.0, 0.020);
    // Busy while it played: seen before the sink had played it all.
    EXPECT_LT(playedBeforeBusy, heard.over());
    // Busy to the end: not back before the sound had played (less the
    // sink's block of about 23 ms), by the sink's clock.
    EXPECT_GT(back - heard.start, 1000ms - 30ms);
    EXPECT_EQ(gui([this] { return player->File1.MousePointer(); }), tk::MousePointer::Default);
}

TEST_F(Player, EndClickedDuringASoundClosesTheWindowAfterIt)
{
    tone(home, "long.wav", 440, 1.0);
    openPlayer();
    const QPoint file = rowOnScreen(&player->File1, "long.wav");
    const QPoint end = gui([this] {
        QWidget* button = player->Command1.widget();
        return button->mapToGlobal(button->rect().center());
    });
    const size_t from = sound::mark();
    x11::clickAt(file);
    ASSERT_TRUE(sound::waitForSound(from, 2000ms));
    const size_t playedBeforeClick = sound::mark();
    x11::clickAt(end);
    const Heard heard = sound::listen(from, 2000ms);
    // The click came while it played.
    EXPECT_LT(playedBeforeClick, heard.over());
    // All of the sound, then the window closes.
    EXPECT_NEAR(heard.seconds(), 1.0, 0.020);
    EXPECT_TRUE(x11::waitUntil([] { return loaded("waver") == nullptr; }));
    EXPECT_FALSE(ended());
}

// The tones heard one after another, in order: each 50-ms stretch of the
// sound counts for the loudest of the candidates, and a tone held over
// several stretches counts once.
std::vector<int> tonesInOrder(const Heard& heard, std::initializer_list<int> candidates)
{
    const size_t stretch = sinkRate / 20 * 2;
    std::vector<int> tones;
    for (size_t at = 0; at + stretch <= heard.samples.size(); at += stretch) {
        Heard part;
        part.samples.assign(heard.samples.begin() + std::ptrdiff_t(at),
                            heard.samples.begin() + std::ptrdiff_t(at + stretch));
        int loudest = 0;
        double best = 1000; // quieter than this is the silence between two sounds
        for (const int hertz : candidates) {
            if (const double a = part.amplitude(hertz); a > best) {
                best = a;
                loudest = hertz;
            }
        }
        if (loudest != 0 && (tones.empty() || tones.back() != loudest))
            tones.push_back(loudest);
    }
    return tones;
}

// Input given while a sound plays: clicks on rows of the file list, the
// Down key and "end", one after another.
struct Queued {
    const char* name;
    QStringList input;  // file names, "Down" and "end"
    QStringList played; // the files played, the first one clicked included
    std::vector<int> tones;
};

void PrintTo(const Queued& queued, std::ostream* os)
{
    *os << queued.name;
}

// Input given while a sound plays waits until it has ended, and is then
// handled one piece at a time, in the order it was given, each sound to
// its end; "end" closes the window only then.
class QueuedDuringASound : public Player, public ::testing::WithParamInterface<Queued> {
protected:
    void SetUp() override
    {
        Player::SetUp();
        const std::string folder = home + "/queue";
        fs::create_directories(folder);
        tone(folder, "1.wav", 330, 1.0);
        tone(folder, "2.wav", 660);
        tone(folder, "3.wav", 550);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        openPlayer();
        ASSERT_EQ(rows(&player->File1), QStringList({"1.wav", "2.wav", "3.wav"}));
        for (const QString row : {"1.wav", "2.wav", "3.wav"})
            ASSERT_TRUE(gui([this, row] {
                auto* view = static_cast<QListWidget*>(player->File1.widget());
                const QRect rect = view->visualItemRect(view->findItems(row, Qt::MatchExactly)[0]);
                return view->viewport()->rect().contains(rect.center());
            })) << row.toStdString()
                << " is out of sight";
        played = gui([] { return tk::sndPlaySoundLog().size(); });
    }
    // The files played since the window opened, by name.
    QStringList playedSince()
    {
        return gui([this] {
            QStringList names;
            for (const QString& path : tk::sndPlaySoundLog().mid(played))
                names << QFileInfo(path).fileName();
            return names;
        });
    }

    qsizetype played = 0;
};

TEST_P(QueuedDuringASound, WaitsForTheSoundThenIsHandledInOrder)
{
    const Queued& queued = GetParam();
    const unsigned long window = gui([this] { return player->winId(); });
    const QPoint end = gui([this] {
        QWidget* button = player->Command1.widget();
        return button->mapToGlobal(button->rect().center());
    });
    std::vector<QPoint> places;
    for (const QString& piece : queued.input)
        places.push_back(piece == "end" ? end : rowOnScreen(&player->File1, piece));

    const size_t from = sound::mark();
    x11::clickAt(rowOnScreen(&player->File1, "1.wav"));
    ASSERT_TRUE(sound::waitForSound(from, 2000ms));
    for (size_t i = 0; i < places.size(); ++i) {
        if (queued.input[qsizetype(i)] == "Down")
            x11::tapKey(XK_Down);
        else
            x11::clickAt(places[i]);
    }
    // The window stays on the screen while the sounds play: the program's
    // thread is held, so this is watched through the X server.
    const bool closes = queued.input.endsWith("end");
    SteadyClock::time_point gone = SteadyClock::now() + 1h;
    if (closes)
        x11::waitUntil(
            [&] {
                if (x11::viewable(window))
                    return false;
                gone = SteadyClock::now();
                return true;
            },
            10000ms);
    const Heard heard = sound::listen(from, 10000ms, 600ms);
    EXPECT_EQ(tonesInOrder(heard, {330, 550, 660}), queued.tones);
    EXPECT_EQ(playedSince(), queued.played);
    if (closes) {
        // Not before the last sound had begun (it lasts 0.3 s).
        EXPECT_GT(gone, heard.end - 250ms) << "the window closed before the last sound";
        EXPECT_EQ(loaded("waver"), nullptr);
        // Back at the desk, which takes clicks again.
        const QString calls = gui([this] { return desk->calls.Caption(); });
        click(&desk->Command8);
        EXPECT_NE(gui([this] { return desk->calls.Caption(); }), calls);
    } else {
        EXPECT_TRUE(onScreen(player));
        EXPECT_EQ(highlighted(&player->File1), queued.played.back());
    }
    EXPECT_FALSE(ended());
}

INSTANTIATE_TEST_SUITE_P(
    Waver, QueuedDuringASound,
    ::testing::Values(
        Queued{"a_file_click_then_end", {"2.wav", "end"}, {"1.wav", "2.wav"}, {330, 660}},
        Queued{"the_down_key_then_end", {"Down", "end"}, {"1.wav", "2.wav"}, {330, 660}},
        Queued{"two_file_clicks_then_end",
               {"2.wav", "3.wav", "end"},
               {"1.wav", "2.wav", "3.wav"},
               {330, 660, 550}},
        Queued{"three_file_clicks",
               {"2.wav", "3.wav", "1.wav"},
               {"1.wav", "2.wav", "3.wav", "1.wav"},
               {330, 660, 550, 330}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, EndUnloadsTheWindow)
{
    openPlayer();
    click(&player->Command1);
    EXPECT_EQ(loaded("waver"), nullptr);
    EXPECT_FALSE(ended());
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), nullptr);
}

// A volume that went away after the list was read: the bell, one message,
// then the drive shown before.
TEST_F(Player, AVolumeGoneGivesOneBeepAndTheMessageThenTheDriveBefore)
{
    openPlayer();
    choose(&player->Drive1, QString::fromStdString(zip));
    ASSERT_EQ(path(), QString::fromStdString(zip));
    removeVolume(stick);
    const int bells = x11::bells();
    choose(&player->Drive1, QString::fromStdString(stick));
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), notReady);
    EXPECT_EQ(boxTitle(), "エラー");
    EXPECT_TRUE(boxHasWarningIcon());
    EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_TRUE(x11::waitUntil([&] { return x11::bells() == bells + 1; }, 1000ms));
    answer(QMessageBox::Ok);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(x11::bells(), bells + 1);
    EXPECT_EQ(highlighted(&player->Drive1), QString::fromStdString(zip));
    EXPECT_EQ(path(), QString::fromStdString(zip));
    EXPECT_EQ(rows(&player->File1), QStringList({"z.wav"}));
}

TEST_F(Player, WithTheDriveBeforeGoneTooTheListsGoToTheRoot)
{
    openPlayer();
    choose(&player->Drive1, QString::fromStdString(zip));
    removeVolume(zip);
    removeVolume(stick);
    const int bells = x11::bells();
    choose(&player->Drive1, QString::fromStdString(stick));
    ASSERT_EQ(boxText(), notReady);
    answer(QMessageBox::Ok);
    EXPECT_FALSE(boxShown()) << "a second message";
    EXPECT_TRUE(x11::waitUntil([&] { return x11::bells() == bells + 1; }, 1000ms));
    EXPECT_EQ(x11::bells(), bells + 1);
    EXPECT_EQ(highlighted(&player->Drive1), "/");
    EXPECT_EQ(path(), "/");
    EXPECT_TRUE(onScreen(player));
}

TEST_F(Player, AMountPointThatIsNoLongerAFolderCannotBeRead)
{
    openPlayer();
    removeVolume(stick);
    touch(stick);
    choose(&player->Drive1, QString::fromStdString(stick));
    EXPECT_EQ(boxText(), notReady);
    answer(QMessageBox::Ok);
    EXPECT_EQ(highlighted(&player->Drive1), "/");
    EXPECT_EQ(path(), "/");
    fs::remove(stick);
}

} // namespace

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::string_view(argv[i]) == "--gtest_list_tests";
    if (!listing) {
        // Before any thread: threads keep the mount namespace they started
        // in. The new root goes only into a namespace of the program's own.
        const fs::path namespaceLink = "/proc/self/ns/mnt";
        const fs::path before = fs::read_symlink(namespaceLink);
        enterPrivateMounts();
        std::string error;
        if (fs::read_symlink(namespaceLink) == before)
            setupError = "no private mount namespace";
        else if (!privateroot::enter({KANTEL_BUILD_DIR}, error))
            setupError = "private root: " + error;
        else if (!x11::startServer(error))
            setupError = "X server: " + error;
        else if (!sound::startServer(error))
            setupError = "sound server: " + error;
        ::mkdir("/tmp/runtime", 0700);
        ::setenv("XDG_RUNTIME_DIR", "/tmp/runtime", 1);
    }
    return driver::runTests(argc, argv);
}
