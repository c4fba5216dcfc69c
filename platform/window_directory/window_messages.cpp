/*
 * Carries one window message to another window over its local socket and, for a send, brings back
 * the handler's answer. Sends and posts share one path: deliver() checks the handle and payload,
 * finds the window's entries in the directory, connects, writes the request and reads an answer
 * only when the caller wants one. A single deadline, fixed before the first step, runs through all
 * of these, and each step reports its failure as a MessageStatus. A send to a window of the
 * calling thread skips the socket and calls the handler directly.
 */
#include "platform/window_directory/window_messages.h"

#include "platform/window_directory/message_wire.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one non-blocking socket for the length of a delivery, so that waits go through poll() with
// the deadline and each early return closes it. When socket() fails the descriptor stays -1, which
// connectTo() reports as Unavailable.
class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits for the answer on the socket; false when the deadline passed first.
// Meanwhile the messages sent to the calling thread's own windows are
// answered, as a thread waiting in SendMessage answers them: a receiver
// that sends back to the waiting window while it handles the message is not
// left waiting on a thread that waits for it.
bool waitForAnswer(int fd, Clock::time_point deadline) {
    for (;;) {
        // Asked anew each round, since a handler run by serveSends() may have opened or closed
        // windows.
        const std::vector<window_wire::ListeningWindow> own =
            window_wire::listeningWindowsOnThisThread();
        std::vector<pollfd> ready{{fd, POLLIN, 0}};
        for (const window_wire::ListeningWindow& window : own)
            ready.push_back({window.listenFd, POLLIN, 0});
        const int n = ::poll(ready.data(), ready.size(), window_wire::millisecondsLeft(deadline));
        if (n == 0)
            return false;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return true; // the next call reports the error
        }
        // The answer comes before the thread's own windows, so nothing more is served once it is
        // there.
        if (ready[0].revents != 0)
            return true;
        // One window at a time: what it runs may open or close windows.
        for (std::size_t i = 1; i < ready.size(); ++i) {
            if ((ready[i].revents & POLLIN) != 0) {
                // ready[0] is the answer's socket, so ready[i] belongs to own[i - 1]. The deadline
                // is looked at again only after this call returns, however long the handler it
                // runs takes.
                own[i - 1].serveSends();
                break;
            }
        }
    }
}

// Delivered here means only that the connection stands and its peer runs under this user's id; no
// byte of the message has gone out yet.
MessageStatus connectTo(const Socket& socket, const std::string& path, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero byte: with the 108 bytes of sun_path on Linux, 107
    // characters still fit.
    if (socket.fd() < 0 || path.size() >= sizeof address.sun_path)
        return MessageStatus::Unavailable;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    for (;;) {
        if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0)
            break;
        switch (errno) {
        case EINTR:
            continue;
        case ENOENT:
            // The lock is made before the owner binds its socket, so a handle can be reserved
            // while there is no socket to connect to.
            return MessageStatus::NoSuchWindow;
        case ECONNREFUSED:
            return MessageStatus::ReceiverGone; // nobody listens: its owner died
        case EACCES:
        case EPERM:
            return MessageStatus::WrongUser;
        case EAGAIN:
            // Its queue of connections is full: the receiver is alive but busy.
            if (window_wire::millisecondsLeft(deadline) == 0)
                return MessageStatus::TimedOut;
            // The refused connect() leaves nothing pending that poll() could wait for, so it is
            // tried again at short intervals until the deadline.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        default:
            return MessageStatus::Unavailable;
        }
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid())
        return MessageStatus::WrongUser;
    return MessageStatus::Delivered;
}

// send() may take only part of a large request; what it took is cut from the front and the rest
// waits for room. MSG_NOSIGNAL turns a vanished receiver into an error return, where SIGPIPE would
// by default end the process.
MessageStatus writeAll(const Socket& socket, std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        const ssize_t n = ::send(socket.fd(), data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!window_wire::waitFor(socket.fd(), POLLOUT, deadline))
                return MessageStatus::TimedOut;
        } else {
            return MessageStatus::ReceiverGone;
        }
    }
    return MessageStatus::Delivered;
}

