#include "multimedia.h"

#include "wavestream.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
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

// A helper started ahead of the next command, waiting on a socket for the
// sound it is to play: starting a process takes longer than the sound's
// first frame may wait. It ends when the socket closes without a sound,
// as it does when the program ends.
struct Spare {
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
// end nor a Ctrl+C in its terminal cuts its sound off, and reaps it on a
// thread once it has ended.
Spare startSpare(std::vector<std::string> environment)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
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

// Hands the open sound file to a helper; false when it has gone away.
bool handOver(int socket, int fd)
{
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &fd, sizeof(int));
    ssize_t sent;
    do
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

// The helper waiting for the next command. Never destroyed: threads that
// start spares may still be at work as the program ends.
struct Waiting {
    std::mutex mutex;
    Spare spare;
};

Waiting& waiting()
{
    static auto* w = new Waiting;
    return *w;
}

// The next spare starts on a thread of its own: the caller returns at once.
void startNextSpare(std::vector<std::string> environment)
{
    try {
        std::thread([environment = std::move(environment)]() mutable {
            Spare next = startSpare(std::move(environment));
            std::lock_guard lock(waiting().mutex);
            if (waiting().spare.socket < 0)
                waiting().spare = std::move(next);
            else if (next.socket >= 0)
                ::close(next.socket); // one is waiting already: this one ends
        }).detach();
    } catch (const std::system_error&) {
        // The next command starts its helper itself.
    }
}

// Plays the sound in a helper: the waiting one when it was started with
// the environment of now (the sound server it will find is in there), else
// a fresh one. The hand-over is done when this returns, so the program may
// end at once.
void playInHelper(int fd)
{
    std::vector<std::string> environment = currentEnvironment();
    Spare helper;
    {
        std::lock_guard lock(waiting().mutex);
        std::swap(helper, waiting().spare);
    }
    if (helper.socket >= 0 && helper.environment != environment) {
        ::close(helper.socket);
        helper = {};
    }
    if (helper.socket < 0 || !handOver(helper.socket, fd)) {
        if (helper.socket >= 0)
            ::close(helper.socket);
        helper = startSpare(environment);
        if (helper.socket >= 0)
            handOver(helper.socket, fd);
    }
    if (helper.socket >= 0)
        ::close(helper.socket);
    ::close(fd);
    startNextSpare(std::move(environment));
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
