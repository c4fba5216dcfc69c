#pragma once
// The library sessions of one client kept between its requests, one per
// server (scheme, host, port and the proxy it goes through). A session keeps
// its connection alive and the login the server accepted, so that only the
// first request of a server meets its challenge and every later one goes out
// once, already answered, on the same connection.
//
// A request takes the session for the time it runs (a Lease) and gives it
// back when it ends; a second request to the same server while the first
// runs gets a session of its own, which goes when it ends. Whoever changes
// the login or the proxy the sessions were opened with clears the pool.

#include "service/dav/http_session.h"

#include <map>
#include <mutex>
#include <string>

namespace service {

class SessionPool {
public:
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept
            : pool(other.pool), key(std::move(other.key)), session(std::move(other.session)),
              generation(other.generation) {
            other.pool = nullptr;
        }
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        ~Lease();

        ne_session* get() const { return session.get(); }
        explicit operator bool() const { return session != nullptr; }
        // Closes the session's connection: the request in flight was cut
        // (cancelled, out of time), so the connection holds no reply to
        // read the next one from.
        void CloseConnection();

    private:
        friend class SessionPool;
        Lease(SessionPool* pool, std::string key, NeSessionPtr session, unsigned generation)
            : pool(pool), key(std::move(key)), session(std::move(session)), generation(generation) {
        }

        SessionPool* pool = nullptr;
        std::string key;
        NeSessionPtr session;
        unsigned generation = 0;
    };

    SessionPool() = default;
    SessionPool(const SessionPool&) = delete;
    SessionPool& operator=(const SessionPool&) = delete;

    // The kept session of the URL's server, or a new one (empty for a
    // scheme OpenHttpSession refuses). The options must be those of every
    // earlier lease until Clear().
    Lease Take(const DavUrl& url, const SessionOptions& options);
    // Closes every kept session; leases out now are not kept.
    void Clear();
    std::size_t KeptCount() const;

private:
    void GiveBack(std::string key, NeSessionPtr session, unsigned generation);

    mutable std::mutex mutex;
    std::map<std::string, NeSessionPtr> kept;
    unsigned generation = 0;
};

} // namespace service
