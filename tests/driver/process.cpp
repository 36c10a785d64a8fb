/*
 * Starts other programs in two ways. startChild forks and returns at once, leaving a child that is
 * killed when its parent goes; runProgram spawns one, collects its output if asked and waits for
 * its end. Both build their argument arrays with pointers.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace driver {

namespace {

// The result points into the strings, which must outlive it unchanged; exec needs the null at the
// end.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

pid_t startChild(std::vector<std::string> args, std::vector<std::string> environment, int kept)
{
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(environment);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would come, so the child leaves
        // by itself.
        if (::getppid() != parent)
            ::_exit(127);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        // Clears close-on-exec, which would otherwise close the descriptor at exec.
        if (kept >= 0)
            ::fcntl(kept, F_SETFD, 0);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (null >= 0)
        ::close(null);
    return pid;
}

int runProgram(std::vector<std::string> args, std::string* out)
{
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = pointers(args);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        ::close(pipeFds[1]);
        char chunk[65536];
        ssize_t n;
        // Read to the end before waiting: a child blocked on a full pipe would not exit.
        while ((n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0)
                out->append(chunk, size_t(n));
        }
        ::close(pipeFds[0]);
    }
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace driver
