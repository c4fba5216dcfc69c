#pragma once
// A virtual X server for the tests that need a real screen (windows shown
// on X11, input sent through the X server, a browser engine drawing), and a
// test run again on it in a fresh process. Library platform_testing_xvfb.
//
//   TEST(Suite, Name) {
//       if (!platform::test_support::onVirtualScreen(1024, 768))
//           return; // the copy ran the body on the screen
//       ... the body, on the xcb platform
//   }

#include "platform/testing/fresh_process.h"

#include <QProcess>

#include <string>

namespace platform::test_support {

// Xvfb on a free display with a black root window, killed when the object
// goes.
class XvfbServer {
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    // ":<number>", or empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    QProcess process_;
    std::string display_;
};

// True when the process shows its windows on an X server. Otherwise starts
// Xvfb, runs the current test again in a copy of this program on it (the
// xcb platform, no session bus, and the extra variables) and returns false;
// a server that does not start fails the test.
bool onVirtualScreen(int width, int height, const Environment& extra = {});

} // namespace platform::test_support
