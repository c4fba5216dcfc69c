#pragma once
// A virtual X server for the tests that need a real screen, and real input
// sent to it through the XTEST extension. The X headers stay in the .cpp:
// their macros clash with Qt's names.

#include <QPoint>
#include <QProcess>

#include <memory>
#include <string>

namespace platform::test_support {

// Xvfb on a free display with a black root window, killed when the
// object goes.
class XvfbServer {
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    // ":<number>", or empty when the server did not start.
    const std::string& Display() const { return display_; }

private:
    QProcess process_;
    std::string display_;
};

// For a test that needs a real screen: true when the program runs on an X
// server. Otherwise starts Xvfb of that size, runs the current test again in
// a copy of this program on it (its failures are this test's) and returns
// false. The copy has no session bus: the virtual screen has no tray, and
// libdbus would otherwise try to start a bus for the display.
bool runOnVirtualScreen(int width, int height);

// Pointer and keyboard input injected into the X server of DISPLAY, as a
// user's would arrive.
class XInput {
public:
    XInput();
    ~XInput();
    bool Ok() const;
    void MoveTo(const QPoint& global);
    void Press(int button);
    void Release(int button);
    void Click(const QPoint& global, int button = 1);
    // A press at the first point, moves through the others in steps of
    // about 10 pixels, a release at the last.
    void Drag(const QPoint& from, const QPoint& to, int button = 1);
    void ShiftDown(bool down);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace platform::test_support
