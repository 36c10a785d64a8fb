#include "multimedia.h"

#include "soundhandover.h"
#include "toolkit/timer.h"
#include "wavestream.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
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

// The helper beside the program (in its build folder), else where the
// installation puts it, found from the program's own folder so that any
// prefix works, else, for the tests' programs, the one the build made.
// Without one, starting it fails and nothing is heard.
const std::string& helperPath()
{
    // Never destroyed: a helper may be starting as the program ends.
    static const std::string& path = *new std::string([] {
        QStringList candidates;
        if (QCoreApplication::instance()) {
            const QString folder = QCoreApplication::applicationDirPath();
            candidates << folder + QStringLiteral("/kantel-sound")
                       << folder + u'/' + QStringLiteral(KANTEL_SOUND_HELPER_FROM_PROGRAM);
        }
#ifdef KANTEL_SOUND_HELPER
        candidates << QStringLiteral(KANTEL_SOUND_HELPER);
#endif
        for (const QString& helper : candidates) {
            if (QFileInfo(helper).isExecutable())
                return QFile::encodeName(helper).toStdString();
        }
        return std::string();
    }());
    return path;
}

// The helper that plays the commands' sounds, and the socket it takes
// them from. It ends when the socket closes, as it does when the program
// ends; the sounds it plays go on to their end.
struct Helper {
    pid_t pid = -1;
    int socket = -1;
    std::vector<std::string> environment; // what it was started with
};

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

// Starts a helper in a session of its own, so that neither the program's
// end nor a Ctrl+C in its terminal cuts its sounds off, and reaps it on a
// thread once it has ended.
Helper startHelper(std::vector<std::string> environment)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    // Nothing of the program's output stays open in it: whoever reads that
    // output would wait for its sounds.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // In the root it keeps no folder busy, so a volume the program was
    // started in can be unmounted.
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
    if (::posix_spawn(&pid, helperPath().c_str(), &actions, &attributes, argv, envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return {};
    }
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Nobody to reap it: it stays a zombie until the program ends.
    }
    return {pid, ends[0], std::move(environment)};
}

// Never destroyed: it is used as the program ends.
Helper& helper()
{
    static auto* h = new Helper;
    return *h;
}

// Plays the sound in the helper, started at the first command and again
// when the environment has changed (the sound server it finds is in there)
// or it has gone away. The hand-over is done when this returns, so the
// program may end at once.
void playInHelper(int fd)
{
    std::vector<std::string> environment = currentEnvironment();
    Helper& h = helper();
    if (h.socket >= 0 && (h.environment != environment || !wave::sendDescriptor(h.socket, fd))) {
        ::close(h.socket);
        h = {};
    }
    if (h.socket < 0) {
        h = startHelper(std::move(environment));
        if (h.socket >= 0 && !wave::sendDescriptor(h.socket, fd)) {
            ::close(h.socket);
            h = {};
        }
    }
    ::close(fd);
}

} // namespace

void mciExecute(const QString& command)
{
    unwatched();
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
