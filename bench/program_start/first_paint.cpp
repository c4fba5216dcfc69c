/*
 * Follows the top-level windows of an X server and finds the moment each one's visible area has
 * been drawn. The constructor connects, checks the DAMAGE extension and asks for window events on
 * the root. WaitForPaint then feeds events to Connection::handle, which keeps a record per window
 * and passes damage events to drawn; that gathers areas until nothing visible is left, then stores
 * the time, process group and title WaitForPaint compares. Events are handled only inside
 * WaitForPaint, so between calls they wait and get their time late. After a failed constructor
 * error_ stays set and the other calls return at once.
 */
#include "bench/program_start/first_paint.h"

#include <QRect>
#include <QRegion>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace bench {
namespace {

// The DAMAGE extension's wire format (its protocol headers, version 1.1);
// the client library of the extension is not needed for two requests.
xcb_extension_t damageExtension = {"DAMAGE", 0};
constexpr std::uint8_t kDamageQueryVersion = 0;
constexpr std::uint8_t kDamageCreate = 1;
constexpr std::uint8_t kDamageNotify = 0;        // event offset
constexpr std::uint8_t kReportRawRectangles = 0; // an event for every drawing

// Callers leave the opcodes and the length at zero; xcb_send_request fills them in. The order and
// sizes of the fields are the wire format and must not change.
struct QueryVersionRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t clientMajor;
    std::uint32_t clientMinor;
};

struct CreateRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t damage;
    std::uint32_t drawable;
    std::uint8_t level;
    std::uint8_t pad[3];
};

struct Rectangle {
    std::int16_t x, y;
    std::uint16_t width, height;
};

// Laid over the 32 bytes of a received event, so the fields must add up to exactly that: 16 bytes
// before the two rectangles of 8.
struct NotifyEvent {
    std::uint8_t responseType;
    std::uint8_t level;
    std::uint16_t sequence;
    std::uint32_t drawable;
    std::uint32_t damage;
    std::uint32_t timestamp;
    Rectangle area;     // what was drawn, in the window
    Rectangle geometry; // the window on its parent, the root
};

// Sends one request of the extension; its sequence number.
template <typename Request>
unsigned int sendDamageRequest(xcb_connection_t* c, std::uint8_t opcode, Request& request,
                               bool isVoid) {
    // The 2 counts the parts sent: the request itself and its padding.
    const xcb_protocol_request_t info = {2, &damageExtension, opcode,
                                         static_cast<std::uint8_t>(isVoid ? 1 : 0)};
    // xcb writes before the first element it is given.
    struct iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    // Pads to a multiple of four bytes: the requests of 12 and 16 bytes get 0, one of 13 would get
    // 3.
    parts[3].iov_len = -sizeof request & 3;
    return xcb_send_request(c, 0, parts + 2, &info);
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c,
        xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)),
                        name),
        nullptr);
    // Without a reply the atom is NONE. The name is created when the server does not know it yet,
    // so a program started later gets the same atom.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

struct FirstPaintWatch::Connection {
    struct Window {
        bool mapped = false;
        bool painted = false;
        // In the window's own coordinates; starts again from nothing when the window is unmapped.
        QRegion drawn;
        // Stays -1, which matches no real process group, until the paint is complete and the
        // process is known.
        pid_t group = -1;
        std::string title;
        Clock::time_point paintedAt;
    };

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    QRect screen;
    // The server assigns extension event numbers at run time; this is the first one of DAMAGE.
    std::uint8_t damageEvent = 0;
    xcb_atom_t pidAtom = 0;
    xcb_atom_t nameAtom = 0;
    xcb_atom_t utf8Atom = 0;
    std::map<xcb_window_t, Window> windows;

    // xcb_connect returns an object even when it fails, and that too has to be given back through
    // xcb_disconnect.
    ~Connection() {
        if (c)
            xcb_disconnect(c);
    }

