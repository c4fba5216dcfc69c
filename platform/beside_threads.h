#pragma once
// The sound server's probe, a thread a start runs beside the making of its
// first window, leaves the processor of the thread that made it (the other
// start helpers no longer do; this goes with the probe's use of it).

#include <sched.h>

#include <utility>

namespace platform {

// Moves the calling thread off processor `cpu` when it runs there and it
// may run on another; the processors it may run on stay as they were.
void leaveProcessor(int cpu);

// The work of such a thread: run on it, it leaves the processor of the
// thread that called this first, then does the work and returns its result.
template <typename Work> auto besideStart(Work work) {
    return [cpu = ::sched_getcpu(), work = std::move(work)]() mutable {
        leaveProcessor(cpu);
        return work();
    };
}

} // namespace platform
