#include "multimedia.h"

#include "wavestream.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// Starts the helper on the sound; it plays on in a session of its own, so
// that neither the program's end nor a Ctrl+C in its terminal cuts it off.
void startHelper(int fd)
{
    // Kept clear of the standard descriptors, which the helper's input replaces.
    const int sound = fd > STDERR_FILENO ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (sound < 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sound, STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    char name[] = "kantel-sound";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, helperPath().c_str(), &actions, &attributes, argv, environ) == 0) {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (sound != fd)
        ::close(sound);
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
    if (fd < 0)
        return;
    startHelper(fd);
    ::close(fd);
}

const QStringList& mciExecuteLog()
{
    return log();
}

} // namespace tk
