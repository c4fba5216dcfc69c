#pragma once
// A private Wayland desktop for the tests that need one: weston with its
// headless back end in a runtime folder of its own (mode 0700, as weston
// asks, also of root), drawing what it shows (its CPU renderer) and letting
// any client take its picture of the screen (weston-screenshooter), and a
// session bus of its own (session_bus.h: none of
// the machine's services answer on it), where a test puts its stand-in of
// the desktop portal. A test runs again on it in a fresh copy of this
// program. Library platform_testing_wayland.
//
//   TEST(Suite, Name) {
//       if (!platform::test_support::onWaylandDesktop(1024, 768))
//           return; // the copy ran the body there
//       ... the body, on Qt's Wayland platform
//   }

#include "platform/testing/fresh_process.h"
#include "platform/testing/session_bus.h"
#include "platform/testing/temp_dir.h"

#include <QProcess>

#include <optional>
#include <string>

namespace platform::test_support {

class WaylandSession {
public:
    // Starts the bus and the compositor and waits until the compositor
    // takes clients; error() says what did not start.
    WaylandSession(int width, int height);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // Empty when both run.
    const std::string& error() const { return error_; }
    // What a client of this desktop is given: QT_QPA_PLATFORM=wayland,
    // WAYLAND_DISPLAY (the socket's whole path), XDG_RUNTIME_DIR,
    // DBUS_SESSION_BUS_ADDRESS, the leak
    // check's suppression of what Qt's Wayland platform leaves, and no EGL
    // driver (the compositor has no graphics card).
    Environment clientEnvironment() const;

private:
    std::string logTail() const;

    TempDir runtime_{"wayland"};
    std::optional<PrivateSessionBus> bus_;
    QProcess weston_;
    std::string error_;
};

// True when the process shows its windows on a Wayland compositor.
// Otherwise starts a WaylandSession, runs the current test again in a copy
// of this program there (with the extra variables) and returns false. A
// desktop that does not start fails the test; without weston installed the
// test is skipped, and says so.
bool onWaylandDesktop(int width, int height, const Environment& extra = {});

} // namespace platform::test_support
