/*
 * Sends input to an X server through XTEST and reads back its windows and pixels. Every input call
 * ends in sent(), which pushes the events out and, with a settle time, runs this program's event
 * loop before the next call. One Connection holds the display and the key codes that typing
 * borrows from the server's key map until the destructor empties them. The other calls on an
 * XInput use the display as it is, so ok() must be true before they are made.
 */
#include "platform/testing/x_input.h"

#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace platform::test_support {
namespace {

// One property of a window as bytes; empty when it is not there.
std::string property(Display* display, Window window, Atom name, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    // The length counts units of 32 bits, so at most 16384 bytes are read and a longer value is
    // cut there.
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        if (actualType == type) {
            // Xlib hands out items of format 32 as C longs, whatever their size: where a long has
            // 8 bytes, one process id fills 8 bytes here, not 4.
            value.assign(reinterpret_cast<const char*>(data),
                         format == 32 ? items * sizeof(long) : items * (format / 8));
        }
        XFree(data);
    }
    return value;
}

// The top-level windows the server of the connection shows, bottom of the
// stack first.
std::vector<ShownWindow> shownOn(Display* display) {
    std::vector<ShownWindow> shown;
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
        // XQueryTree lists the children from the bottom of the stack to the top, and this order is
        // kept for topmostOf.
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            ShownWindow window;
            const std::string pid = property(display, children[i], pidAtom, XA_CARDINAL);
            // Without a usable _NET_WM_PID the process id stays 0.
            if (pid.size() >= sizeof(long))
                window.pid = static_cast<pid_t>(*reinterpret_cast<const long*>(pid.data()));
            const std::string title = property(display, children[i], nameAtom, utf8);
            window.title = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
            // The parent is the root window, so these positions are already screen coordinates.
            window.frame = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            // True only for the top-level window itself; a focus on one of its child windows does
            // not count.
            window.focused = focus == children[i];
            window.id = children[i];
            shown.push_back(window);
        }
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

// The topmost shown window of process pid whose title contains titlePart.
std::optional<ShownWindow> topmostOf(Display* display, pid_t pid, const std::string& titlePart) {
    const std::vector<ShownWindow> windows = shownOn(display);
    // An empty part is contained in every title, so then the process id alone decides.
    const QString part = QString::fromStdString(titlePart);
    // The last is on top.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (window->pid == pid && window->title.contains(part))
            return *window;
    return std::nullopt;
}

// The key symbol of a character: Latin-1 as it is, the rest as Unicode.
KeySym symbolOf(char32_t c) {
    // "A" stays 0x41, while the kana U+3042 becomes 0x01003042.
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) ? KeySym(c)
                                                                : KeySym(0x01000000 | c);
}

} // namespace

struct XInput::Connection {
    // Null when there is no server or it has no XTEST, which is what ok() tells.
    Display* display = nullptr;
    // The spare key codes given to characters, and what each carries.
    std::map<char32_t, KeyCode> typed;
    std::vector<KeyCode> spare;
};

XInput::XInput(const std::string& display) : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (connection_->display &&
        !XTestQueryExtension(connection_->display, &event, &error, &major, &minor)) {
        XCloseDisplay(connection_->display);
        connection_->display = nullptr;
    }
    Display* open = connection_->display;
    if (open == nullptr)
        return;
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(open, &low, &high);
    KeySym* map = XGetKeyboardMapping(open, KeyCode(low), high - low + 1, &perCode);
    // Runs downwards so that type(), which takes from the back, uses the lowest spare code first.
    for (int code = high; code >= low && map != nullptr; --code) {
        // The map is one flat table with perCode symbols for each code: with low 8 and perCode 7,
        // code 10 starts at index 14.
        const KeySym* syms = map + (code - low) * perCode;
        // Only a code without any symbol is spare, so typing never takes over a key in use.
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
    // The key map belongs to the server and would outlive this connection. XCloseDisplay still
    // sends the queued changes.
    for (const auto& [c, code] : connection_->typed) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, code, 2, none, 1);
    }
    XCloseDisplay(display);
}

bool XInput::ok() const {
    return connection_->display != nullptr;
}

// Xlib buffers requests, so without the flush an event could stay in this process. The wait runs
// Qt's event loop, so handlers of the calling program may run inside any input call.
void XInput::sent() const {
    XFlush(connection_->display);
    if (settleMs_ > 0)
        QTest::qWait(settleMs_);
}

void XInput::moveTo(const QPoint& global) {
    // Screen -1 is the one the pointer is on. The last argument of the XTEST calls is a delay, and
    // CurrentTime is 0: no delay.
    XTestFakeMotionEvent(connection_->display, -1, global.x(), global.y(), CurrentTime);
    sent();
}

