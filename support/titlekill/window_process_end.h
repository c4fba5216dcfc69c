#pragma once
// Ending the process that owns a window: first the close message to each of
// its windows, then SIGTERM, then SIGKILL, each after a grace period. Only a
// process of this user's that holds the window's entry now is touched, never
// one that merely has the pid the entry names.

#include "platform/window_directory/window_directory.h"

#include <chrono>

namespace support::titlekill {

struct EndGrace {
    std::chrono::milliseconds close{2000};     // after WM_CLOSE
    std::chrono::milliseconds terminate{2000}; // after SIGTERM
    std::chrono::milliseconds kill{5000};      // after SIGKILL
};

// True once the process has ended (also when it had ended before, or the
// window has gone); false when it is another user's, does not hold the
// window (a stale entry), cannot be signalled or outlives the last grace
// period.
bool endWindowProcess(const platform::WindowInfo& window, const EndGrace& grace = {});

} // namespace support::titlekill
