#pragma once
// The CPU time the calling thread has used, for benchmarks that print it
// beside the wall time.

#include <ctime>

namespace bench {

// In milliseconds.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace bench
