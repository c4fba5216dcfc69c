#pragma once
// The library session every HTTP and WebDAV request of the service's
// programs goes through: one place that opens neon sessions, so that each
// gets the proxy, the login (answered only for its own server), TLS verified
// against the system's authorities and the time-outs of a connect and of a
// single read. A request that waited for "100 Continue" and was refused
// leaves its connection (the server may still wait there for the body).
// What a whole request may take is held by RequestDeadline and
// ConnectionWatch; see HttpExchange and DispatchDavRequest. The programs
// take their sessions from the process's SessionPool (session_pool.h).
//
// The library answers a challenge and then sends the login ahead only
// within the session, and for Basic only below the folder of the request
// that was challenged. A session that sends the login ahead goes further:
// once any session of the process has answered a Basic challenge of its
// server, its requests carry the Basic login from the start, wherever they
// go on that server, until the server asks it for Digest. Digest needs a
// challenge of its own in each session.

#include "service/dav/credentials.h"
#include "service/dav/dav_url.h"
#include "service/dav/proxy_settings.h"

#include <ne_request.h>
#include <ne_session.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace service {

struct NeSessionDeleter {
    void operator()(ne_session* session) const;
};
using NeSessionPtr = std::unique_ptr<ne_session, NeSessionDeleter>;

struct NeRequestDeleter {
    void operator()(ne_request* request) const;
};
using NeRequestPtr = std::unique_ptr<ne_request, NeRequestDeleter>;

// A server ("[scheme://]host[:port]") and the login its challenges get. No
// other server ever sees the login: a URL naming another host or another
// port is sent without it. A server named without a port is at the default
// port of its scheme, or, without a scheme too, of the URL's (80 for http,
// 443 for https).
class ServerLogin {
public:
    // Challenges answered in one request before it fails with the server's
    // refusal (the folder client tries its login four times).
    static constexpr int kDefaultChallenges = 4;

    // An empty or malformed text names no server: no challenge is answered.
    void SetServer(std::string_view hostPort);
    // The host and port of a URL already split.
    void SetServer(const DavUrl& url);
    void SetCredentials(std::string userName, std::string password);
    // Overwrites the password in memory and forgets the login.
    void ForgetCredentials();
    const Credentials& Get() const { return credentials; }
    // The server's host in lower case; empty when none is set.
    const std::string& Host() const { return host; }
    bool IsServer(const DavUrl& url) const;

    void SetChallengesAnswered(int count) { challenges = count; }
    int ChallengesAnswered() const { return challenges; }

private:
    Credentials credentials;
    std::string host; // lower case; empty: no server
    int port = 0;     // 0: the default port of the URL's scheme
    int challenges = kDefaultChallenges;
};

struct SessionOptions {
    ProxySettings proxy; // used when enabled
    // Its credentials answer the challenges of its own server (null: none);
    // the session answers with a copy of its own.
    const ServerLogin* login = nullptr;
    // The Basic login goes with each request before a challenge once the
    // process has seen the server ask for Basic (the pool's sessions).
    bool loginAhead = false;
    std::chrono::seconds connectTimeout{15};
    // The longest wait for one read: a backstop, the request's deadline is
    // what bounds it.
    std::chrono::seconds readTimeout{60};
};

// A session for the URL's server ("http" or "https"; null for any other
// scheme, or for "https" where the library has no TLS).
NeSessionPtr OpenHttpSession(const DavUrl& url, const SessionOptions& options);

// Whether the session's requests carry the login from the start, so that
// no challenge is to be expected: the Basic login sent ahead (loginAhead,
// once the process has seen the server ask for Basic), or the library's
// answer to the Digest challenge the session met before.
bool SessionLogsInAhead(ne_session* session);

// The login the session answers with (null when it answers none), and its
// renewal by a caller who takes the session over: the same user, perhaps
// with another number of challenges to answer.
const ServerLogin* SessionLoginOf(ne_session* session);
void RenewSessionLogin(ne_session* session, const ServerLogin& login);

} // namespace service
