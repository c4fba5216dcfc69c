#include "platform/testing/x_input.h"

#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::test_support {

namespace {

// The key symbol of a character: Latin-1 as it is, the rest as Unicode.
KeySym SymbolOf(char32_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) ? KeySym(c)
                                                                : KeySym(0x01000000 | c);
}

// A property of the window as bytes; empty when it has none.
QByteArray Property(Display* display, Window window, Atom name, Atom type) {
    Atom gotType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QByteArray bytes;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &gotType, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit items over as longs.
        const unsigned long size =
            format == 32 ? count * sizeof(long) : count * unsigned(format) / 8;
        bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    if (data != nullptr)
        XFree(data);
    return bytes;
}

} // namespace

struct XInput::Connection {
    Display* display = nullptr;
    // The spare key codes given to characters, and what each carries.
    std::map<char32_t, KeyCode> typed;
    std::vector<KeyCode> spare;
};

XInput::XInput(int settleMs) : connection_(std::make_unique<Connection>()), settleMs_(settleMs) {
    Display*& display = connection_->display;
    display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    if (display == nullptr)
        return;
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &perCode);
    for (int code = high; code >= low && map != nullptr; --code) {
        const KeySym* syms = map + (code - low) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
            connection_->spare.push_back(KeyCode(code));
    }
    if (map != nullptr)
        XFree(map);
}

XInput::~XInput() {
    Display* display = connection_->display;
    if (display == nullptr)
        return;
    // The spare codes go back empty.
    for (const auto& [c, code] : connection_->typed) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, code, 2, none, 1);
    }
    XCloseDisplay(display);
}

bool XInput::Ok() const {
    return connection_->display != nullptr;
}

void XInput::Settle() const {
    if (settleMs_ > 0)
        QTest::qWait(settleMs_);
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
    const int steps = std::max(1, static_cast<int>(std::hypot(span.x(), span.y()) / 10));
    for (int i = 1; i <= steps; ++i)
        MoveTo(from + span * i / steps);
    Release(button);
}

void XInput::Key(unsigned long keysym, bool down) {
    const KeyCode code = XKeysymToKeycode(connection_->display, keysym);
    XTestFakeKeyEvent(connection_->display, code, down ? True : False, CurrentTime);
    XFlush(connection_->display);
    Settle();
}

void XInput::Tap(unsigned long keysym) {
    Key(keysym, true);
    Key(keysym, false);
}

void XInput::ShiftDown(bool down) {
    Key(XK_Shift_L, down);
}

void XInput::Type(const QString& text) {
    Display* display = connection_->display;
    const std::u32string chars = text.toStdU32String();
    for (const char32_t c : chars) {
        if (connection_->typed.count(c) != 0 || connection_->spare.empty())
            continue;
        const KeyCode code = connection_->spare.back();
        connection_->spare.pop_back();
        KeySym syms[2] = {SymbolOf(c), SymbolOf(c)};
        XChangeKeyboardMapping(display, code, 2, syms, 1);
        connection_->typed[c] = code;
    }
    XSync(display, False);
    for (const char32_t c : chars) {
        const auto found = connection_->typed.find(c);
        if (found == connection_->typed.end())
            continue;
        XTestFakeKeyEvent(display, found->second, True, CurrentTime);
        XTestFakeKeyEvent(display, found->second, False, CurrentTime);
        XFlush(display);
        Settle();
    }
}

std::vector<ShownWindow> shownWindows() {
    std::vector<ShownWindow> shown;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return shown;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            ShownWindow window;
            const QByteArray pid = Property(display, children[i], pidAtom, XA_CARDINAL);
            if (pid.size() >= static_cast<qsizetype>(sizeof(long)))
                window.pid = static_cast<pid_t>(*reinterpret_cast<const long*>(pid.constData()));
            window.title = QString::fromUtf8(Property(display, children[i], nameAtom, utf8));
            window.frame = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            window.focused = focus == children[i];
            shown.push_back(window);
        }
    }
    if (children != nullptr)
        XFree(children);
    XCloseDisplay(display);
    return shown;
}

} // namespace platform::test_support
