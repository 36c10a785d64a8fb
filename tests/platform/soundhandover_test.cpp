// The hand-over of sound files to the multimedia command's helper: the
// helper's reader takes one descriptor from each message made for one, and
// closes every descriptor of any other message it skips.

#include "toolkit/platform/soundhandover.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A connection whose far end is sent; the near end tells when every copy
// of the far end has been closed.
struct Connection {
    int near = -1;
    int far = -1;
    Connection() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, &near), 0); }
    ~Connection()
    {
        ::close(near);
        if (far >= 0)
            ::close(far);
    }
    // The sender's own copy goes once it has been sent.
    void dropFar()
    {
        ::close(far);
        far = -1;
    }
    bool farClosedEverywhere() const
    {
        char byte;
        return ::recv(near, &byte, 1, MSG_DONTWAIT) == 0;
    }
};

// Sends one message: that many bytes, and the descriptors in that many
// control headers.
bool sendMessage(int socket, size_t bytes, const std::vector<std::vector<int>>& headers)
{
    std::string data(bytes, 'x');
    iovec io{data.data(), data.size()};
    std::vector<char> control;
    for (const auto& fds : headers)
        control.resize(control.size() + CMSG_SPACE(fds.size() * sizeof(int)));
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control.empty() ? nullptr : control.data();
    header.msg_controllen = control.size();
    cmsghdr* c = control.empty() ? nullptr : CMSG_FIRSTHDR(&header);
    for (const auto& fds : headers) {
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(fds.size() * sizeof(int));
        if (!fds.empty())
            std::memcpy(CMSG_DATA(c), fds.data(), fds.size() * sizeof(int));
        c = CMSG_NXTHDR(&header, c);
    }
    return ::sendmsg(socket, &header, MSG_NOSIGNAL) == ssize_t(bytes);
}

struct Message {
    const char* name;
    size_t bytes;
    std::vector<int> headers; // descriptors in each control header
    bool readAsTheEnd = false;
};

void PrintTo(const Message& message, std::ostream* os)
{
    *os << message.name;
}

class HandOver : public testing::TestWithParam<Message> {};

// The odd message comes first, then one made for one descriptor; the
// reader returns that one, and no descriptor of the odd one stays open.
TEST_P(HandOver, AMessageNotMadeForOneDescriptorIsSkippedWithEveryDescriptorClosed)
{
    const Message& odd = GetParam();
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    std::vector<std::unique_ptr<Connection>> sent;
    std::vector<std::vector<int>> headers;
    for (int count : odd.headers) {
        headers.emplace_back();
        for (int i = 0; i < count; ++i) {
            sent.push_back(std::make_unique<Connection>());
            headers.back().push_back(sent.back()->far);
        }
    }
    ASSERT_TRUE(sendMessage(ends[0], odd.bytes, headers));
    Connection good;
    ASSERT_TRUE(sendMessage(ends[0], 1, {{good.far}}));
    good.dropFar();
    for (auto& connection : sent)
        connection->dropFar();
    ::close(ends[0]);

    const int fd = tk::wave::receiveDescriptor(ends[1]);
    if (odd.readAsTheEnd) {
        EXPECT_EQ(fd, -1);
    } else {
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(good.farClosedEverywhere());
        EXPECT_EQ(tk::wave::receiveDescriptor(ends[1]), -1);
        ::close(fd);
        EXPECT_TRUE(good.farClosedEverywhere());
    }
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(sent[i]->farClosedEverywhere()) << "descriptor " << i << " of the message";
    ::close(ends[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, HandOver,
    testing::Values(Message{"no_descriptor", 1, {}}, Message{"two_descriptors", 1, {2}},
                    // Room for two: the kernel closes the other three.
                    Message{"five_descriptors", 1, {5}}, Message{"two_headers_of_one", 1, {1, 1}},
                    Message{"three_bytes_with_one", 3, {1}},
                    Message{"an_empty_message_with_one", 0, {1}, true}),
    [](const testing::TestParamInfo<Message>& info) { return std::string(info.param.name); });

} // namespace
