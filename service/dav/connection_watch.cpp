#include "service/dav/connection_watch.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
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

} // namespace

struct ConnectionWatch::State {
    explicit State(const RequestDeadline& deadline) : deadline(deadline) {}
    const RequestDeadline deadline;
    std::atomic<std::size_t> bytes{0};
    std::atomic<bool> expired{false};
    std::map<int, ino_t> before; // the sockets when the connect began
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
                if (state->fd < 0 || !state->deadline.Passed(state->bytes)) {
                    continue;
                }
                // Only the socket the watch found: a descriptor closed and
                // taken again by another file has another inode.
                struct stat st {};
                // Marked first: the reader that sees the connection end
                // must already find it expired.
                if (::fstat(state->fd, &st) == 0 && st.st_ino == state->inode) {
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

ConnectionWatch::ConnectionWatch(ne_session* session, const RequestDeadline& deadline)
    : session(session), state(std::make_shared<State>(deadline)) {
    ne_set_notifier(session, &OnStatus, this);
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

void ConnectionWatch::OnStatus(void* userdata, ne_session_status status,
                               const ne_session_status_info*) {
    auto* self = static_cast<ConnectionWatch*>(userdata);
    switch (status) {
    case ne_status_connecting:
        if (!self->connecting) {
            ConnectTurn().lock();
            self->connecting = true;
            self->state->before = Sockets();
        }
        break;
    case ne_status_connected:
        if (self->connecting) {
            std::vector<std::pair<int, ino_t>> opened;
            for (const auto& [fd, inode] : Sockets()) {
                const auto old = self->state->before.find(fd);
                if (old == self->state->before.end() || old->second != inode) {
                    opened.emplace_back(fd, inode);
                }
            }
            // Another part of the process may have opened a socket too (a
            // window system connection): then the watch cannot tell, and
            // the body guards alone hold the request.
            if (opened.size() == 1) {
                Watcher::Instance().Watch(self->state, opened[0].first, opened[0].second);
            }
            self->connecting = false;
            ConnectTurn().unlock();
        }
        break;
    case ne_status_disconnected:
        Watcher::Instance().Forget(self->state);
        break;
    default:
        break;
    }
}

} // namespace service
