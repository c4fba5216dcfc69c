#include "platform/window_directory/window_host.h"

#include "platform/window_directory/message_wire.h"
#include "platform/window_directory/window_directory.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// A request must be complete this long after its connection came in.
constexpr int kRequestTimeout = 10000; // ms
constexpr int kBacklog = 64;
// How long a send that waits gives a sender connected meanwhile to write its
// request.
constexpr std::chrono::milliseconds kWaitingRequestTime{1000};

int listenOn(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    return fd;
}

// One incoming request: read it whole, answer it, go. The sockets are plain
// descriptors watched by the event loop: Qt Core alone, for a start pays for
// every library a program links. The notifier's handler holds the
// connection, which goes with it.
struct Connection {
    int fd = -1; // non-blocking; -1 once closed
    QPointer<QSocketNotifier> readable;
    std::string buffer;
    pid_t peerPid = 0;
    bool complete = false;
    bool dispatching = false;
    bool finished = false;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (fd >= 0)
            ::close(fd);
    }

    void close() {
        if (readable != nullptr) {
            readable->setEnabled(false);
            readable->deleteLater();
            readable = nullptr;
        }
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
};

} // namespace

class WindowHost::Listener : public QObject {
public:
    explicit Listener(std::string_view title) : title_(title) {}
    ~Listener() override {
        if (registration_.reserved())
            window_wire::removeLocalWindow(registration_.handle());
        stopListening();
    }

    bool start() {
        if (!registration_.reserve())
            return false;
        listenFd_ = listenOn(registration_.socketPath());
        if (listenFd_ < 0) {
            registration_.release();
            return false;
        }
        accepting_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
        QObject::connect(accepting_, &QSocketNotifier::activated, this, [this] { accept(); });
        window_wire::addLocalWindow(
            registration_.handle(), std::this_thread::get_id(),
            [this](const WindowMessage& m) {
                ReceivedMessage received;
                static_cast<WindowMessage&>(received) = m;
                received.sent = true;
                received.senderPid = ::getpid();
                return dispatch(received);
            },
            listenFd_, [this] { serveWaitingSends(); });
        return registration_.publish(title_);
    }

    // The host goes: no handler runs any more, the window leaves the
    // directory at once, and this object goes when no handler is running.
    void detach() {
        handlers_.clear();
        if (registration_.reserved())
            window_wire::removeLocalWindow(registration_.handle());
        stopListening();
        registration_.release();
        if (depth_ > 0)
            deleteLater();
        else
            delete this;
    }

    WindowHandle handle() const { return registration_.handle(); }
    bool publish(std::string_view title) {
        title_.assign(title);
        return registration_.publish(title_);
    }
    void setHandler(std::uint32_t message, Handler handler) {
        if (handler)
            handlers_[message] = std::move(handler);
        else
            handlers_.erase(message);
    }

private:
    void stopListening() {
        delete accepting_;
        accepting_ = nullptr;
        if (listenFd_ >= 0) {
            ::close(listenFd_);
            listenFd_ = -1;
        }
    }

    void accept() {
        while (acceptOne() != nullptr) {
        }
    }