void XInput::press(int button) {
    XTestFakeButtonEvent(connection_->display, static_cast<unsigned>(button), True, CurrentTime);
    sent();
}

void XInput::release(int button) {
    XTestFakeButtonEvent(connection_->display, static_cast<unsigned>(button), False, CurrentTime);
    sent();
}

void XInput::click(const QPoint& global, int button) {
    moveTo(global);
    press(button);
    release(button);
}

void XInput::doubleClick(const QPoint& global) {
    moveTo(global);
    // Sent back to back: only the X server's times tell them apart.
    Display* display = connection_->display;
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    sent();
}

void XInput::drag(const QPoint& from, const QPoint& to, int button) {
    moveTo(from);
    press(button);
    const QPoint span = to - from;
    // From (0,0) to (30,40) is 50 pixels, so 5 steps of (6,8). A drag under 10 pixels still gets
    // one step, which also keeps the division below from a zero. The last step lands exactly on
    // the end point.
    const int steps = std::max(1, static_cast<int>(std::hypot(span.x(), span.y()) / 10));
    for (int i = 1; i <= steps; ++i)
        moveTo(from + span * i / steps);
    release(button);
}

void XInput::key(unsigned long keysym, bool down) {
    // Finds the key alone and presses no modifier: a symbol that needs Shift needs shiftDown(true)
    // first.
    const KeyCode code = XKeysymToKeycode(connection_->display, static_cast<KeySym>(keysym));
    XTestFakeKeyEvent(connection_->display, code, down ? True : False, CurrentTime);
    sent();
}

void XInput::keyClick(unsigned long keysym) {
    key(keysym, true);
    key(keysym, false);
}

void XInput::shiftDown(bool down) {
    key(XK_Shift_L, down);
}

void XInput::type(const QString& text) {
    Display* display = connection_->display;
    // As UTF-32, a character outside the basic plane is one element, not two surrogates.
    const std::u32string chars = text.toStdU32String();
    for (const char32_t c : chars) {
        // A character keeps its code for later calls too, so "abba" takes two codes. Once none is
        // spare, new characters stay unmapped and the second loop passes them over.
        if (connection_->typed.count(c) != 0 || connection_->spare.empty())
            continue;
        const KeyCode code = connection_->spare.back();
        connection_->spare.pop_back();
        // The same symbol with and without Shift, so a Shift held down does not change the
        // character.
        KeySym syms[2] = {symbolOf(c), symbolOf(c)};
        XChangeKeyboardMapping(display, code, 2, syms, 1);
        connection_->typed[c] = code;
    }
    // Waits until the server has handled the new mappings, before any key is sent.
    XSync(display, False);
    for (const char32_t c : chars) {
        const auto found = connection_->typed.find(c);
        if (found == connection_->typed.end())
            continue;
        XTestFakeKeyEvent(display, found->second, True, CurrentTime);
        XTestFakeKeyEvent(display, found->second, False, CurrentTime);
        sent();
    }
}

std::optional<QRect> XInput::windowOf(pid_t pid, const std::string& titlePart) const {
    const std::optional<ShownWindow> window = topmostOf(connection_->display, pid, titlePart);
    return window ? std::optional<QRect>(window->frame) : std::nullopt;
}

bool XInput::focus(pid_t pid, const std::string& titlePart) {
    const std::optional<ShownWindow> window = topmostOf(connection_->display, pid, titlePart);
    if (!window)
        return false;
    // The server accepts only a viewable window here, and topmostOf finds no others. Should the
    // window go away, the focus falls to its parent.
    XSetInputFocus(connection_->display, window->id, RevertToParent, CurrentTime);
    sent();
    return true;
}

QImage XInput::grab(const QRect& area) const {
    Display* display = connection_->display;
    // The area must lie within the screen, as XGetImage asks of a root window.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(),
                             static_cast<unsigned>(area.width()),
                             static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        // XGetPixel sees to the image's byte order and pixel size. The low 24 bits are kept and
        // made opaque: 0x336699 becomes 0xFF336699.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[x] = 0xFF000000u | static_cast<QRgb>(XGetPixel(shot, x, y) & 0xFFFFFFu);
    }
    XDestroyImage(shot);
    return image;
}

// Opens a connection of its own, so it works without an XInput. The list holds plain values and
// outlives the connection.
std::vector<ShownWindow> shownWindows() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    std::vector<ShownWindow> shown = shownOn(display);
    XCloseDisplay(display);
    return shown;
}

} // namespace platform::test_support
