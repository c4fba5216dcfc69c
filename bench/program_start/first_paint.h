#pragma once
// The moment a program's first window is painted, as the X server sees it:
// every top-level window gets a damage record as soon as it is created, and
// the window counts as painted once the drawing into it while it is mapped
// has covered all of it that the screen shows, less what windows above it
// cover (a part drawn on its own before the window's first whole paint
// does not count). Works for any
// program on the server, whatever toolkit, with no help from it. The X
// headers stay in the .cpp.

#include <QImage>

#include <chrono>
#include <cstdint>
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
        std::uint32_t window = 0;
    };

    // When a mapped top-level window of a process (_NET_WM_PID) of the
    // process group, whose title (_NET_WM_NAME, UTF-8) holds titlePart, was
    // seen painted; nothing at the deadline. Windows created before the
    // call are watched too.
    std::optional<Paint> WaitForPaint(pid_t processGroup, const std::string& titlePart,
                                      Clock::time_point deadline);
    // What the window shows now; a null image when it cannot be read.
    QImage Grab(std::uint32_t window) const;

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
    std::string error_;
};

} // namespace bench
