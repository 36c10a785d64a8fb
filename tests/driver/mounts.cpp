/*
 * Gives the test process a mount namespace of its own, so tests can mount small or read-only
 * volumes, and lets file modes bind even for root. enterPrivateMounts has to run first, while
 * there is one thread; it leaves either an empty noPrivateMounts or the reason for failing.
 * mountOrFail checks that string before it mounts anything. ModesBind works apart from this, on
 * the capabilities of two threads.
 */
#include "mounts.h"

#include "driver.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace driver {

namespace {

// Why the program has no private mounts, if it has none.
std::string noPrivateMounts = "enterPrivateMounts() was not called";

// Call it right after the failing call, before another one changes errno.
std::string lastError()
{
    return std::strerror(errno);
}

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One write for the whole text, because the kernel takes an ID map in a single write.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// A plain user maps itself to root of a user namespace of its own, which
// may then own a mount namespace.
bool enterUserNamespace(std::string& why)
{
    // Read before unshare: inside the new namespace, until the maps are written, these calls
    // return the overflow IDs.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why = "unshare(CLONE_NEWUSER | CLONE_NEWNS): " + lastError();
        return false;
    }
    // The order matters: an unprivileged process may write gid_map only after setgroups is denied.
    // For user 1000 the map is "0 1000 1", one ID, with 0 inside standing for 1000 outside.
    if (!writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        why = "mapping the user namespace: " + lastError();
        return false;
    }
    return true;
}

QByteArray native(const QString& folder)
{
    return QFile::encodeName(folder);
}

void mountOrFail(const char* what, const QString& folder, const char* source, const char* type,
                 unsigned long flags, const char* data)
{
    // Without a private namespace a mount could land in the system's own, so nothing is tried.
    if (!noPrivateMounts.empty()) {
        ADD_FAILURE() << "no private mount namespace: " << noPrivateMounts;
        return;
    }
    if (::mount(source, native(folder).constData(), type, flags, data) != 0)
        ADD_FAILURE() << what << " " << folder.toStdString() << ": " << lastError();
}

// The capabilities that let root past file and folder modes.
constexpr unsigned overrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Capabilities belong to each thread; glibc has no call for one thread's.
void setOverrides(bool on)
{
    // The 0 means the calling thread. Version 3 spreads the capabilities over two 32-bit words,
    // hence two structs; the three used here have low numbers and sit in the first.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        ADD_FAILURE() << "capget: " << lastError();
        return;
    }
    // Lowering leaves the permitted set alone, so the capabilities can be raised again. Raising
    // adds just those permitted, so a plain user gains none.
    data[0].effective =
        on ? data[0].effective | (data[0].permitted & overrides) : data[0].effective & ~overrides;
    if (::syscall(SYS_capset, &header, data) != 0)
        ADD_FAILURE() << "capset: " << lastError();
}

} // namespace

void enterPrivateMounts()
{
    std::string why;
    if (::unshare(CLONE_NEWNS) != 0) {
        why = "unshare(CLONE_NEWNS): " + lastError();
        // Root needs no user namespace for this, so its failure is final; a plain user gets a
        // second try.
        if (::geteuid() == 0 || !enterUserNamespace(why)) {
            noPrivateMounts = why;
            return;
        }
    }
    // Nothing mounted here reaches the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        noPrivateMounts = "making / private: " + lastError();
        return;
    }
    // Reached only once / is private, as this is what lets mountOrFail go ahead.
    noPrivateMounts.clear();
}

void mountTmpfs(const QString& folder, int kibibytes)
{
    const std::string size = "size=" + std::to_string(kibibytes) + "k";
    mountOrFail("mounting a tmpfs on", folder, "tmpfs", "tmpfs", MS_NOSUID | MS_NODEV,
                size.c_str());
}

void remountReadOnly(const QString& folder)
{
    const QByteArray path = native(folder);
    // Binds the folder onto itself, making a mount that can be read-only alone. It takes a second
    // call because a bind ignores MS_RDONLY until it is remounted.
    mountOrFail("binding", folder, path.constData(), nullptr, MS_BIND, nullptr);
    // The view keeps the flags of the mount it shows: a user namespace may
    // not drop those it inherited.
    struct statvfs volume {};
    ::statvfs(path.constData(), &volume);
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    const std::pair<unsigned long, unsigned long> kept[] = {
        {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (const auto& [has, flag] : kept) {
        if (volume.f_flag & has)
            flags |= flag;
    }
    mountOrFail("making read-only", folder, nullptr, nullptr, flags, nullptr);
}

void unmount(const QString& folder)
{
    const QByteArray path = native(folder);
    int unmounted = 0;
    // Mounts can be stacked: a tmpfs made read-only by remountReadOnly takes two rounds. The loop
    // ends at the first refusal, which is a failure only if nothing was unmounted.
    while (::umount2(path.constData(), 0) == 0)
        ++unmounted;
    if (unmounted == 0)
        ADD_FAILURE() << "unmounting " << folder.toStdString() << ": " << lastError();
}

// Capabilities are lowered for both the calling thread and the GUI thread, since either may open
// files. The destructor must run on the same thread as the constructor to restore them.
ModesBind::ModesBind()
{
    setOverrides(false);
    gui([] { setOverrides(false); });
}

ModesBind::~ModesBind()
{
    gui([] { setOverrides(true); });
    setOverrides(true);
}

} // namespace driver
