#pragma once
// A link of a given speed between the bench's clients and the loopback
// server: a relay on 127.0.0.1 that passes each direction's bytes at most at
// the rate, shared by every connection (one network link), and counts the
// bytes that went up.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class ThrottledLink {
public:
    ThrottledLink(int targetPort, double bytesPerSecond);
    ~ThrottledLink();
    ThrottledLink(const ThrottledLink&) = delete;
    ThrottledLink& operator=(const ThrottledLink&) = delete;

    int Port() const { return port; }
    // Bytes the clients sent towards the server so far.
    std::uint64_t BytesUp() const { return up.load(); }

private:
    // One direction of the link: the time its last byte has gone out by.
    struct Direction {
        std::mutex mutex;
        std::chrono::steady_clock::time_point free{};
    };

    void Accept();
    void Pump(int from, int to, Direction& direction, std::atomic<std::uint64_t>* counted);

    const int target;
    const double rate;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> up{0};
    Direction toServer;
    Direction toClient;
    std::mutex mutex;
    std::vector<int> sockets;
    std::vector<std::thread> pumps;
    std::thread acceptor;
};

} // namespace bench
