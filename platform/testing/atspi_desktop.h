#pragma once
// A desktop a screen reader can read: a virtual X server, a session bus of
// the tests' own (session_bus.h) and on it the AT-SPI bus launcher of
// at-spi2-core, started here rather than by a service file of the machine;
// programs started with clientEnvironment() serve their accessible tree
// there (Qt's AT-SPI bridge, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1), and the
// tests read it through python3-pyatspi (atspi_reader.py), a real AT-SPI
// client. Library platform_testing_atspi.
//
// Another program:
//   AccessibilityDesktop desktop(1024, 768);
//   ASSERT_EQ(desktop.error(), "");
//   QProcess program; ... desktop.clientEnvironment() ...
//   const auto tree = waitForAccessibleWindow(program.processId(), "食物連鎖シミュレーション");
//   ASSERT_TRUE(tree);
//   EXPECT_TRUE(everyControlNamed(*tree));
//
// This test's own windows:
//   TEST(Suite, Name) {
//       if (!onAccessibilityDesktop(1024, 768))
//           return; // a copy of the test ran there
//       QDialog dialog; ... dialog.show();
//       const auto tree = waitForAccessibleWindow(QCoreApplication::applicationPid(), "題");
//   }
// While a read runs, this thread's events are served: Qt answers the reader
// from them.

#include "platform/testing/accessible_tree.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/session_bus.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/xvfb_server.h"

#include <QProcess>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::test_support {

class AccessibilityDesktop {
public:
    // Starts the X server, the bus and the launcher and waits until the
    // launcher's accessibility bus answers; error() says what did not start.
    AccessibilityDesktop(int width, int height);
    ~AccessibilityDesktop();
    AccessibilityDesktop(const AccessibilityDesktop&) = delete;
    AccessibilityDesktop& operator=(const AccessibilityDesktop&) = delete;

    // Empty when all of it runs.
    const std::string& error() const { return error_; }
    // What a program on this desktop is given: the xcb platform, DISPLAY,
    // DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and Qt's bridge always on
    // (and, under AddressSanitizer, no strict string checks, which the X
    // keyboard library trips).
    Environment clientEnvironment() const;
    const std::string& display() const { return xvfb_.display(); }

private:
    TempDir runtime_{"atspi"};
    XvfbServer xvfb_;
    std::unique_ptr<PrivateSessionBus> bus_;
    QProcess launcher_;
    std::string error_;
};

// True when this process runs on such a desktop. Otherwise starts one, runs
// the current test again in a copy of this program there (with the extra
// variables) and returns false; a desktop that does not start fails the
// test, and without at-spi2-core or python3-pyatspi the test is skipped and
// says so.
bool onAccessibilityDesktop(int width, int height, const Environment& extra = {});

// The accessible tree of the application of process pid as the bus gives
// it now (its windows are the root's children). Nothing when the process
// is not on the bus; error then says why.
std::optional<AccessibleNode> readAccessibleTree(qint64 pid, std::string* error = nullptr);

// The same, once the application shows a window (frame, dialog) named
// title; nothing when it did not within the time (a test failure).
std::optional<AccessibleNode> waitForAccessibleWindow(qint64 pid, std::string_view title,
                                                      int timeoutMs = 30000);

// The node that has the keyboard focus (its path from the application),
// once there is one; with `away`, once it is another node than that one
// (the focus moved after a key). Nothing when it did not within the time.
std::optional<AccessibleNode>
waitForAccessibleFocus(qint64 pid, const AccessibleNode* away = nullptr, int timeoutMs = 10000);

// Does the node's action of that name ("Press", "Toggle", "SetFocus"), as a
// screen reader's user does; false when the node has none or it failed.
// The node is one of a tree read of that process.
bool doAccessibleAction(qint64 pid, const AccessibleNode& node, std::string_view action);

} // namespace platform::test_support
