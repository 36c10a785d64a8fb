// Any run of messages on the socket that hands sound files to the helper:
// the helper's reader returns, in order, the descriptor of each message made
// for one (one byte, one descriptor) up to an empty message, which reads as
// the end, and no other descriptor that came stays open.
//
// Each message takes a byte of the input: its data length (0 to 3 bytes),
// then how many control headers it has (0 to 3), and each header a byte:
// how many descriptors it carries (0 to 7).

#include "toolkit/platform/soundhandover.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A connection whose far end is sent; the near end tells whether every
// copy of the far end has been closed.
struct Connection {
    int near = -1;
    ino_t far = 0;
};

bool closedEverywhere(int near)
{
    char byte;
    return ::recv(near, &byte, 1, MSG_DONTWAIT) == 0;
}

ino_t inodeOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        std::abort();
    std::vector<Connection> connections;
    std::vector<ino_t> expected; // the far ends the reader is to return
    bool ended = false;
    size_t at = 0;
    for (int message = 0; message < 8 && at < size; ++message) {
        const uint8_t shape = data[at++];
        const size_t bytes = shape & 3;
        const int headers = (shape >> 2) & 3;
        std::vector<std::vector<int>> fds(headers);
        std::vector<int> farEnds;
        size_t total = 0;
        for (auto& header : fds) {
            const int count = at < size ? data[at++] & 7 : 0;
            for (int i = 0; i < count; ++i) {
                int pair[2];
                if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
                    std::abort();
                connections.push_back({pair[0], inodeOf(pair[1])});
                header.push_back(pair[1]);
                farEnds.push_back(pair[1]);
                ++total;
            }
        }
        char payload[3] = {'x', 'y', 'z'};
        iovec io{payload, bytes};
        std::vector<char> control;
        for (const auto& header : fds)
            control.resize(control.size() + CMSG_SPACE(header.size() * sizeof(int)));
        msghdr h{};
        h.msg_iov = &io;
        h.msg_iovlen = 1;
        h.msg_control = control.empty() ? nullptr : control.data();
        h.msg_controllen = control.size();
        cmsghdr* c = control.empty() ? nullptr : CMSG_FIRSTHDR(&h);
        for (const auto& header : fds) {
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(header.size() * sizeof(int));
            if (!header.empty())
                std::memcpy(CMSG_DATA(c), header.data(), header.size() * sizeof(int));
            c = CMSG_NXTHDR(&h, c);
        }
        const bool sent = ::sendmsg(ends[0], &h, MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(bytes);
        for (int fd : farEnds)
            ::close(fd);
        if (!sent || ended)
            continue;
        if (bytes == 0)
            ended = true;
        else if (bytes == 1 && total == 1)
            expected.push_back(connections.back().far);
    }
    ::close(ends[0]);

    std::vector<ino_t> returned;
    for (int fd; (fd = tk::wave::receiveDescriptor(ends[1])) >= 0; ::close(fd))
        returned.push_back(inodeOf(fd));
    ::close(ends[1]);
    if (returned != expected)
        std::abort();
    for (const Connection& connection : connections) {
        if (!closedEverywhere(connection.near))
            std::abort();
        ::close(connection.near);
    }
    return 0;
}
