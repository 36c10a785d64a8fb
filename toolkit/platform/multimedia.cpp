#include "multimedia.h"

#include "wavestream.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tk {

namespace {

QStringList& log()
{
    static QStringList commands;
    return commands;
}

// The path of a "play" command, or nothing.
QString playPath(const QString& command)
{
    const qsizetype blank = command.indexOf(u' ');
    if (blank < 0 || command.left(blank).compare(u"play", Qt::CaseInsensitive) != 0)
        return {};
    QString path = command.mid(blank + 1).trimmed();
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    return path;
}

bool isLogoffSound(QString path)
{
    path.replace(u'\\', u'/');
    return path.compare(u"c:/Windows/Media/Logoff.wav", Qt::CaseInsensitive) == 0;
}

// A fresh copy of the chime in memory for each play: a helper reads its
// own file from the start.
int chimeFile()
{
    static const QByteArray chime = [] {
        QFile file(QStringLiteral(":/sounds/logoff.wav"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing sound resource :/sounds/logoff.wav");
        return file.readAll();
    }();
    const int fd = ::memfd_create("kantel-logoff", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    for (qsizetype done = 0; done < chime.size();) {
        const ssize_t n = ::write(fd, chime.constData() + done, size_t(chime.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += n;
    }
    return fd;
}

// The helper beside the program, else the one the build made.
const std::string& helperPath()
{
    static const std::string path = [] {
        if (QCoreApplication::instance()) {
            const QString beside =
                QCoreApplication::applicationDirPath() + QStringLiteral("/kantel-sound");
            if (QFileInfo(beside).isExecutable())
                return QFile::encodeName(beside).toStdString();
        }
        return std::string(KANTEL_SOUND_HELPER);
    }();
    return path;
}

// Helpers on their way. The program's end waits until they have started,
// so that a sound asked for just before the end still plays.
struct Starting {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

// Never destroyed: it is used as the program ends.
Starting& starting()
{
    static auto* s = new Starting;
    return *s;
}

void waitForStarts()
{
    Starting& s = starting();
    std::unique_lock lock(s.mutex);
    s.done.wait_for(lock, std::chrono::seconds(2), [&] { return s.count == 0; });
}

// Starts the helper on the sound; it plays on in a session of its own, so
// that neither the program's end nor a Ctrl+C in its terminal cuts it off.
pid_t startHelper(int fd, const std::string& helper, std::vector<std::string> environment)
{
    // Kept clear of the standard descriptors, which the helper's input replaces.
    const int sound = fd > STDERR_FILENO ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (sound < 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sound, STDIN_FILENO);
    // It reads the sound from its input: in the root it keeps no folder
    // busy, so a volume the program was started in can be unmounted.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    char name[] = "kantel-sound";
    char* argv[] = {name, nullptr};
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv, envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (sound != fd)
        ::close(sound);
    return pid;
}

// The helper starts on a thread of its own: waiting for a new process to
// get going is no business of the caller, which returns at once.
void playInHelper(int fd)
{
    static const bool waitsAtEnd =
        std::at_quick_exit(waitForStarts) == 0 && std::atexit(waitForStarts) == 0;
    (void)waitsAtEnd;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    {
        std::lock_guard lock(starting().mutex);
        ++starting().count;
    }
    auto started = [] {
        {
            std::lock_guard lock(starting().mutex);
            --starting().count;
        }
        starting().done.notify_all();
    };
    try {
        std::thread([fd, helper = helperPath(), environment = std::move(environment), started] {
            const pid_t pid = startHelper(fd, helper, environment);
            ::close(fd);
            started();
            while (pid > 0 && ::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: no sound, as with any sound that cannot play.
        ::close(fd);
        started();
    }
}

} // namespace

void mciExecute(const QString& command)
{
    log().append(command);
    const QString path = playPath(command);
    if (path.isEmpty())
        return;
    const int fd = isLogoffSound(path) ? chimeFile()
                                       : wave::openSoundFile(QFile::encodeName(path).constData());
    if (fd >= 0)
        playInHelper(fd);
}

const QStringList& mciExecuteLog()
{
    return log();
}

} // namespace tk