    // Reads at most 4096 units of four bytes, 16384 bytes. A missing property, another type or a
    // failed request gives an empty string.
    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr);
        std::string value;
        if (reply) {
            const char* bytes = static_cast<const char*>(xcb_get_property_value(reply));
            value.assign(bytes, bytes + xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return value;
    }

    // What the shown top-level windows above the window cover of the
    // screen: drawing there does not reach the screen.
    QRegion coveredAbove(xcb_window_t window) const {
        QRegion covered;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (!tree)
            return covered;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        // Bottom of the stack first.
        const int self = static_cast<int>(std::find(children, children + count, window) - children);
        for (int i = self + 1; i < count; ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                c, xcb_get_window_attributes(c, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            if (xcb_get_geometry_reply_t* g =
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)) {
                // The X width and height leave out the border, which hides what is below it as
                // well: 100 wide with a border of 2 covers 104.
                covered += QRect(g->x, g->y, g->width + 2 * g->border_width,
                                 g->height + 2 * g->border_width);
                std::free(g);
            }
        }
        std::free(tree);
        return covered;
    }

    // Drawing while unmapped is ignored, and once painted is set the record is final, so its time
    // is that of the first complete paint.
    void drawn(const NotifyEvent& e) {
        const auto found = windows.find(e.drawable);
        if (found == windows.end() || !found->second.mapped || found->second.painted)
            return;
        Window& w = found->second;
        w.drawn += QRect(e.area.x, e.area.y, e.area.width, e.area.height);
        const QRect place(e.geometry.x, e.geometry.y, e.geometry.width, e.geometry.height);
        const QRegion shown =
            QRegion(place.intersected(screen)).subtracted(coveredAbove(e.drawable));
        // Moves the visible part from screen to window coordinates before comparing. A window 640
        // wide at x = 1000 on a screen of 1280 needs only its columns 0 to 279 drawn.
        if (!shown.translated(-place.topLeft()).subtracted(w.drawn).isEmpty())
            return;
        w.painted = true;
        w.paintedAt = Clock::now();
        const std::string pid = property(e.drawable, pidAtom, XCB_ATOM_CARDINAL);
        // Read only now, as a program may set its properties after creating the window. A 32-bit
        // property arrives as four bytes in this machine's byte order. If the process has already
        // ended, getpgid gives -1.
        if (pid.size() >= 4) {
            std::uint32_t value = 0;
            std::copy_n(pid.data(), 4, reinterpret_cast<char*>(&value));
            w.group = ::getpgid(static_cast<pid_t>(value));
        }
        w.title = property(e.drawable, nameAtom, utf8Atom);
    }

    void handle(const xcb_generic_event_t* event) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (e->parent != root)
                return;
            // A fresh record replaces any left under the same id, since the server may reuse ids.
            windows[e->window] = Window{};
            CreateRequest request{};
            request.damage = xcb_generate_id(c);
            request.drawable = e->window;
            request.level = kReportRawRectangles;
            sendDamageRequest(c, kDamageCreate, request, true);
            // Without the flush the request could sit in xcb's buffer while WaitForPaint sleeps,
            // and no drawing would be reported.
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (const auto found = windows.find(e->window); found != windows.end())
                found->second.mapped = true;
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
            if (const auto found = windows.find(e->window); found != windows.end()) {
                found->second.mapped = false;
                // The server need not keep the contents of an unmapped window, so after the next
                // map the whole visible area must be drawn again.
                found->second.drawn = QRegion();
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            windows.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == damageEvent + kDamageNotify) {
            drawn(*reinterpret_cast<const NotifyEvent*>(event));
        }
        // Errors (a window gone before its damage record was made) and
        // other events are of no interest.
    }
};

FirstPaintWatch::FirstPaintWatch(const std::string& display) : x_(std::make_unique<Connection>()) {
    int screenNumber = 0;
    x_->c = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(x_->c)) {
        error_ = "cannot reach the X server " + display;
        return;
    }
    // Waits for the server's answer when it is not cached yet. The result belongs to xcb and must
    // not be freed.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x_->c, &damageExtension);
    if (!damage || !damage->present) {
        error_ = "the X server has no DAMAGE extension";
        return;
    }
    x_->damageEvent = damage->first_event;
    // The version is asked before any other request of the extension.
    QueryVersionRequest version{};
    version.clientMajor = 1;
    version.clientMinor = 1;
    const unsigned int sequence = sendDamageRequest(x_->c, kDamageQueryVersion, version, false);
    xcb_generic_error_t* failure = nullptr;
    std::free(xcb_wait_for_reply(x_->c, sequence, &failure));
    if (failure) {
        std::free(failure);
        error_ = "the DAMAGE extension does not answer";
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x_->c));
    // Steps to the screen named in the display: ":1.1" gives screenNumber 1 and one step. Stops
    // early if the server has fewer.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    x_->root = screens.data->root;
    x_->screen = QRect(0, 0, screens.data->width_in_pixels, screens.data->height_in_pixels);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Reports creation, mapping, unmapping and destruction of the root's children from here on;
    // older windows get no record. Waiting for the atoms' replies below also sends this request,
    // so it is in force when the constructor returns.
    xcb_change_window_attributes(x_->c, x_->root, XCB_CW_EVENT_MASK, &mask);
    x_->pidAtom = internAtom(x_->c, "_NET_WM_PID");
    x_->nameAtom = internAtom(x_->c, "_NET_WM_NAME");
    x_->utf8Atom = internAtom(x_->c, "UTF8_STRING");
}

// Defined here because unique_ptr needs the complete Connection to delete it, and the header only
// declares that type.
FirstPaintWatch::~FirstPaintWatch() = default;

std::optional<FirstPaintWatch::Paint> FirstPaintWatch::WaitForPaint(pid_t processGroup,
                                                                    const std::string& titlePart,
                                                                    Clock::time_point deadline) {
    if (!error_.empty())
        return std::nullopt;
    for (;;) {
        // Empties the queue before sleeping: the replies awaited inside handle can pull events off
        // the socket into xcb's queue, where poll would not see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
            x_->handle(event);
            std::free(event);
        }
        // Records outlive a call, so a window painted earlier and not destroyed still matches. An
        // empty titlePart matches every title.
        for (const auto& [id, w] : x_->windows) {
            if (w.painted && w.group == processGroup &&
                w.title.find(titlePart) != std::string::npos)
                return Paint{w.paintedAt, w.title, id};
        }
        if (xcb_connection_has_error(x_->c))
            return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Tested after the events and records, so even a deadline already past gets one look at
        // what has arrived.
        if (left <= 0)
            return std::nullopt;
        // Sleeps until the socket has data, at most a second at a time: with 2500 ms left and no
        // events it wakes after 1000, 2000 and 2500 ms.
        pollfd p{xcb_get_file_descriptor(x_->c), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    }
}

QImage FirstPaintWatch::Grab(std::uint32_t window) const {
    if (!error_.empty())
        return {};
    xcb_connection_t* c = x_->c;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return {};
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    // The server refuses this for a window that is not viewable or lies partly off the screen; the
    // reply is then null and so is the image.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage image;
    // The virtual screen's depth 24 comes as 32 bits a pixel, blue first.
    if (xcb_get_image_data_length(reply) == width * height * 4) {
        // The QImage built here only points into the reply, so copy() must take the pixels before
        // the reply is freed. Data of any other length leaves the image null.
        image = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32)
                    .copy();
    }
    std::free(reply);
    return image;
}

} // namespace bench
