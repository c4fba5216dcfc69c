#include "service/dav/connection_watch.h"

#include <ne_request.h>
#include <ne_socket.h>
#include <ne_uri.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace service {
namespace {

// Watched sessions open their connections one at a time, so that the socket
// that appears between the start of a connect and its end is that session's.
std::mutex& ConnectTurn() {
    static std::mutex turn;
    return turn;
}

// The process's sockets: descriptor and inode.
std::map<int, ino_t> Sockets() {
    std::map<int, ino_t> found;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return found;
    }
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st {};
        if (end != entry->d_name && *end == '\0' && fd != own &&
            ::fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode)) {
            found.emplace(static_cast<int>(fd), st.st_ino);
        }
    }
    ::closedir(dir);
    return found;
}

// Where a connection goes: the address being connected to and the port of
// the server, or of the proxy when there is one.
struct Peer {
    int family = AF_UNSPEC;
    unsigned char address[16] = {};
    unsigned port = 0;
};

Peer PeerOf(ne_session* session, const ne_session_status_info* info) {
    Peer peer;
    if (info == nullptr || info->ci.address == nullptr) {
        return peer;
    }
    peer.family = ne_iaddr_typeof(info->ci.address) == ne_iaddr_ipv4 ? AF_INET : AF_INET6;
    ne_iaddr_raw(info->ci.address, peer.address);
    ne_uri uri{};
    ne_fill_proxy_uri(session, &uri);
    if (uri.host == nullptr) {
        ne_uri_free(&uri);
        ne_fill_server_uri(session, &uri);
    }
    peer.port = uri.port;
    ne_uri_free(&uri);
    return peer;
}

// Whether the socket is connected to the peer. In a process that also
// accepts connections (a test's peer) the accepted end of the same
// connection appears at the same moment; its peer is our own port.
bool ConnectedTo(int fd, const Peer& peer) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (peer.family == AF_UNSPEC ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != peer.family) {
        return false;
    }
    if (peer.family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        return ntohs(in.sin_port) == peer.port &&
               std::memcmp(&in.sin_addr, peer.address, sizeof in.sin_addr) == 0;
    }
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    return ntohs(in6.sin6_port) == peer.port &&
           std::memcmp(&in6.sin6_addr, peer.address, sizeof in6.sin6_addr) == 0;
}

// The connection a session keeps open between requests, as a watch found
// it when it was opened: the next request's watch holds the same socket.
struct KeptSocket {
    int fd = -1;
    ino_t inode = 0;
};

constexpr const char* kKeptSocketId = "service.connection-watch";

KeptSocket* KeptSocketOf(ne_session* session, bool make) {
    auto* kept = static_cast<KeptSocket*>(ne_get_session_private(session, kKeptSocketId));
    if (kept == nullptr && make) {
        kept = new KeptSocket;
        ne_set_session_private(session, kKeptSocketId, kept);
        ne_hook_destroy_session(
            session, [](void* userdata) { delete static_cast<KeptSocket*>(userdata); }, kept);
    }
    return kept;
}

} // namespace

struct ConnectionWatch::State {
    State(const RequestDeadline& deadline, const std::atomic<bool>* cancel)
        : deadline(deadline), cancel(cancel) {}
    const RequestDeadline deadline;
    const std::atomic<bool>* const cancel;
    std::atomic<std::size_t> bytes{0};
    std::atomic<bool> expired{false};
    std::atomic<bool> cancelled{false};
    std::map<int, ino_t> before; // the sockets when the connect began
    Peer peer;                   // where that connect goes
    // Guarded by the watcher's mutex.
    int fd = -1;
    ino_t inode = 0;
};

namespace {

// One thread for the process: shuts down the connection of every watched
// request whose deadline has passed.
class Watcher {
public:
    static Watcher& Instance() {
        static Watcher watcher;
        return watcher;
    }

    void Watch(const std::shared_ptr<ConnectionWatch::State>& state, int fd, ino_t inode) {
        const std::lock_guard lock(mutex);
        state->fd = fd;
        state->inode = inode;
        if (std::find(watched.begin(), watched.end(), state) == watched.end()) {
            watched.push_back(state);
        }
        wake.notify_one();
    }

