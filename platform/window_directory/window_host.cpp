#include "platform/window_directory/window_host.h"

#include "platform/window_directory/message_wire.h"
#include "platform/window_directory/window_directory.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// A request must be complete this long after its connection came in.
constexpr int kRequestTimeout = 10000; // ms
constexpr int kBacklog = 64;

int listenOn(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

// One incoming request: read it whole, answer it, go.
struct Connection {
    QPointer<QLocalSocket> socket;
    std::string buffer;
    pid_t peerPid = 0;
    bool complete = false;
    bool dispatching = false;
    bool finished = false;
};

} // namespace

class WindowHost::Listener : public QObject {
public:
    explicit Listener(std::string_view title) : title_(title) {}
    ~Listener() override {
        if (registration_.reserved())
            window_wire::removeLocalWindow(registration_.handle());
    }

    bool start() {
        if (!registration_.reserve())
            return false;
        const int fd = listenOn(registration_.socketPath());
        if (fd < 0 || !server_.listen(fd)) {
            if (fd >= 0)
                ::close(fd);
            registration_.release();
            return false;
        }
        QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { accept(); });
        window_wire::addLocalWindow(registration_.handle(), std::this_thread::get_id(),
                                    [this](const WindowMessage& m) {
                                        ReceivedMessage received;
                                        static_cast<WindowMessage&>(received) = m;
                                        received.sent = true;
                                        received.senderPid = ::getpid();
                                        return dispatch(received);
                                    });
        return registration_.publish(title_);
    }

    // The host goes: no handler runs any more, the window leaves the
    // directory at once, and this object goes when no handler is running.
    void detach() {
        handlers_.clear();
        if (registration_.reserved())
            window_wire::removeLocalWindow(registration_.handle());
        server_.close();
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
    void accept() {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            ucred peer{};
            socklen_t size = sizeof peer;
            if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                             &peer, &size) != 0 ||
                peer.uid != ::geteuid()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            auto connection = std::make_shared<Connection>();
            connection->socket = socket;
            connection->peerPid = peer.pid;
            socket->setParent(this);
            QObject::connect(socket, &QLocalSocket::readyRead, this,
                             [this, connection] { read(connection); });
            // What a poster wrote before it went is read before the end.
            QObject::connect(socket, &QLocalSocket::disconnected, this, [this, connection] {
                read(connection);
                finish(connection);
            });
            QTimer::singleShot(kRequestTimeout, socket, [connection] {
                if (!connection->complete && connection->socket != nullptr)
                    connection->socket->abort();
            });
            QTimer::singleShot(0, this, [this, connection] { read(connection); });
        }
    }

    void read(const std::shared_ptr<Connection>& connection) {
        QLocalSocket* socket = connection->socket;
        if (socket == nullptr || connection->complete || connection->finished)
            return;
        const QByteArray data = socket->readAll();
        connection->buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
        window_wire::Request request;
        std::size_t consumed = 0;
        switch (window_wire::parseRequest(connection->buffer, request, consumed)) {
        case window_wire::Parse::NeedMore:
            return;
        case window_wire::Parse::Bad:
            connection->complete = true;
            socket->abort();
            finish(connection);
            return;
        case window_wire::Parse::Complete:
            break;
        }
        connection->complete = true;
        connection->buffer.clear();
        ReceivedMessage received;
        static_cast<WindowMessage&>(received) = std::move(request.message);
        received.sent = request.kind == window_wire::Kind::Send;
        received.senderPid = connection->peerPid;
        connection->dispatching = true;
        const std::int64_t answer = dispatch(received);
        connection->dispatching = false;
        if (connection->socket != nullptr && received.sent &&
            connection->socket->state() == QLocalSocket::ConnectedState) {
            const std::string bytes = window_wire::encodeAnswer(answer);
            connection->socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
            connection->socket->flush();
        }
        if (connection->socket != nullptr)
            connection->socket->disconnectFromServer();
        finish(connection);
    }

    void finish(const std::shared_ptr<Connection>& connection) {
        if (connection->dispatching || connection->finished)
            return;
        connection->finished = true;
        if (QLocalSocket* socket = connection->socket) {
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->deleteLater();
        }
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
    QLocalServer server_;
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
