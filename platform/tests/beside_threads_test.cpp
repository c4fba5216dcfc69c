#include "platform/beside_threads.h"

#include <gtest/gtest.h>

#include <future>

namespace platform {
namespace {

bool sameProcessors(const cpu_set_t& a, const cpu_set_t& b) {
    return CPU_EQUAL(&a, &b) != 0;
}

cpu_set_t allowedProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    return allowed;
}

// A helper leaves the processor it is told of, and may afterwards run on
// every processor it could before; one that may run only there stays.
TEST(BesideThreadsTest, AThreadLeavesTheNamedProcessorAndKeepsItsProcessors) {
    const cpu_set_t before = allowedProcessors();
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "one processor: there is nowhere to go";
    // A busy machine may move the thread back before it looks: it is asked
    // a few times.
    bool left = false;
    for (int attempt = 0; attempt < 5 && !left; ++attempt) {
        const auto [moved, kept] =
            std::async(std::launch::async, [&] {
                const int from = sched_getcpu();
                leaveProcessor(from);
                return std::pair{sched_getcpu() != from,
                                 sameProcessors(allowedProcessors(), before)};
            }).get();
        left = moved;
        EXPECT_TRUE(kept) << "its processors stay as they were";
    }
    EXPECT_TRUE(left);

    auto stayed = std::async(std::launch::async, [&] {
                      cpu_set_t one;
                      CPU_ZERO(&one);
                      const int here = sched_getcpu();
                      CPU_SET(here, &one);
                      sched_setaffinity(0, sizeof one, &one);
                      leaveProcessor(here);
                      const cpu_set_t after = allowedProcessors();
                      return std::pair{sched_getcpu() == here, sameProcessors(after, one)};
                  }).get();
    EXPECT_TRUE(stayed.first && stayed.second) << "a thread bound to its processor stays";
}

} // namespace
} // namespace platform
