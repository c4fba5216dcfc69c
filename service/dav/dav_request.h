#pragma once
// The pieces every WebDAV request of the service's programs is made of, over
// neon: a library session for the URL's server (through the proxy, with the
// login answered only for the school server), a guard on the reply body, and
// the dispatch that reads a 207 reply for the status of its members.

#include "service/dav/connection_watch.h"
#include "service/dav/credentials.h"
#include "service/dav/dav_url.h"
#include "service/dav/propfind_reader.h"
#include "service/dav/proxy_detect.h"
#include "service/dav/request_deadline.h"

#include <ne_207.h>
#include <ne_request.h>
#include <ne_session.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace service {

// The largest reply body a request reads; a longer one fails the request.
inline constexpr std::size_t kMaxDavReplyBytes = 64u * 1024u * 1024u;

struct NeSessionDeleter {
    void operator()(ne_session* session) const;
};
using NeSessionPtr = std::unique_ptr<ne_session, NeSessionDeleter>;

struct NeRequestDeleter {
    void operator()(ne_request* request) const;
};
using NeRequestPtr = std::unique_ptr<ne_request, NeRequestDeleter>;

// Outcome of one dispatched request.
struct DavReply {
    int neonResult = 0; // NE_OK, NE_ERROR, NE_AUTH, NE_CONNECT, ...
    int httpStatus = 0; // of the reply, or of the first failed member of a 207 reply
    std::string errorText;
};

// The school server ("host[:port]") and the login its challenges get. No
// other server ever sees the login: a URL naming another host, or another
// port when one was given, is sent without it.
class ServerLogin {
public:
    // An empty or malformed text names no server: no challenge is answered.
    void SetServer(std::string_view hostPort);
    void SetCredentials(std::string userName, std::string password);
    // Overwrites the password in memory and forgets the login.
    void ForgetCredentials();
    const Credentials& Get() const { return credentials; }
    // The server's host in lower case; empty when none is set.
    const std::string& Host() const { return host; }
    bool IsServer(const DavUrl& url) const;

private:
    Credentials credentials;
    std::string host; // lower case; empty: no server
    int port = 0;     // 0: any port of that host
};

// A library session for the URL's server, through the proxy when enabled;
// the login is attached when the URL names its server (null: none).
NeSessionPtr OpenDavSession(const DavUrl& url, const ProxySettings& proxy,
                            const ServerLogin* login);

// Refuses a reply body past the byte limit, arriving past the deadline, and
// for markup replies one nested deeper than any WebDAV reply is or holding a
// document type declaration (whose entities could expand without bound). Raw
// "<" always starts markup in XML, so counting start and end tags in the
// bytes is enough for a bound.
struct ReplyBodyGuard {
    static constexpr int kMaxDepth = 100;

    explicit ReplyBodyGuard(RequestDeadline deadline = RequestDeadline(), bool markup = true,
                            std::size_t limit = kMaxDavReplyBytes)
        : deadline(deadline), markup(markup), limit(limit) {}

    RequestDeadline deadline;
    // The watch of the request's connection, told of every byte that arrives.
    ConnectionWatch* watch = nullptr;
    bool markup = true;
    std::size_t limit = kMaxDavReplyBytes;
    std::size_t read = 0;
    int depth = 0;
    bool afterLt = false;
    bool afterBang = false;
    bool inStartTag = false;
    char previous = 0;

    // Adds the guard as a body reader of the request (for the replies that
    // `accept` takes); the guard must outlive the dispatch.
    void Attach(ne_request* request, ne_accept_response accept);
    // False once the body went past a bound.
    bool Take(const char* block, std::size_t len);

private:
    // One byte of markup; false when it breaks a bound.
    bool Step(char c);
};

// The guards of one request: the size bound on a 207 reply, with the depth
// and markup bounds unless the reply's reader keeps those itself
// (PropfindReader does), and the time bound on any reply (each byte told to
// the connection watch).
class ReplyGuards {
public:
    enum class Markup { Checked, KeptByTheReader };

    ReplyGuards(const RequestDeadline& deadline, ConnectionWatch& watch,
                Markup markup = Markup::Checked)
        : multistatus(deadline, markup == Markup::Checked),
          any(deadline, false, static_cast<std::size_t>(-1)) {
        any.watch = &watch;
    }
    // Adds both as body readers; the guards must outlive the dispatch.
    void Attach(ne_request* request) {
        multistatus.Attach(request, ne_accept_207);
        any.Attach(request, ne_accept_always);
    }

private:
    ReplyBodyGuard multistatus;
    ReplyBodyGuard any;
};

// A body reader (ne_block_reader) that writes the reply's blocks to the file
// descriptor userdata points at; fails the reply when a write fails.
int WriteReplyBlockToFd(void* userdata, const char* block, std::size_t len);

// Dispatches the request (not destroyed here), reading a 207 body for its
// member statuses, bounded in size and depth, and any body in time.
DavReply DispatchDavRequest(ne_session* session, ne_request* request,
                            RequestDeadline deadline = RequestDeadline());

// Dispatches a PROPFIND of the names at the depth (0 or 1) for the escaped
// path, each response of its 207 reply to onResponse, under the bounds of
// every request: the reader's own on the markup, size and time on the reply.
DavReply DispatchPropfind(ne_session* session, const std::string& escapedPath, int depth,
                          std::span<const PropertyName> names,
                          PropfindReader::OnResponse onResponse,
                          RequestDeadline deadline = RequestDeadline());

} // namespace service
