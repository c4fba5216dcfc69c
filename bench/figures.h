#pragma once
// The figures a benchmark prints of a set of timings.

#include <algorithm>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double worst = 0;
};

inline Spread SpreadOf(std::vector<double> times) {
    if (times.empty()) {
        return {};
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace bench
