#pragma once
// Waiting, on a thread that has no events to serve, for what another thread
// or process brings about: a worker the test stands in for that finishes
// once the test has looked, a file another program writes, a server's state.
// The condition is checked every few milliseconds. A thread that runs Qt's
// event loop waits with QTest::qWaitFor instead.

#include <chrono>
#include <thread>

namespace platform::test_support {

// True once condition() holds; false when it did not within the time.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace platform::test_support
