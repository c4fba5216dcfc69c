#pragma once
// Holds a request of a library session to its deadline while the status
// line and the headers of the reply arrive. The library reads those without
// any bound in time (each read waits only for the next byte), so a server
// that trickles them would keep the request, and the window waiting on it,
// for good. The watch finds the connection the session opens (or the one it
// kept open from its previous request) and shuts it down once the deadline has passed, or at once
// when the request is cancelled; the library's read (or write) then fails at once. The bodies are
// held to the same deadline by ReplyBodyGuard and HttpExchange.
//
// One watch per session at a time; it takes the session's status notifier
// while it lives. Connections of watched sessions are opened one at a time
// in the process, so that each watch can tell its own socket.

#include "service/dav/request_deadline.h"

#include <ne_session.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace service {

class ConnectionWatch {
public:
    // cancel, when given, is polled as often as the deadline and must
    // outlive the watch.
    ConnectionWatch(ne_session* session, const RequestDeadline& deadline,
                    const std::atomic<bool>* cancel = nullptr);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // The reply bytes read so far, which widen the deadline.
    void Arrived(std::size_t bytes);
    // True when the watch shut the connection down.
    bool Expired() const;
    // True when it did so because the request was cancelled.
    bool Cancelled() const;

    struct State;

private:
    static void OnStatus(void* userdata, ne_session_status status,
                         const ne_session_status_info* info);

    ne_session* session;
    std::shared_ptr<State> state;
    bool connecting = false; // holds the process's connect turn
};

} // namespace service
