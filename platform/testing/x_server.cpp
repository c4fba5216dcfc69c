/*
 * Starts an Xvfb server for tests that need a real screen and sends pointer and key events to an X
 * server through XTEST. runOnVirtualScreen either lets the caller go on, when the program is
 * already on xcb, or repeats the test in a copy whose environment points at the new server. In
 * that copy XInput opens a connection of its own to DISPLAY, apart from Qt's. Each event is
 * flushed and followed by a short wait, so events take effect in the order of the calls. The
 * sending methods need Ok() to be true.
 */
#include "platform/testing/x_server.h"

#include "platform/testing/fresh_process.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>

namespace platform::test_support {
namespace {

// Lets the program see and handle what was sent.
void Settle() {
    // qWait keeps the Qt event loop turning, which a plain sleep would not: the widgets under test
    // live in this same thread.
    QTest::qWait(30);
}

} // namespace

XvfbServer::XvfbServer(int width, int height) {
    // -displayfd writes the number of the display it found free.
    process_.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
    if (!process_.waitForStarted(10000))
        return;
    QByteArray number;
    // The number can arrive in pieces, so reading goes on until its newline. Ten seconds of
    // silence or the end of Xvfb also stops the loop; with nothing read, display_ stays empty.
    while (!number.contains('\n') && process_.waitForReadyRead(10000))
        number += process_.readAllStandardOutput();
    number = number.trimmed();
    if (!number.isEmpty())
        display_ = ":" + number.toStdString();
}

bool runOnVirtualScreen(int width, int height) {
    // The copy started below comes through here again, now on xcb, and gets true: this is what
    // ends the recursion.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    const XvfbServer server(width, height);
    if (server.Display().empty()) {
        ADD_FAILURE() << "Xvfb did not start";
        return false;
    }
    inFreshProcess({{"QT_QPA_PLATFORM", "xcb"},
                    {"DISPLAY", server.Display()},
                    {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
    return false;
}

// Xvfb is asked to end first, so that it can remove its lock and socket, and is killed after five
// seconds. The last wait collects the killed process before QProcess is destroyed.
XvfbServer::~XvfbServer() {
    process_.terminate();
    if (!process_.waitForFinished(5000))
        process_.kill();
    process_.waitForFinished(5000);
}

struct XInput::Connection {
    Display* display = nullptr;
};

XInput::XInput() : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without XTEST is treated like no server at all: the connection is closed and Ok()
    // gives false.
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
    // Screen -1 is the one the pointer is on, and the point is in root window coordinates. The
    // last argument is a delay, and CurrentTime is 0: no delay.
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
    // A span of (30, 40) is 50 pixels long and gives 5 steps of (6, 8). The minimum of 1 keeps a
    // short drag from having no move and avoids dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::hypot(span.x(), span.y()) / 10));
    for (int i = 1; i <= steps; ++i)
        MoveTo(from + span * i / steps);
    Release(button);
}

void XInput::ShiftDown(bool down) {
    // XTEST takes key codes, which depend on the server's keyboard map, so the code is looked up
    // from the key symbol. Shift stays down until a call with false.
    const KeyCode shift = XKeysymToKeycode(connection_->display, XK_Shift_L);
    XTestFakeKeyEvent(connection_->display, shift, down ? True : False, CurrentTime);
    XFlush(connection_->display);
    Settle();
}

} // namespace platform::test_support