    // The next connection of this user's waiting on the socket, read from
    // the event loop; null when none is left (or none can be taken now).
    std::shared_ptr<Connection> acceptOne() {
        for (;;) {
            if (listenFd_ < 0)
                return nullptr;
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return nullptr;
            }
            ucred peer{};
            socklen_t size = sizeof peer;
            if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
                peer.uid != ::geteuid()) {
                ::close(fd);
                continue;
            }
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            connection->peerPid = peer.pid;
            connection->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            QObject::connect(connection->readable, &QSocketNotifier::activated, this,
                             [this, connection] { read(connection); });
            QTimer::singleShot(kRequestTimeout, connection->readable,
                               [this, weak = std::weak_ptr<Connection>(connection)] {
                                   const auto c = weak.lock();
                                   if (c && !c->complete) {
                                       c->close();
                                       finish(c);
                                   }
                               });
            return connection;
        }
    }

    // While this thread waits in a send of its own: the sends that came in
    // are answered now, the posts are left to the event loop. A sender
    // writes its request as soon as it is connected; one that has not
    // within a moment is read by the event loop too.
    void serveWaitingSends() {
        ++depth_; // a handler that closes the window leaves this object alive
        while (const std::shared_ptr<Connection> connection = acceptOne()) {
            window_wire::Request request;
            std::size_t consumed = 0;
            window_wire::Parse parse = window_wire::Parse::NeedMore;
            const auto until = std::chrono::steady_clock::now() + kWaitingRequestTime;
            for (;;) {
                const bool ended = receive(*connection);
                parse = window_wire::parseRequest(connection->buffer, request, consumed);
                if (parse != window_wire::Parse::NeedMore || ended ||
                    !window_wire::waitFor(connection->fd, POLLIN, until))
                    break;
            }
            if (parse == window_wire::Parse::Complete && request.kind == window_wire::Kind::Post) {
                QMetaObject::invokeMethod(
                    this, [this, connection] { read(connection); }, Qt::QueuedConnection);
            } else if (parse != window_wire::Parse::NeedMore) {
                read(connection); // answers a send, drops what is garbled
            }
        }
        --depth_;
    }

    // Takes what has arrived; true when the peer has closed its end.
    static bool receive(Connection& connection) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                connection.buffer.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    void read(std::shared_ptr<Connection> connection) {
        if (connection->fd < 0 || connection->complete || connection->finished)
            return;
        // What a poster wrote before it went is read before the end.
        const bool ended = receive(*connection);
        window_wire::Request request;
        std::size_t consumed = 0;
        switch (window_wire::parseRequest(connection->buffer, request, consumed)) {
        case window_wire::Parse::NeedMore:
            if (ended) {
                connection->close();
                finish(connection);
            }
            return;
        case window_wire::Parse::Bad:
            connection->complete = true;
            connection->close();
            finish(connection);
            return;
        case window_wire::Parse::Complete:
            break;
        }
        connection->complete = true;
        connection->buffer.clear();
        // Nothing more is read: a sender that goes while the handler runs (a
        // modal loop, say) would wake the loop again and again.
        if (connection->readable != nullptr)
            connection->readable->setEnabled(false);
        ReceivedMessage received;
        static_cast<WindowMessage&>(received) = std::move(request.message);
        received.sent = request.kind == window_wire::Kind::Send;
        received.senderPid = connection->peerPid;
        connection->dispatching = true;
        const std::int64_t answer = dispatch(received);
        connection->dispatching = false;
        if (connection->fd >= 0 && received.sent) {
            // Twelve bytes fit in any socket's buffer; a sender gone meanwhile
            // is no error.
            const std::string bytes = window_wire::encodeAnswer(answer);
            while (::send(connection->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0 &&
                   errno == EINTR) {
            }
        }
        connection->close();
        finish(connection);
    }

    void finish(const std::shared_ptr<Connection>& connection) {
        if (connection->dispatching || connection->finished)
            return;
        connection->finished = true;
        connection->close();
    }

    std::int64_t dispatch(const ReceivedMessage& message) {
        const auto it = handlers_.find(message.message);
        if (it == handlers_.end())
            return 0;
        const Handler handler = it->second; // the handler may replace itself
        ++depth_;
        std::int64_t answer = 0;
        try {
            answer = handler(message);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "window message 0x%X: %s\n", message.message, e.what());
        } catch (...) {
            std::fprintf(stderr, "window message 0x%X: unknown exception\n", message.message);
        }
        --depth_;
        return answer;
    }

    std::string title_;
    WindowRegistration registration_;
    int listenFd_ = -1;
    QSocketNotifier* accepting_ = nullptr;
    std::map<std::uint32_t, Handler> handlers_;
    int depth_ = 0;
};

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
    close();
}

bool WindowHost::open(std::string_view title) {
    close();
    title_.assign(title);
    auto* listener = new Listener(title);
    for (const auto& [message, handler] : handlers_)
        listener->setHandler(message, handler);
    if (!listener->start()) {
        listener->detach();
        return false;
    }
    listener_ = listener;
    return true;
}

void WindowHost::close() {
    if (listener_ != nullptr) {
        listener_->detach();
        listener_ = nullptr;
    }
}

bool WindowHost::isOpen() const {
    return listener_ != nullptr;
}

WindowHandle WindowHost::handle() const {
    return listener_ != nullptr ? listener_->handle() : 0;
}

bool WindowHost::setTitle(std::string_view title) {
    title_.assign(title);
    return listener_ == nullptr || listener_->publish(title);
}

void WindowHost::setHandler(std::uint32_t message, Handler handler) {
    if (handler)
        handlers_[message] = handler;
    else
        handlers_.erase(message);
    if (listener_ != nullptr)
        listener_->setHandler(message, std::move(handler));
}

} // namespace platform
