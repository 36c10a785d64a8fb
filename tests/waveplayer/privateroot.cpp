/*
 * Builds a new root on a tmpfs at newRoot and then swaps it with the current one. The system's
 * folders, /dev, /proc and the kept folders are bound in while the old root is still there to bind
 * from; pivot_root then makes the tmpfs "/", and the old root is detached. The helpers return
 * true, or false with the failed step and errno's text in error, and enter() stops at the first
 * such failure.
 */
#include "privateroot.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace privateroot {

namespace {

const std::string newRoot = "/mnt";

bool failed(std::string& error, const std::string& what)
{
    error = what + ": " + std::strerror(errno);
    return false;
}

bool bind(const std::string& from, bool recursive, std::string& error)
{
    const std::string to = newRoot + from;
    std::error_code ignored;
    // A folder that cannot be made shows up as a failure of the mount below.
    std::filesystem::create_directories(to, ignored);
    // Without MS_REC, file systems mounted below the folder are left out of the bind.
    const unsigned long flags = MS_BIND | (recursive ? MS_REC : 0);
    return ::mount(from.c_str(), to.c_str(), nullptr, flags, nullptr) == 0 ||
           failed(error, "bind " + from);
}

bool tmpfs(const std::string& path, const char* options, std::string& error)
{
    ::mkdir(path.c_str(), 0755);
    return ::mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0 ||
           failed(error, "tmpfs on " + path);
}

} // namespace

bool enter(const std::vector<std::string>& keep, std::string& error)
{
    if (!tmpfs(newRoot, "size=64m,mode=755", error))
        return false;

    // The system's folders as they are; links such as /lib -> usr/lib as links.
    static const char* const system[] = {"bin",    "sbin", "lib", "lib32", "lib64",
                                         "libx32", "usr",  "etc", "var",   "opt"};
    for (const char* name : system) {
        const std::string path = std::string("/") + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            // readlink writes no terminating zero, so the string is built from the returned
            // length.
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            if (n < 0 ||
                ::symlink(std::string(target, size_t(n)).c_str(), (newRoot + path).c_str()) != 0)
                return failed(error, "link " + path);
        } else if (S_ISDIR(st.st_mode) && !bind(path, false, error)) {
            return false;
        }
    }
    if (!bind("/dev", true, error) || !bind("/proc", true, error))
        return false;
    for (const std::string& folder : keep) {
        if (!bind(folder, false, error))
            return false;
    }
    // Mounted after the kept folders, so one lying below /tmp or /media would be hidden.
    if (!tmpfs(newRoot + "/tmp", "mode=1777", error) ||
        !tmpfs(newRoot + "/media", "size=1m,mode=755", error))
        return false;
    for (const char* empty : {"/mnt", "/run", "/root", "/home", "/.oldroot"})
        ::mkdir((newRoot + empty).c_str(), 0755);

    // pivot_root needs the new root to be a mount point, which the tmpfs makes it, and the old
    // root's place to lie beneath it.
    if (::syscall(SYS_pivot_root, newRoot.c_str(), (newRoot + "/.oldroot").c_str()) != 0)
        return failed(error, "pivot_root");
    if (::chdir("/") != 0 || ::umount2("/.oldroot", MNT_DETACH) != 0 || ::rmdir("/.oldroot") != 0)
        return failed(error, "leaving the old root");
    return true;
}

} // namespace privateroot
