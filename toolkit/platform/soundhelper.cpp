// kantel-sound: waits on the socket that is its standard input for an open
// wave file, plays it to its end and exits; without one (the program went
// away first) it exits at once. The multimedia command starts it ahead of
// time, so that a sound starts quickly and plays on after the program that
// asked for it has ended.

#include "wavestream.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The descriptor that came over the socket, or -1.
int receiveSound(int socket)
{
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    const cmsghdr* rights = got == 1 ? CMSG_FIRSTHDR(&message) : nullptr;
    if (!rights || rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS ||
        rights->cmsg_len != CMSG_LEN(sizeof(int)))
        return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(rights), sizeof(int));
    return fd;
}

} // namespace

int main()
{
    // A server that goes away is an error to return, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    const int fd = receiveSound(STDIN_FILENO);
    return fd >= 0 && tk::wave::play(fd) ? 0 : 1;
}
