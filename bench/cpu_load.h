#pragma once
// A CPU load beside a benchmark: threads that spin while it lives, so that a
// figure can be taken on a busy machine as well as on a quiet one.

#include <atomic>
#include <thread>
#include <vector>

namespace bench {

class CpuLoad {
public:
    explicit CpuLoad(int threads) {
        for (int i = 0; i < threads; ++i) {
            spinners.emplace_back([this] {
                volatile unsigned spin = 0;
                while (running.load(std::memory_order_relaxed)) {
                    spin = spin + 1;
                }
            });
        }
    }
    ~CpuLoad() {
        running = false;
        for (std::thread& t : spinners) {
            t.join();
        }
    }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

    int threads() const { return static_cast<int>(spinners.size()); }

private:
    std::atomic<bool> running{true};
    std::vector<std::thread> spinners;
};

} // namespace bench
