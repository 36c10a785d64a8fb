#pragma once

// How the multimedia command hands an open sound file to its helper
// process: the descriptor goes over a local socket with one byte beside it.
// No Qt here, so that the helper stays small.

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace tk::wave {

// One message that carries a descriptor, or room for one.
struct DescriptorMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};

    DescriptorMessage()
    {
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

// Sends a descriptor; false when the other end has gone away.
inline bool sendDescriptor(int socket, int fd)
{
    DescriptorMessage message;
    cmsghdr* rights = CMSG_FIRSTHDR(&message.header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &fd, sizeof(int));
    ssize_t sent;
    do
        sent = ::sendmsg(socket, &message.header, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

// The next descriptor that comes, or -1 once the other end has closed.
inline int receiveDescriptor(int socket)
{
    for (;;) {
        DescriptorMessage message;
        ssize_t got;
        do
            got = ::recvmsg(socket, &message.header, MSG_CMSG_CLOEXEC);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return -1;
        const cmsghdr* rights = CMSG_FIRSTHDR(&message.header);
        if (rights && rights->cmsg_level == SOL_SOCKET && rights->cmsg_type == SCM_RIGHTS &&
            rights->cmsg_len == CMSG_LEN(sizeof(int))) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(rights), sizeof(int));
            return fd;
        }
        // A message without a descriptor carries nothing to play.
    }
}

} // namespace tk::wave
