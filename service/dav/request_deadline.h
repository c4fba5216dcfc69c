#pragma once
// The time a request may take: a base allowance, plus time for every byte
// that arrives, so that a large reply on a slow line still completes while a
// server that trickles a byte now and then, or never ends, fails.

#include <chrono>
#include <cstddef>

namespace service {

class RequestDeadline {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBaseAllowance{60000};
    static constexpr std::size_t kBytesPerSecond = 4096;

    explicit RequestDeadline(std::chrono::milliseconds base = kBaseAllowance)
        : start(Clock::now()), base(base) {}

    // The moment the request runs out of time with that many bytes arrived.
    Clock::time_point End(std::size_t bytesArrived) const {
        return start + base + std::chrono::milliseconds(bytesArrived * 1000 / kBytesPerSecond);
    }
    // True once the time taken passed the allowance for that many bytes.
    bool Passed(std::size_t bytesArrived) const { return Clock::now() > End(bytesArrived); }

private:
    Clock::time_point start;
    std::chrono::milliseconds base;
};

} // namespace service
