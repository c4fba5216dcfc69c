#pragma once
// The library sessions of a process kept between its requests: one for each
// server (scheme, host, port and the proxy it goes through), login and
// first path element of the server (its protection spaces: "/dav/",
// "/scripts/", ...). A session keeps its connection alive and the login the
// server accepted, and sends the Basic login ahead once the process has
// seen the server ask for it (http_session.h), so that a program meets its
// server's challenge once, whatever it asks for on that server, and every
// later request goes out once, already answered, on a connection that is
// open.
//
// A request takes a session for the time it runs (a Lease) and gives it
// back when it ends; a second request to the same place while the first
// runs gets a session of its own, which is kept too, up to a few.
//
// Every program takes its sessions from Shared(): the pool is one for the
// whole process, the libraries it loads included (it lives in a shared
// library of its own).

#include "service/dav/http_session.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace service {

class SessionPool {
public:
    // Idle sessions kept for one place.
    static constexpr std::size_t kKeptPerPlace = 4;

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

    // The pool of the process.
    static SessionPool& Shared();

    SessionPool() = default;
    SessionPool(const SessionPool&) = delete;
    SessionPool& operator=(const SessionPool&) = delete;

    // A kept session of the URL's place opened with the same login, or a
    // new one (empty for a scheme OpenHttpSession refuses). The session
    // answers with a copy of the options' login and keeps their time-outs,
    // both renewed at every Take.
    Lease Take(const DavUrl& url, const SessionOptions& options);
    // Closes every kept session; leases out now are not kept.
    void Clear();
    std::size_t KeptCount() const;

private:
    void GiveBack(std::string key, NeSessionPtr session, unsigned generation);

    mutable std::mutex mutex;
    std::map<std::string, std::vector<NeSessionPtr>> kept;
    unsigned generation = 0;
};

} // namespace service
