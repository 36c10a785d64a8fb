// kantel-sound: plays the wave sound on its standard input to its end and
// exits. The multimedia command starts it, so that a sound plays on after
// the program that asked for it has ended.

#include "wavestream.h"

#include <csignal>
#include <unistd.h>

int main()
{
    // A server that goes away is an error to return, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    return tk::wave::play(STDIN_FILENO) ? 0 : 1;
}
