// kantel-sound: the multimedia command's helper. It waits on the socket
// that is its standard input for open wave files and plays each in a child
// of its own, so that sounds overlap and play on to their end after the
// program that asked for them has ended; it ends when the socket closes.

#include "soundhandover.h"
#include "wavestream.h"

#include <csignal>
#include <unistd.h>

int main()
{
    // A server that goes away is an error to return, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    // The children that played need no reaping.
    std::signal(SIGCHLD, SIG_IGN);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    for (int fd; (fd = tk::wave::receiveDescriptor(STDIN_FILENO)) >= 0; ::close(fd)) {
        if (::fork() == 0) {
            ::close(STDIN_FILENO);
            ::_exit(tk::wave::play(fd) ? 0 : 1);
        }
    }
    return 0;
}
