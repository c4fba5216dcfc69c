#pragma once
// Real input sent through the XTEST extension to the virtual X server of the
// tests that need a real screen (platform/testing/xvfb_server.h). The X headers stay in the .cpp:
// their macros clash with Qt's names.

#include "platform/testing/xvfb_server.h"

#include <QPoint>

#include <memory>

namespace plandra::test {

using platform::test_support::XvfbServer;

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

} // namespace plandra::test
