// A burst of connections while the gateway is busy waits in the system's queue instead of being
// dropped: the gateway stands still (SIGSTOP) while the clients connect, so only the queue the
// gateway asked for when it started listening can hold them.
#include "support/testgateway.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// Starts a non-blocking connect to the port on loopback; -1 when no socket could be made.
int startConnect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    return fd;
}

// How many of the connects have completed within the time, without anyone accepting them.
int completedWithin(const std::vector<int> &sockets, int ms)
{
    std::vector<pollfd> polls;
    for (const int fd : sockets)
        polls.push_back({fd, POLLOUT, 0});
    QElapsedTimer timer;
    timer.start();
    int completed = 0;
    while (timer.elapsed() < ms) {
        (void)::poll(polls.data(), polls.size(), 50);
        completed = 0;
        for (const pollfd &p : polls)
            completed += (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP));
        if (completed == int(sockets.size()))
            break;
    }
    return completed;
}

TEST(ConnectBurst, ThreeHundredConnectionsAtOnceAllReachTheQueueOfAStandingGateway)
{
    kestrel::test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    ASSERT_EQ(::kill(pid_t(gateway.processId()), SIGSTOP), 0);
    std::vector<int> sockets;
    for (int n = 0; n < 300; ++n)
        sockets.push_back(startConnect(gateway.port()));
    // A dropped connect tries again only after a second; the whole burst is in long before that.
    const int completed = completedWithin(sockets, 800);
    ::kill(pid_t(gateway.processId()), SIGCONT);
    for (const int fd : sockets)
        ::close(fd);
    EXPECT_EQ(completed, 300);
    EXPECT_TRUE(gateway.stop()) << gateway.errorString().toStdString();
}

} // namespace
