/*
 * Drives tests with synthetic pointer, button and key events over an X connection separate from
 * Qt's. The constructor keeps the connection only if the server answers for XTEST, so Ok() must be
 * true before any event is sent. Each event is flushed and then given time to arrive; Click and
 * Drag are sequences of MoveTo, Press and Release.
 */
#include "x_server.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>

namespace plandra::test {
namespace {

// Lets the program see and handle what was sent.
void Settle() {
    // Unlike a plain sleep, qWait keeps this process's event loop running.
    QTest::qWait(30);
}

} // namespace

struct XInput::Connection {
    Display* display = nullptr;
};

XInput::XInput() : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (connection_->display &&
        !XTestQueryExtension(connection_->display, &event, &error, &major, &minor)) {
        XCloseDisplay(connection_->display);
        connection_->display = nullptr;
    }
}

XInput::~XInput() {
    if (connection_->display)
        XCloseDisplay(connection_->display);
}

bool XInput::Ok() const {
    return connection_->display != nullptr;
}

void XInput::MoveTo(const QPoint& global) {
    XTestFakeMotionEvent(connection_->display, -1, global.x(), global.y(), CurrentTime);
    XFlush(connection_->display);
    Settle();
}

void XInput::Press(int button) {
    XTestFakeButtonEvent(connection_->display, static_cast<unsigned>(button), True, CurrentTime);
    XFlush(connection_->display);
    Settle();
}

void XInput::Release(int button) {
    XTestFakeButtonEvent(connection_->display, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(connection_->display);
    Settle();
}

void XInput::Click(const QPoint& global, int button) {
    MoveTo(global);
    Press(button);
    Release(button);
}

void XInput::Drag(const QPoint& from, const QPoint& to, int button) {
    MoveTo(from);
    Press(button);
    const QPoint span = to - from;
    // A span of (30, 40) is 50 pixels long and gives 5 steps; one under 10 pixels still gives 1,
    // so the last move always lands on the end point.
    const int steps = std::max(1, static_cast<int>(std::hypot(span.x(), span.y()) / 10));
    for (int i = 1; i <= steps; ++i)
        MoveTo(from + span * i / steps);
    Release(button);
}

void XInput::ShiftDown(bool down) {
    // XTEST takes key codes, which depend on the server's keyboard mapping.
    const KeyCode shift = XKeysymToKeycode(connection_->display, XK_Shift_L);
    XTestFakeKeyEvent(connection_->display, shift, down ? True : False, CurrentTime);
    XFlush(connection_->display);
    Settle();
}

} // namespace plandra::test
