#pragma once
// The time a request may take: a base allowance, plus time for every byte
// that arrives, so that a large reply on a slow line still completes while a
// server that trickles a byte now and then, or never ends, fails.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace service {

class RequestDeadline {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBaseAllowance{60000};
    static constexpr std::size_t kBytesPerSecond = 4096;

    RequestDeadline() : RequestDeadline(kBaseAllowance) {}
    explicit RequestDeadline(std::chrono::milliseconds base) : start(Clock::now()), base(base) {}

    // The moment the request runs out of time with that many bytes arrived.
    Clock::time_point End(std::size_t bytesArrived) const {
        return start + base + std::chrono::milliseconds(bytesArrived * 1000 / kBytesPerSecond);
    }
    // True once the time taken passed the allowance for that many bytes.
    bool Passed(std::size_t bytesArrived) const { return Clock::now() > End(bytesArrived); }
    // The same deadline with the time of bytes that arrived before (in
    // earlier requests of one task) already allowed, so that each request
    // of the task can count its own bytes from 0.
    RequestDeadline Widened(std::size_t bytesBefore) const {
        RequestDeadline widened = *this;
        widened.base += std::chrono::milliseconds(bytesBefore * 1000 / kBytesPerSecond);
        return widened;
    }

private:
    Clock::time_point start;
    std::chrono::milliseconds base;
};

// The largest reply body a request reads unless its bounds say otherwise.
inline constexpr std::size_t kMaxDavReplyBytes = 64u * 1024u * 1024u;

// What one request may take: time, reply bytes, and a flag that ends it at
// once when set (from any thread; it must outlive the request).
struct RequestBounds {
    RequestDeadline deadline;
    std::uint64_t maxBodyBytes = kMaxDavReplyBytes;
    const std::atomic<bool>* cancel = nullptr;
};

} // namespace service
