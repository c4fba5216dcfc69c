#pragma once
// The baselines the benches print beside their figures, measured in the same
// run, so that a figure reads as a ratio whatever the machine and its load:
// for work without drawing a fixed piece of reference work, for drawing a
// plain fill of the same area (drawing_baseline.h).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace bench {

// The best of `rounds` sorts of the same million pseudo-random integers, in
// milliseconds.
inline double ReferenceSortMs(int rounds = 5) {
    std::mt19937 random(1234);
    std::vector<std::uint32_t> values(1'000'000);
    for (std::uint32_t& v : values) {
        v = random();
    }
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        std::vector<std::uint32_t> sorted = values;
        const auto start = std::chrono::steady_clock::now();
        std::sort(sorted.begin(), sorted.end());
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

} // namespace bench