    void Forget(const std::shared_ptr<ConnectionWatch::State>& state) {
        const std::lock_guard lock(mutex);
        state->fd = -1;
        watched.erase(std::remove(watched.begin(), watched.end(), state), watched.end());
    }

private:
    Watcher() : thread([this] { Run(); }) {}
    ~Watcher() {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (watched.empty()) {
                wake.wait(lock);
                continue;
            }
            wake.wait_for(lock, std::chrono::milliseconds(50));
            for (const auto& state : watched) {
                const bool cancelled = state->cancel != nullptr && state->cancel->load();
                if (state->fd < 0 || (!cancelled && !state->deadline.Passed(state->bytes))) {
                    continue;
                }
                // Only the socket the watch found: a descriptor closed and
                // taken again by another file has another inode.
                struct stat st {};
                // Marked first: the reader that sees the connection end
                // must already find it expired.
                if (::fstat(state->fd, &st) == 0 && st.st_ino == state->inode) {
                    state->cancelled = cancelled;
                    state->expired = true;
                    ::shutdown(state->fd, SHUT_RDWR);
                }
                state->fd = -1;
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::shared_ptr<ConnectionWatch::State>> watched;
    bool stop = false;
    std::thread thread;
};

} // namespace

ConnectionWatch::ConnectionWatch(ne_session* session, const RequestDeadline& deadline,
                                 const std::atomic<bool>* cancel)
    : session(session), state(std::make_shared<State>(deadline, cancel)) {
    ne_set_notifier(session, &OnStatus, this);
    // A connection kept from an earlier request: still the same socket
    // when its descriptor names the same inode (the library may have
    // closed it since; then the request connects anew and is seen below).
    if (const KeptSocket* kept = KeptSocketOf(session, false); kept != nullptr && kept->fd >= 0) {
        struct stat st {};
        if (::fstat(kept->fd, &st) == 0 && st.st_ino == kept->inode) {
            Watcher::Instance().Watch(state, kept->fd, kept->inode);
        }
    }
}

ConnectionWatch::~ConnectionWatch() {
    ne_set_notifier(session, nullptr, nullptr);
    if (connecting) {
        ConnectTurn().unlock();
    }
    Watcher::Instance().Forget(state);
}

void ConnectionWatch::Arrived(std::size_t bytes) {
    state->bytes = bytes;
}

bool ConnectionWatch::Expired() const {
    return state->expired;
}

bool ConnectionWatch::Cancelled() const {
    return state->cancelled;
}

void ConnectionWatch::OnStatus(void* userdata, ne_session_status status,
                               const ne_session_status_info* info) {
    auto* self = static_cast<ConnectionWatch*>(userdata);
    switch (status) {
    case ne_status_connecting:
        if (!self->connecting) {
            ConnectTurn().lock();
            self->connecting = true;
            self->state->before = Sockets();
        }
        self->state->peer = PeerOf(self->session, info);
        break;
    case ne_status_connected:
        if (self->connecting) {
            std::vector<std::pair<int, ino_t>> opened;
            std::vector<std::pair<int, ino_t>> toPeer;
            for (const auto& [fd, inode] : Sockets()) {
                const auto old = self->state->before.find(fd);
                if (old == self->state->before.end() || old->second != inode) {
                    opened.emplace_back(fd, inode);
                    if (ConnectedTo(fd, self->state->peer)) {
                        toPeer.emplace_back(fd, inode);
                    }
                }
            }
            // Another part of the process may have opened a socket too (a
            // window system connection): the one to the peer is ours. When
            // the watch cannot tell, the body guards alone hold the request.
            const auto& ours = toPeer.size() == 1 ? toPeer : opened;
            KeptSocket* kept = KeptSocketOf(self->session, true);
            *kept = KeptSocket{};
            if (ours.size() == 1) {
                Watcher::Instance().Watch(self->state, ours[0].first, ours[0].second);
                *kept = KeptSocket{ours[0].first, ours[0].second};
            }
            self->connecting = false;
            ConnectTurn().unlock();
        }
        break;
    case ne_status_disconnected:
        if (KeptSocket* kept = KeptSocketOf(self->session, false)) {
            *kept = KeptSocket{};
        }
        Watcher::Instance().Forget(self->state);
        break;
    default:
        break;
    }
}

} // namespace service
