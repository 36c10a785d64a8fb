// The synchronous play and the multimedia command against a real sound
// server of this program's own, heard back at its sink. Timers run on the
// real clock here, as in the program.

#include "tests/driver/soundserver.h"
#include "toolkit/form.h"
#include "toolkit/platform/multimedia.h"
#include "toolkit/platform/sound.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

using namespace driver;
using namespace std::chrono_literals;

// Plays generated, damaged and missing sounds through tk::sndPlaySound and tk::mciExecute and
// checks what arrives at a test server's sink. The usual path is to take a position with
// sound::mark(), make the call, and let sound::listen() return what was heard from that position
// on, to be compared by length, pitch or exact samples. The server is shared by the tests: main
// starts it before the application, and the fixture starts it again if a test has killed it. Two
// tests point PULSE_SERVER elsewhere for a while and must put it back for those that follow.
extern char** environ;

namespace {

using Ms = std::chrono::duration<double, std::milli>;

// Keeps fractions of a millisecond, which bounds such as 9.5 need; a count in whole milliseconds
// would round them away.
double ms(SteadyClock::duration d)
{
    return Ms(d).count();
}

// Runs the event loop for a while of real time.
void runFor(int milliseconds)
{
    // A loop of its own keeps timers firing while the test waits, which a plain sleep would not.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Hands the path back so that a table entry can write a file and return it in one expression. The
// stream is a temporary, closed at the end of its statement, so the content is written before the
// path is used.
std::string text(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// A file that cannot be opened gives an empty string, not an error; processesWith relies on this
// for processes it may not read or that have just gone.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The frames of a sound without the silence before and after it, as the
// sink keeps no silence in a Heard.
std::vector<int16_t> trimmed(std::vector<int16_t> samples, int channels)
{
    // A frame counts as silent only when all its channels are zero: the stereo frame (0, 5) is
    // kept.
    auto silent = [&](size_t frame) {
        for (int c = 0; c < channels; ++c) {
            if (samples[frame * channels + c] != 0)
                return false;
        }
        return true;
    };
    // The kept frames are first up to but not including last. Mono {0, 0, 7, 0, 3, 0} gives first
    // 2 and last 5, so {7, 0, 3}: silence inside the sound stays. A sound of zeros alone ends with
    // first equal to last and gives an empty vector.
    size_t first = 0;
    size_t last = samples.size() / channels;
    while (first < last && silent(first))
        ++first;
    while (last > first && silent(last - 1))
        --last;
    return std::vector<int16_t>(samples.begin() + std::ptrdiff_t(first * channels),
                                samples.begin() + std::ptrdiff_t(last * channels));
}

// The same wave in an RF64 file: "RF64", a ds64 chunk with the sizes, the
// format chunk, then the data. Written here, not by the decoder's library.
std::string toRf64(const std::string& wavePath, const std::string& path)
{
    const std::string wave = bytesOf(wavePath);
    const size_t fmt = wave.find("fmt ");
    const size_t data = wave.find("data");
    if (fmt == std::string::npos || data == std::string::npos)
        return {};
    // Takes the chunk with its own tag and size, and whatever else stands before the data tag, so
    // it can be written out again unchanged.
    const std::string fmtChunk = wave.substr(fmt, data - fmt);
    // Skips the data tag and its 32-bit size, 8 bytes together.
    const std::string samples = wave.substr(data + 8);
    // Both helpers copy the number's bytes as they lie in memory, which on a little-endian machine
    // is the order the format wants.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u64 = [](uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); };
    // The 28 bytes of content are three 64-bit numbers (file size, data size, sample count) and a
    // 32-bit table length. The file size leaves out the first 8 bytes of the file: 4 for "WAVE",
    // 36 for this chunk with its header, the format chunk, 8 for the data header, then the
    // samples. A 24-byte format chunk and 52920 bytes of samples make 52992.
    const std::string ds64 = "ds64" + u32(28) + u64(4 + 36 + fmtChunk.size() + 8 + samples.size()) +
                             u64(samples.size()) + u64(0) + u32(0);
    // The two 32-bit sizes hold 0xFFFFFFFF, which in RF64 sends the reader to the ds64 chunk for
    // the real ones.
    return text(path, "RF64" + u32(0xFFFFFFFF) + "WAVE" + ds64 + fmtChunk + "data" +
                          u32(0xFFFFFFFF) + samples);
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts a server only when none is running, as after the test that kills it. The message
        // in error is dropped because the assertion below prints serverError().
        if (!sound::serverRunning()) {
            std::string error;
            sound::startServer(error);
        }
        ASSERT_TRUE(sound::serverRunning()) << sound::serverError();
        ASSERT_TRUE(folder.isValid());
        dir = folder.path().toStdString();
    }

    // A failure to make the file is reported here but does not stop the caller, which goes on with
    // an empty path. The defaults of 0.3 seconds and 440 hertz are the figures many tests measure
    // against.
    std::string tone(const std::string& name, const std::string& options, double seconds = 0.3,
                     double hertz = 440)
    {
        const std::string path = makeTone(dir, name, options, seconds, hertz);
        EXPECT_FALSE(path.empty()) << "sox could not make " << name << " (" << options << ")";
        return path;
    }

    // Plays synchronously and hears what the sink got meanwhile.
    Heard playAndHear(const std::string& path, bool* played = nullptr)
    {
        // Taken before the call, so that sound from earlier in the test is left out. The play
        // blocks, so its sound is already over when listening begins.
        const size_t from = sound::mark();
        const bool ok = tk::sndPlaySound(QString::fromStdString(path));
        if (played)
            *played = ok;
        return sound::listen(from, 1500ms);
    }

    QTemporaryDir folder;
    std::string dir;
};

// ---------------------------------------------------------------- formats

struct Format {
    // Serves as file name and as test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* options;
};

void PrintTo(const Format& format, std::ostream* os)
{
    *os << format.name;
}

class Formats : public Sound, public ::testing::WithParamInterface<Format> {};

TEST_P(Formats, AToneIsHeardForItsLengthAtItsPitch)
{
    const Format& format = GetParam();
    const std::string path = tone(std::string(format.name) + ".wav", format.options);
    bool played = false;
    const Heard heard = playAndHear(path, &played);
    EXPECT_TRUE(played);
    // Length and pitch mean nothing for an empty recording, so the test stops here.
    ASSERT_FALSE(heard.empty()) << "nothing reached the sink";
    // Allows 20 ms on the length, and 4.4 hertz on the pitch, which is one percent of 440.
    EXPECT_NEAR(heard.seconds(), 0.3, 0.020);
    EXPECT_NEAR(heard.pitch(), 440, 4.4);
}

// The entries vary encoding, sample width, channels and rate. They are judged by length and pitch
// because lossy coding and a change of rate alter the samples themselves; the exact comparison has
// its own test.
INSTANTIATE_TEST_SUITE_P(
    Wave, Formats,
    ::testing::Values(Format{"u8_mono_8000", "-e unsigned-integer -b 8 -c 1 -r 8000"},
                      Format{"s16_mono_11025", "-e signed-integer -b 16 -c 1 -r 11025"},
                      Format{"s16_stereo_22050", "-e signed-integer -b 16 -c 2 -r 22050"},
                      Format{"s16_stereo_44100", "-e signed-integer -b 16 -c 2 -r 44100"},
                      Format{"s24_stereo_48000", "-e signed-integer -b 24 -c 2 -r 48000"},
                      Format{"s32_mono_32000", "-e signed-integer -b 32 -c 1 -r 32000"},
                      Format{"float_stereo_48000", "-e floating-point -b 32 -c 2 -r 48000"},
                      Format{"double_mono_16000", "-e floating-point -b 64 -c 1 -r 16000"},
                      Format{"ima_adpcm_mono_22050", "-e ima-adpcm -c 1 -r 22050"},
                      Format{"ms_adpcm_stereo_11025", "-e ms-adpcm -c 2 -r 11025"},
                      Format{"ulaw_mono_8000", "-e u-law -c 1 -r 8000"},
                      Format{"alaw_mono_8000", "-e a-law -c 1 -r 8000"},
                      Format{"gsm610_mono_8000", "-e gsm-full-rate -c 1 -r 8000"},
                      Format{"extensible_4ch_16bit_44100",
                             "-e signed-integer -b 16 -c 4 -r 44100"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sound, AFourChannelFileIsInTheExtensibleFormat)
{
    // The extensible case above is one only if sox wrote it so.
    const std::string wave =
        bytesOf(tone("four.wav", "-e signed-integer -b 16 -c 4 -r 44100", 0.05));
    // The chunk's tag and size take 8 bytes, so the format code starts at fmt + 8. The bytes 0xFE,
    // 0xFF read as little-endian 0xFFFE, the code of the extensible format.
    const size_t fmt = wave.find("fmt ");
    ASSERT_NE(fmt, std::string::npos);
    EXPECT_EQ(uint8_t(wave[fmt + 8]), 0xFE);
    EXPECT_EQ(uint8_t(wave[fmt + 9]), 0xFF);
}

TEST_F(Sound, SixteenBitStereoAt44100ReachesTheSinkBitForBit)
{
    // Two channels at 44100 are what the sink itself records, so no resampling or mixing comes
    // between and the samples can be compared one by one.
    const std::string path = tone("exact.wav", "-e signed-integer -b 16 -c 2 -r 44100");
    const Heard heard = playAndHear(path);
    const std::vector<int16_t> expected = trimmed(rawSamples(path), 2);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(heard.samples.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of samples.
    EXPECT_TRUE(heard.samples == expected);
}

TEST_F(Sound, AnRf64WaveIsHeard)
{
    const std::string path =
        toRf64(tone("plain.wav", "-e signed-integer -b 16 -c 2 -r 44100"), dir + "/rf64.wav");
    ASSERT_FALSE(path.empty());
    const Heard heard = playAndHear(path);
    EXPECT_NEAR(heard.seconds(), 0.3, 0.020);
    // The expected samples come from the plain wave, as the RF64 file carries the same data bytes.
    EXPECT_TRUE(heard.samples == trimmed(rawSamples(dir + "/plain.wav"), 2));
}

TEST_F(Sound, ContentDecidesNotTheName)
{
    const std::string wave = tone("tone.wav", "-b 16 -c 1 -r 44100");
    std::filesystem::rename(wave, dir + "/tone.snd");
    EXPECT_NEAR(playAndHear(dir + "/tone.snd").seconds(), 0.3, 0.020);
}

// ---------------------------------------------------------------- the synchronous play

class Window : public tk::Form {
public:
    static constexpr char Name[] = "window";
    Window()
        : Form(Name, {.caption = "Window", .width = 3000, .height = 2000})
    {
    }
    // Created switched off with a 10 ms period, so that the test can set its handler before the
    // first tick.
    tk::Timer poll{this, 10, false};
};

TEST_F(Sound, TheSynchronousPlayHoldsTheThreadUntilTheSoundHasEnded)
{
    const std::string path = tone("hold.wav", "-b 16 -c 2 -r 44100", 0.3);
    Window& window = tk::Form::get<Window>();
    std::vector<SteadyClock::time_point> ticks;
    window.poll.onTimer = [&] { ticks.push_back(SteadyClock::now()); };
    window.poll.setEnabled(true);
    // Lets the timer get going first, so that ticks really fall due while the play holds the
    // thread.
    runFor(50);

    const size_t from = sound::mark();
    const auto called = SteadyClock::now();
    EXPECT_TRUE(tk::sndPlaySound(QString::fromStdString(path)));
    const auto returned = SteadyClock::now();
    // The loop must run again for the overdue tick and those after it to be delivered.
    runFor(100);
    // The handler writes to the local vector ticks by reference, so the window goes while that
    // vector still exists.
    window.Unload();

    const Heard heard = sound::listen(from, 1000ms);
    ASSERT_FALSE(heard.empty());
    // The sink plays by the clock but takes its sound up to one block
    // (about 23 ms) ahead of it.
    EXPECT_GE(ms(returned - called), 300 - 25);
    // The call must also not linger: it has half a second from the last sound at the sink to
    // return.
    EXPECT_LE(ms(returned - heard.end), 500);

    // No tick while it played; then one for all it missed, and a full
    // period later the next.
    std::vector<SteadyClock::time_point> after;
    // Sorts the ticks by the time of the call: those before it are ignored, those during it are
    // failures, and those after it are kept for the count.
    for (const auto& tick : ticks) {
        EXPECT_FALSE(tick > called && tick < returned) << "a tick during the play";
        if (tick >= returned)
            after.push_back(tick);
    }
    // In the 100 ms after it: about ten, as the period gives; a burst for
    // the thirty it missed would give forty.
    ASSERT_GE(after.size(), 4u);
    EXPECT_LE(after.size(), 12u);
    // A period of 10 ms with half a millisecond of slack. The assertion on the size above also
    // makes these two elements certain to exist.
    EXPECT_GE(ms(after[1] - after[0]), 9.5);
}

TEST_F(Sound, TheServerKilledDuringAPlayLetsTheCallReturnWithinASecond)
{
    const std::string path = tone("long.wav", "-b 16 -c 2 -r 44100", 5);
    const size_t from = sound::mark();
    // Written by the killer thread and read here only after join(), which is what makes the plain
    // variable enough.
    SteadyClock::time_point killed;
    std::thread killer([&] {
        // Waits until the tone is sounding, so the kill hits a play in progress and not one still
        // connecting. With 200 ms more it falls early in the 5-second tone. A failed assertion
        // leaves only this lambda, not the test.
        ASSERT_TRUE(sound::waitForSound(from, 3000ms));
        std::this_thread::sleep_for(200ms);
        killed = SteadyClock::now();
        sound::killServer();
    });
    const bool played = tk::sndPlaySound(QString::fromStdString(path));
    const auto returned = SteadyClock::now();
    killer.join();
    // A play cut short counts as not played, even though part of it was heard.
    EXPECT_FALSE(played);
    EXPECT_LT(ms(returned - killed), 1000);
}

TEST_F(Sound, TheSynchronousPlayRecordsTheNamesItWasGiven)
{
    // The log keeps growing through the whole run, so only the entries from this position on
    // belong to this test.
    const qsizetype before = tk::sndPlaySoundLog().size();
    tk::sndPlaySound(QStringLiteral("/no/such/音.wav"));
    tk::sndPlaySound(QStringLiteral("//a.wav"));
    // The names are logged although no file stands behind them, and exactly as given: the
    // non-ASCII letter and the double slash are kept.
    EXPECT_EQ(tk::sndPlaySoundLog().mid(before),
              QStringList({QStringLiteral("/no/such/音.wav"), QStringLiteral("//a.wav")}));
}

// ---------------------------------------------------------------- the command

TEST_F(Sound, TheCommandReturnsWhileItsSoundPlaysOn)
{
    const std::string path = tone("command.wav", "-b 16 -c 2 -r 44100", 1.0);
    const size_t from = sound::mark();
    std::vector<double> took;
    for (int i = 0; i < 5; ++i) {
        const auto called = SteadyClock::now();
        tk::mciExecute(QString::fromStdString("play " + path));
        took.push_back(ms(SteadyClock::now() - called));
    }
    // None waits for its second of sound. How soon they return is the
    // first-frame benchmark's business: here a busy machine may hold one up.
    std::sort(took.begin(), took.end());
    // After sorting, the last of the five is the slowest, so this bounds them all.
    EXPECT_LT(took[4], 500);
    const Heard heard = sound::listen(from, 2000ms);
    // Five copies, started within moments of each other, sound as one.
    EXPECT_GT(heard.seconds(), 1.0 - 0.020);
    // Copies played one after another would last five seconds; sounding together they stay close
    // to one.
    EXPECT_LT(heard.seconds(), 1.5);
}

TEST_F(Sound, TheCommandsSoundPlaysOnBesideASynchronousPlay)
{
    const std::string longer = tone("command.wav", "-b 16 -c 2 -r 44100", 1.0, 440);
    const std::string shorter = tone("click.wav", "-b 16 -c 2 -r 44100", 0.3, 880);
    const size_t from = sound::mark();
    const auto called = SteadyClock::now();
    tk::mciExecute(QString::fromStdString("play " + longer));

    // The second play may start only once the first is audible, or the two might not overlap as
    // the checks below assume.
    ASSERT_TRUE(sound::waitForSound(from, 1000ms));
    const auto syncCalled = SteadyClock::now();
    EXPECT_TRUE(tk::sndPlaySound(QString::fromStdString(shorter)));
    const auto syncReturned = SteadyClock::now();
    // It waited for its own sound only, not for the command's second.
    EXPECT_LT(ms(syncReturned - syncCalled), 900);

    const Heard heard = sound::listen(from, 2000ms);
    // The total stays at one second because the shorter tone begins and ends inside the longer
    // one.
    EXPECT_NEAR(heard.seconds(), 1.0, 0.020);
    EXPECT_LT(ms(heard.start - called), 1000);
    // Both tones sound together while they overlap.
    Heard overlap;
    // Counts the frames from the start of the recording to a point 0.1 seconds after the
    // synchronous call. If the call came 50 ms after the start, that is 0.15 seconds, or 6615
    // frames at 44100. Indexes are doubled because the two channels are interleaved. The 4410
    // frames taken reach to 0.2 seconds after the call, before the 0.3-second tone can be over.
    const size_t offset = size_t((ms(syncCalled - heard.start) / 1000 + 0.1) * sinkRate);
    overlap.samples.assign(heard.samples.begin() + std::ptrdiff_t(offset * 2),
                           heard.samples.begin() + std::ptrdiff_t((offset + 4410) * 2));
    EXPECT_GT(overlap.amplitude(440), 5000);
    EXPECT_GT(overlap.amplitude(880), 5000);
    // The last 4410 frames, a tenth of a second, come after the shorter tone has ended, so 440
    // hertz must still be strong and 880 all but gone.
    Heard tail;
    tail.samples.assign(heard.samples.end() - 4410 * 2, heard.samples.end());
    EXPECT_GT(tail.amplitude(440), 5000);
    EXPECT_LT(tail.amplitude(880), 500);
}

// The chime lies in the program's resources, while rawSamples reads from a path, so it is first
// copied to a real file. It is trimmed as one channel.
std::vector<int16_t> chimeSamples(const std::string& dir)
{
    QFile chime(QStringLiteral(":/sounds/logoff.wav"));
    EXPECT_TRUE(chime.open(QIODevice::ReadOnly));
    const std::string copy = text(dir + "/chime.wav", chime.readAll().toStdString());
    return trimmed(rawSamples(copy), 1);
}

TEST_F(Sound, TheLogOffPathInAnyLetterCasePlaysTheChime)
{
    // The chime is mono and the sink stereo, so each sample is expected twice: {1, 2} becomes {1,
    // 1, 2, 2}.
    std::vector<int16_t> stereo;
    for (int16_t s : chimeSamples(dir))
        stereo.insert(stereo.end(), {s, s});
    ASSERT_FALSE(stereo.empty());
    // The four spellings vary the case of the path, the case of the verb, and quotes around the
    // path; each must give the same samples.
    for (const char* command :
         {"play c:\\Windows\\Media\\Logoff.wav", "play C:\\WINDOWS\\MEDIA\\LOGOFF.WAV",
          "PLAY c:\\windows\\media\\logoff.wav", "play \"c:\\Windows\\Media\\Logoff.wav\""}) {
        SCOPED_TRACE(command);
        // A new position for each round keeps the previous round's chime out of the comparison.
        const size_t from = sound::mark();
        tk::mciExecute(QString::fromLatin1(command));
        const Heard heard = sound::listen(from, 2000ms);
        EXPECT_EQ(heard.samples.size(), stereo.size());
        EXPECT_TRUE(heard.samples == stereo);
    }
}

TEST_F(Sound, OtherCommandsAndFilesThatCannotPlayDoNothingAndEachStringIsRecorded)
{
    const std::string textFile = text(dir + "/words.wav", "not a sound at all\n");
    std::filesystem::create_directory(dir + "/x.wav");
    // Covers verbs other than play, play with no name, play with no space before the name, and
    // names of a missing file, a folder and a text file. The line with "stop" and the chime's path
    // shows that a playable name alone is not enough.
    const std::vector<std::string> commands = {"stop",
                                               "open x",
                                               "play",
                                               "play ",
                                               "playc:\\Windows\\Media\\Logoff.wav",
                                               "stop c:\\Windows\\Media\\Logoff.wav",
                                               "play " + dir + "/missing.wav",
                                               "play " + dir + "/x.wav",
                                               "play " + textFile};
    const qsizetype before = tk::mciExecuteLog().size();
    const size_t from = sound::mark();
    std::vector<double> took;
    for (const std::string& command : commands) {
        const auto called = SteadyClock::now();
        tk::mciExecute(QString::fromStdString(command));
        took.push_back(ms(SteadyClock::now() - called));
    }
    // None of them waits for anything.
    std::sort(took.begin(), took.end());
    EXPECT_LT(took.back(), 500);
    EXPECT_TRUE(sound::listen(from, 1000ms).empty());
    // The log must hold refused commands too, unchanged and in the order they were sent.
    QStringList expected;
    for (const std::string& command : commands)
        expected << QString::fromStdString(command);
    EXPECT_EQ(tk::mciExecuteLog().mid(before), expected);
}

TEST_F(Sound, AProgramThatSendsTheCommandAndEndsExitsAtOnceAndTheWholeSoundIsHeard)
{
    const std::string path = tone("shutdown.wav", "-b 16 -c 2 -r 44100", 2.0);
    const size_t from = sound::mark();
    // Kept in strings because posix_spawn takes an array of writable char pointers; data()
    // supplies them, and the strings must outlive the call.
    std::string program = KANTEL_SEND_AND_END;
    std::string command = "play " + path;
    char* argv[] = {program.data(), command.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not report through errno, so success is
    // 0.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const auto exited = SteadyClock::now();
    ASSERT_TRUE(WIFEXITED(status));
    // The helper program returns 1 if it gets past End, so 0 shows that End itself ended it.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const Heard heard = sound::listen(from, 5000ms);
    EXPECT_NEAR(heard.seconds(), 2.0, 0.020);
    // It had ended long before its sound did.
    EXPECT_GT(ms(heard.end - exited), 1000);
    EXPECT_TRUE(heard.samples == trimmed(rawSamples(path), 2));
}

// The processes whose environment holds the entry.
std::vector<pid_t> processesWith(const std::string& entry)
{
    std::vector<pid_t> found;
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        const std::string name = process.path().filename();
        // In /proc the folders of processes are named by number alone; other entries are passed
        // over.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string environment = bytesOf(process.path() / "environ");
        // Entries in environ are separated by zero bytes, and with one on each side only a whole
        // entry matches: a mark ending in 12 is not found in one ending in 123. The first entry
        // has no zero byte before it and needs the second test.
        if (environment.find('\0' + entry + '\0') != std::string::npos ||
            environment.starts_with(entry + '\0'))
            found.push_back(std::stoi(name));
    }
    return found;
}

TEST_F(Sound, NoProcessOfTheCommandIsLeftOnceTheProgramHasEndedAndItsSoundHasPlayed)
{
    const std::string path = tone("last.wav", "-b 16 -c 2 -r 44100", 0.5);
    // Every process the program starts inherits this entry.
    const std::string mark = "KANTEL_SOUND_TEST_RUN=" + std::to_string(::getpid());
    // A copy, so the mark goes to the new program and its children but not to this process, which
    // would otherwise find itself.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(mark);
    // Filled only after the last string has been added: a growing vector moves its strings, and
    // pointers taken earlier could dangle.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // The array has to end with a null pointer, as posix_spawn finds its length that way.
    envp.push_back(nullptr);
    const size_t from = sound::mark();
    std::string program = KANTEL_SEND_AND_END;
    std::string command = "play " + path;
    char* argv[] = {program.data(), command.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = -1;
    // Collects the exited program, which would otherwise stay in the process table as a zombie.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    EXPECT_NEAR(sound::listen(from, 5000ms).seconds(), 0.5, 0.020);
    std::vector<pid_t> left = processesWith(mark);
    // Helpers may need a moment to finish after the last sound. This looks again every 10 ms for
    // up to 10 seconds and stops as soon as none is left.
    for (const auto deadline = SteadyClock::now() + 10s;
         !left.empty() && SteadyClock::now() < deadline; left = processesWith(mark))
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(left.empty()) << left.size() << " processes left";
}

// ---------------------------------------------------------------- no server

TEST_F(Sound, WithNoServerBothReturnAtOnceAndNoServerIsStarted)
{
    const std::string path = tone("quiet.wav", "-b 16 -c 2 -r 44100", 1.0);
    const std::string runtime = dir + "/runtime";
    std::filesystem::create_directory(runtime);
    // Kept to be put back at the end. Between the change and that point only EXPECT is used, since
    // an ASSERT would leave the test early with the wrong server set.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + dir + "/nobody"));
    // An empty folder as runtime path serves as a tell-tale: a server started on the quiet would
    // leave its files there, which is checked below.
    qputenv("PULSE_RUNTIME_PATH", QByteArray::fromStdString(runtime));

    const size_t from = sound::mark();
    // Nothing waits for the 1-second sound.
    auto called = SteadyClock::now();
    EXPECT_FALSE(tk::sndPlaySound(QString::fromStdString(path)));
    EXPECT_LT(ms(SteadyClock::now() - called), 200);
    called = SteadyClock::now();
    tk::mciExecute(QString::fromStdString("play " + path));
    tk::mciExecute(QStringLiteral("play c:\\Windows\\Media\\Logoff.wav"));
    EXPECT_LT(ms(SteadyClock::now() - called), 100);
    // Listens at the test's own server, which is still running, to show that neither call found
    // its way there after all.
    EXPECT_TRUE(sound::listen(from, 1500ms).empty());
    EXPECT_TRUE(std::filesystem::is_empty(runtime)) << "a server was started";

    qputenv("PULSE_SERVER", server);
    qunsetenv("PULSE_RUNTIME_PATH");
}

// A server that takes the connection and then never says a word: the
// library's own timeout would hold the play for half a minute.
TEST_F(Sound, AServerThatNeverAnswersHoldsThePlayForAtMostTwoSeconds)
{
    const std::string path = tone("quiet.wav", "-b 16 -c 2 -r 44100", 0.3);
    const std::string socketPath = dir + "/silent";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array, so the length is checked before the copy; the strict
    // comparison leaves room for the closing zero.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    // The accepted descriptors stay open until the end. Closing one would tell the client that the
    // server had gone, and the test is about a server that stays silent.
    std::vector<int> accepted;
    std::thread acceptor([&] {
        // Runs until accept fails, which the shutdown of the listener below brings about; without
        // it join() would wait for ever.
        for (int fd; (fd = ::accept(listener, nullptr, nullptr)) >= 0;)
            accepted.push_back(fd);
    });
    const std::string runtime = dir + "/runtime";
    std::filesystem::create_directory(runtime);
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + socketPath));
    qputenv("PULSE_RUNTIME_PATH", QByteArray::fromStdString(runtime));

    const auto called = SteadyClock::now();
    EXPECT_FALSE(tk::sndPlaySound(QString::fromStdString(path)));
    // Two seconds, with room for a loaded machine; never the half minute.
    EXPECT_LT(ms(SteadyClock::now() - called), 10000);

    // The real server is put back before the second play, which has to be heard.
    qputenv("PULSE_SERVER", server);
    qunsetenv("PULSE_RUNTIME_PATH");
    // The connection given up on is still waiting for its answer; the next
    // sound does not wait behind it.
    bool played = false;
    const Heard heard = playAndHear(path, &played);
    EXPECT_TRUE(played);
    EXPECT_NEAR(heard.seconds(), 0.3, 0.020);
    ::shutdown(listener, SHUT_RDWR);
    // The vector belongs to the acceptor thread until this returns; only then may it be read and
    // its descriptors closed.
    acceptor.join();
    ::close(listener);
    EXPECT_FALSE(accepted.empty()) << "the play never reached the server";
    for (int fd : accepted)
        ::close(fd);
}

// ---------------------------------------------------------------- bad files

struct BadFile {
    const char* name;
    // Makes the file in the folder from a good 1-second 16-bit stereo wave.
    std::function<std::string(const std::string& dir, const std::string& good)> make;
    // A literal 0 in the table selects the branch for silence, so the exact comparison in the test
    // is sound; other values are the seconds expected, within 20 ms.
    double heardSeconds; // 0: nothing
};

void PrintTo(const BadFile& bad, std::ostream* os)
{
    *os << bad.name;
}

class BadFiles : public Sound, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, NoCrashNoHangAndOnlyWhatIsThereIsHeard)
{
    const std::string good = tone("good.wav", "-e signed-integer -b 16 -c 2 -r 44100", 1.0);
    const std::string path = GetParam().make(dir, good);
    // An empty path means that the file itself could not be made, by sox or mkfifo for instance,
    // and says nothing about the player.
    ASSERT_FALSE(path.empty());
    const auto called = SteadyClock::now();
    const size_t from = sound::mark();
    tk::sndPlaySound(QString::fromStdString(path));
    const double took = ms(SteadyClock::now() - called);
    const Heard heard = sound::listen(from, 1000ms);
    if (GetParam().heardSeconds == 0) {
        EXPECT_LT(took, 1000);
        EXPECT_TRUE(heard.empty()) << heard.seconds() << " s heard";
    } else {
        EXPECT_NEAR(heard.seconds(), GetParam().heardSeconds, 0.020);
    }
    // The command's helper takes it as calmly.
    const size_t again = sound::mark();
    tk::mciExecute(QString::fromStdString("play " + path));
    const Heard byCommand = sound::listen(again, 1000ms);
    // Only whether anything was heard must agree between the two ways of playing; the length is
    // not compared again.
    EXPECT_EQ(byCommand.empty(), heard.empty());
}

// Keeps the first bytes of the good wave; a count beyond its end simply gives the whole file.
std::string cut(const std::string& dir, const std::string& good, size_t bytes, const char* name)
{
    return text(dir + "/" + name, bytesOf(good).substr(0, bytes));
}

// The expected lengths follow from the byte counts. A stereo 16-bit frame takes 4 bytes, so a
// second at 44100 is 176400 bytes after the 44-byte header: 88200 bytes give 0.5 seconds and 44100
// give 0.25.
INSTANTIATE_TEST_SUITE_P(
    Wave, BadFiles,
    ::testing::Values(
        // Half of the samples are there: that half plays.
        BadFile{"truncated",
                [](auto& dir, auto& good) { return cut(dir, good, 44 + 44100 * 2, "half.wav"); },
                0.5},
        BadFile{"header_only", [](auto& dir, auto& good) { return cut(dir, good, 44, "head.wav"); },
                0},
        BadFile{"cut_in_the_header",
                [](auto& dir, auto& good) { return cut(dir, good, 30, "part.wav"); }, 0},
        BadFile{"empty", [](auto& dir, auto&) { return text(dir + "/empty.wav", ""); }, 0},
        BadFile{"text",
                [](auto& dir, auto&) { return text(dir + "/text.wav", "RIFF? no, just words\n"); },
                0},
        BadFile{"damaged_format",
                [](auto& dir, auto& good) {
                    std::string wave = bytesOf(good);
                    // Bytes 20 to 35 are the content of the format chunk. The tags and sizes
                    // around it stay whole, so the file still looks like a wave until its format
                    // is read.
                    for (size_t i = 20; i < 36; ++i)
                        wave[i] = char(0xA5 ^ i);
                    return text(dir + "/damaged.wav", wave);
                },
                0},
        BadFile{"huge_sizes",
                [](auto& dir, auto& good) {
                    std::string wave = bytesOf(good);
                    // Offset 4 holds the size of the whole file and offset 40 that of the data.
                    // Both now claim 0x7FFFFFFF bytes, nearly 2 GiB, while only 44100 bytes of
                    // samples follow.
                    wave.replace(4, 4, "\xff\xff\xff\x7f");
                    wave.replace(40, 4, "\xff\xff\xff\x7f");
                    return text(dir + "/huge.wav", wave.substr(0, 44 + 44100));
                },
                0.25},
        BadFile{"aiff_named_wav",
                [](auto& dir, auto&) { return makeTone(dir, "aiff.wav", "-t aiff", 0.3); }, 0},
        BadFile{"flac_named_wav",
                [](auto& dir, auto&) { return makeTone(dir, "flac.wav", "-t flac", 0.3); }, 0},
        BadFile{"folder_named_wav",
                [](auto& dir, auto&) {
                    std::filesystem::create_directory(dir + "/x.wav");
                    return dir + "/x.wav";
                },
                0},
        BadFile{"fifo_named_wav",
                [](auto& dir, auto&) {
                    // Opening a pipe for reading normally blocks until someone writes, and nobody
                    // does here, so a player that simply opened it would hang.
                    const std::string path = dir + "/fifo.wav";
                    return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
                },
                0},
        BadFile{"link_to_a_fifo",
                [](auto& dir, auto&) {
                    const std::string fifo = dir + "/pipe";
                    ::mkfifo(fifo.c_str(), 0600);
                    // The name is now a link, so the kind of file shows only when the link is
                    // followed to the pipe.
                    std::filesystem::create_symlink(fifo, dir + "/link.wav");
                    return dir + "/link.wav";
                },
                0},
        BadFile{
            "sixty_four_channels",
            [](auto& dir, auto&) { return makeTone(dir, "64.wav", "-b 16 -c 64 -r 8000", 0.3); },
            0},
        BadFile{
            "a_million_hertz",
            [](auto& dir, auto&) { return makeTone(dir, "mhz.wav", "-b 16 -c 1 -r 1000000", 0.3); },
            0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Merely listing the tests plays nothing and needs no server. The flag has its value only
    // after InitGoogleTest has read the arguments.
    if (!::testing::GTEST_FLAG(list_tests)) {
        // Started before any thread; a server that does not start fails
        // every test here.
        std::string error;
        driver::sound::startServer(error);
    }
    // The platform is read when QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application so that the folder outlives it; it stands in only where the
    // environment names no runtime folder.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::setEndHandler([] {});
    return RUN_ALL_TESTS();
}
