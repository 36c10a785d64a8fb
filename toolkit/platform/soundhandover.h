#pragma once

// How the multimedia command hands an open sound file to its helper
// process: the descriptor goes over a local socket with one byte beside it.
// No Qt here, so that the helper stays small.

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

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

// Of the descriptors a received message brought, keeps the first in first
// and closes the others; returns how many it brought.
inline int takeDescriptors(msghdr& header, int& first)
{
    int count = 0;
    first = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS || c->cmsg_len < CMSG_LEN(0))
            continue;
        const size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < n; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            if (count++ == 0)
                first = fd;
            else
                ::close(fd);
        }
    }
    return count;
}

// The next descriptor that comes, or -1 once the other end has closed. A
// message is made for one byte and one descriptor: one that brings none or
// more (the kernel closes those there is no room for) is skipped, and every
// descriptor it brought closed.
inline int receiveDescriptor(int socket)
{
    for (;;) {
        DescriptorMessage message;
        ssize_t got;
        do
            got = ::recvmsg(socket, &message.header, MSG_CMSG_CLOEXEC);
        while (got < 0 && errno == EINTR);
        int fd = -1;
        const int count = got < 0 ? 0 : takeDescriptors(message.header, fd);
        if (got == 1 && count == 1 && !(message.header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)))
            return fd;
        if (fd >= 0)
            ::close(fd);
        // An empty message reads as the end, as the socket's end does.
        if (got <= 0)
            return -1;
    }
}

} // namespace tk::wave
