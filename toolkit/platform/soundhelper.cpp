// kantel-sound: the multimedia command's helper. Each wave file handed over
// the socket that is its standard input plays in a child of its own, so
// that sounds overlap and play on to their end after the program that asked
// for them has ended. The child for the next sound is always there before
// it comes, ready to play, so that a sound starts as soon as it is handed
// over; the helper ends when the socket closes.

#include "soundhandover.h"
#include "wavestream.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

bool soundWaiting(int socket)
{
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// The spare child: takes the next sound, says so on the pipe and plays it.
// It ends without a word when the socket closes.
int spare(int taken)
{
    // Warming up would only delay a sound that is already there.
    if (!soundWaiting(STDIN_FILENO))
        tk::wave::warmUp();
    const int fd = tk::wave::receiveDescriptor(STDIN_FILENO);
    if (fd < 0)
        return 0;
    ::close(STDIN_FILENO);
    const char byte = 1;
    while (::write(taken, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(taken);
    return tk::wave::play(fd) ? 0 : 1;
}

} // namespace

int main()
{
    // A server that goes away is an error to return, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    // The children that played need no reaping.
    std::signal(SIGCHLD, SIG_IGN);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    for (;;) {
        int taken[2];
        if (::pipe2(taken, O_CLOEXEC) != 0)
            return 1;
        // Forked before this process ever uses the sound server's library,
        // which refuses to work in a child forked after it was used.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(taken[0]);
            ::_exit(spare(taken[1]));
        }
        ::close(taken[1]);
        char byte = 0;
        ssize_t got;
        do
            got = ::read(taken[0], &byte, 1);
        while (got < 0 && errno == EINTR);
        ::close(taken[0]);
        // A spare that ends without taking a sound saw the socket close.
        if (child < 0 || got != 1)
            return 0;
    }
}
