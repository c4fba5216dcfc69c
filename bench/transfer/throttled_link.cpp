/*
 * Relays TCP connections on the loopback through a link of limited speed. One thread accepts
 * clients and opens a matching connection to the target for each; two pump threads per pair then
 * copy bytes, one each way. Pumps of the same direction share one Direction, whose time of
 * becoming free is the queue that makes all connections split a single rate. Teardown runs in the
 * order the threads depend on each other: acceptor, pumps, descriptors.
 */
#include "bench/transfer/throttled_link.h"

#include "outside/school-server/loopback_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {
namespace {

constexpr std::size_t kChunk = 16 * 1024;

// send may take only part of the data, so this loops until all is out. MSG_NOSIGNAL turns a closed
// peer into a false return instead of a SIGPIPE that would end the process.
bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Port 0 lets the system choose, and getsockname reads the choice back. If a step fails, port
// stays 0 and no acceptor starts.
ThrottledLink::ThrottledLink(int targetPort, double bytesPerSecond)
    : target(targetPort), rate(bytesPerSecond) {
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = outside::LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listenFd, 64) != 0 ||
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port = ntohs(address.sin_port);
    acceptor = std::thread([this] { Accept(); });
}

ThrottledLink::~ThrottledLink() {
    stopping = true;
    ::shutdown(listenFd, SHUT_RDWR);
    // Once the acceptor has ended, neither sockets nor pumps can grow, so the loops below see
    // every connection.
    if (acceptor.joinable()) {
        acceptor.join();
    }
    {
        const std::lock_guard lock(mutex);
        for (const int fd : sockets) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    for (std::thread& pump : pumps) {
        pump.join();
    }
    // Closed only after the pumps have ended: two of them use each descriptor, and a closed number
    // could be reused under them.
    for (const int fd : sockets) {
        ::close(fd);
    }
    ::close(listenFd);
}

void ThrottledLink::Accept() {
    while (!stopping) {
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        const int server = outside::ConnectLoopback(target);
        if (server < 0) {
            ::close(client);
            continue;
        }
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const std::lock_guard lock(mutex);
        sockets.push_back(client);
        sockets.push_back(server);
        pumps.emplace_back([this, client, server] { Pump(client, server, toServer, &up); });
        pumps.emplace_back([this, client, server] { Pump(server, client, toClient, nullptr); });
    }
}

void ThrottledLink::Pump(int from, int to, Direction& direction,
                         std::atomic<std::uint64_t>* counted) {
    using Clock = std::chrono::steady_clock;
    char buffer[kChunk];
    while (true) {
        const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (rate > 0) {
            // The chunk leaves when the link has carried what went before it.
            Clock::time_point due;
            {
                // Held only to reserve a time slot; sleeping under it would block the other
                // connections' reservations.
                const std::lock_guard lock(direction.mutex);
                // A late pump may catch up for a few milliseconds: the
                // link's rate holds over time, not chunk by chunk.
                const auto start =
                    std::max(Clock::now() - std::chrono::milliseconds(20), direction.free);
                // At 20e6 bytes/s a full chunk of 16384 bytes takes 0.82 ms. After an idle spell
                // the start lies 20 ms back, so about 24 chunks pass before a pump sleeps.
                direction.free = start + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(n / rate));
                due = direction.free;
            }
            std::this_thread::sleep_until(due);
        }
        if (counted != nullptr) {
            *counted += static_cast<std::uint64_t>(n);
        }
        if (!WriteAll(to, buffer, static_cast<std::size_t>(n))) {
            break;
        }
    }
    ::shutdown(to, SHUT_WR);
}

} // namespace bench
