#pragma once
// The moment a program's first window is painted, as the X server sees it:
// every top-level window gets a damage record as soon as it is created, and
// the first drawing into it while it is mapped is the first paint. Works
// for any program on the server, whatever toolkit, with no help from it.
// The X headers stay in the .cpp.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace bench {

class FirstPaintWatch {
public:
    using Clock = std::chrono::steady_clock;

    // The server of `display` (":1").
    explicit FirstPaintWatch(const std::string& display);
    ~FirstPaintWatch();
    FirstPaintWatch(const FirstPaintWatch&) = delete;
    FirstPaintWatch& operator=(const FirstPaintWatch&) = delete;

    // Empty when the watch works, else why not (no server, no damage
    // extension).
    const std::string& Error() const { return error_; }

    struct Paint {
        Clock::time_point when;
        std::string title;
    };

    // When the first drawing into a mapped top-level window of a process
    // (_NET_WM_PID) of the process group whose title (_NET_WM_NAME, UTF-8) holds titlePart was
    // seen; nothing at the deadline. Windows created before the call are
    // watched too.
    std::optional<Paint> WaitForPaint(pid_t processGroup, const std::string& titlePart,
                                      Clock::time_point deadline);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
    std::string error_;
};

} // namespace bench