// Collects bytes until parseAnswer() finds a whole answer, since a stream may hand it over in
// pieces. It reads first and waits only when nothing is there; an interrupted recv() simply goes
// round again.
MessageStatus readAnswer(const Socket& socket, Clock::time_point deadline, std::int64_t& answer) {
    std::string buffer;
    for (;;) {
        char chunk[64];
        const ssize_t n = ::recv(socket.fd(), chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            switch (window_wire::parseAnswer(buffer, answer)) {
            case window_wire::Parse::Complete:
                return MessageStatus::Delivered;
            case window_wire::Parse::Bad:
                return MessageStatus::Refused;
            case window_wire::Parse::NeedMore:
                break;
            }
        } else if (n == 0) {
            return MessageStatus::ReceiverGone; // closed without an answer
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitForAnswer(socket.fd(), deadline))
                return MessageStatus::TimedOut;
        } else if (errno != EINTR) {
            return MessageStatus::ReceiverGone;
        }
    }
}

// A null answer marks a post: it returns once the request is written, and closing the socket then
// does not lose the bytes already handed over.
MessageStatus deliver(WindowHandle to, window_wire::Kind kind, const WindowMessage& message,
                      Clock::time_point deadline, std::int64_t* answer) {
    if (to <= 0)
        return MessageStatus::NoSuchWindow;
    if (message.copyData && message.copyData->bytes.size() > kMaxCopyDataBytes)
        return MessageStatus::Refused;
    const auto dir = windowDirectory();
    if (!dir)
        return MessageStatus::Unavailable;
    const std::string stem = *dir + "/" + std::to_string(to);
    struct stat st {};
    // The lock entry exists from the reservation until the window goes, so its absence settles the
    // matter without a connection.
    if (::lstat((stem + ".lock").c_str(), &st) != 0)
        return MessageStatus::NoSuchWindow;
    const Socket socket;
    if (const MessageStatus s = connectTo(socket, stem + ".sock", deadline);
        s != MessageStatus::Delivered)
        return s;
    if (const MessageStatus s =
            writeAll(socket, window_wire::encodeRequest(kind, message), deadline);
        s != MessageStatus::Delivered || answer == nullptr)
        return s;
    return readAnswer(socket, deadline, *answer);
}

} // namespace

WindowMessage copyDataText(std::string_view text, std::uint64_t id) {
    WindowMessage m;
    m.message = kWmCopyData;
    // The zero is added as a character, so it counts in the size: "abc" gives 4 bytes, an empty
    // text 1.
    m.copyData = CopyData{id, std::string(text) + '\0'};
    return m;
}

const char* messageStatusText(MessageStatus status) {
    switch (status) {
    case MessageStatus::Delivered:
        return "delivered";
    case MessageStatus::NoSuchWindow:
        return "no such window";
    case MessageStatus::ReceiverGone:
        return "the receiving window is gone";
    case MessageStatus::TimedOut:
        return "no answer in time";
    case MessageStatus::WrongUser:
        return "the receiving window belongs to another user";
    case MessageStatus::Refused:
        return "refused";
    case MessageStatus::Unavailable:
        return "the window directory cannot be used";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

SendResult sendWindowMessage(WindowHandle to, const WindowMessage& message,
                             std::chrono::milliseconds timeout) {
    SendResult result;
    // On this path the handler runs before the call returns, and neither the timeout nor the
    // payload limit of deliver() applies.
    if (const auto local = window_wire::localHandlerOnThisThread(to)) {
        result.answer = (*local)(message);
        result.status = MessageStatus::Delivered;
        return result;
    }
    result.status =
        deliver(to, window_wire::Kind::Send, message, Clock::now() + timeout, &result.answer);
    // Keeps the answer at 0 beside every failed status, whatever was parsed before the failure.
    if (!result.ok())
        result.answer = 0;
    return result;
}

// Delivered means handed to the socket, not handled. A post to a window of the calling thread
// takes the socket too, so its handler runs later, from the event loop.
MessageStatus postWindowMessage(WindowHandle to, const WindowMessage& message) {
    return deliver(to, window_wire::Kind::Post, message, Clock::now() + kPostHandOverTimeout,
                   nullptr);
}

} // namespace platform
