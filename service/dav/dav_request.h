#pragma once
// The pieces every WebDAV request of the service's programs is made of, over
// neon: a library session for the URL's server (http_session.h), a guard on
// the reply body, and the dispatch that reads a 207 reply for the status of
// its members.

#include "service/dav/connection_watch.h"
#include "service/dav/http_exchange.h"
#include "service/dav/http_session.h"
#include "service/dav/propfind_reader.h"
#include "service/dav/request_deadline.h"

#include <ne_207.h>
#include <ne_request.h>
#include <ne_session.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace service {

// Outcome of one dispatched request.
struct DavReply {
    int neonResult = 0; // NE_OK, NE_ERROR, NE_AUTH, NE_CONNECT, ...
    int httpStatus = 0; // of the reply, or of the first failed member of a 207 reply
    std::string errorText;
};

// A library session for the URL's server, through the proxy when enabled;
// the login is attached when the URL names its server (null: none).
NeSessionPtr OpenDavSession(const DavUrl& url, const ProxySettings& proxy,
                            const ServerLogin* login);

// Refuses a reply body past the byte limit, arriving past the deadline or
// after the request was cancelled, and
// for markup replies one nested deeper than any WebDAV reply is or holding a
// document type declaration (whose entities could expand without bound). Raw
// "<" always starts markup in XML, so counting start and end tags in the
// bytes is enough for a bound.
struct ReplyBodyGuard {
    static constexpr int kMaxDepth = 100;

    explicit ReplyBodyGuard(RequestDeadline deadline = RequestDeadline(), bool markup = true,
                            std::size_t limit = kMaxDavReplyBytes)
        : deadline(deadline), markup(markup), limit(limit), replyLimit(limit) {}

    RequestDeadline deadline;
    // The watch of the request's connection, told of every byte that arrives.
    ConnectionWatch* watch = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    bool markup = true;
    // The bound of each 2xx reply the request gets; the page of any other
    // reply (a challenge's, an error's) is held to kMaxDavReplyBytes.
    std::size_t limit = kMaxDavReplyBytes;
    std::size_t read = 0;    // of every reply, which widens the deadline
    std::size_t inReply = 0; // of the reply at hand
    std::size_t replyLimit = kMaxDavReplyBytes;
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
    // A new reply of the request (after an answered challenge, the reply
    // behind it): its own size bound, by its status.
    static int Accept(void* userdata, ne_request* request, const ne_status* status);
    // One byte of markup; false when it breaks a bound.
    bool Step(char c);

    ne_accept_response accepts = nullptr;
};

// The guards of one request: the size bound on a 207 reply, with the depth
// and markup bounds unless the reply's reader keeps those itself
// (PropfindReader does), and the bounds of the request on any reply (each
// byte told to the connection watch).
class ReplyGuards {
public:
    enum class Markup { Checked, KeptByTheReader };

    ReplyGuards(const RequestBounds& bounds, ConnectionWatch& watch,
                Markup markup = Markup::Checked)
        : multistatus(bounds.deadline, markup == Markup::Checked),
          any(bounds.deadline, false, static_cast<std::size_t>(bounds.maxBodyBytes)) {
        any.watch = &watch;
        any.cancel = bounds.cancel;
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

// The block a reply body is read in: large enough that a transfer makes one
// read (and one write of a download) per 256 KB that have arrived, not per
// few kilobytes.
inline constexpr std::size_t kReplyBlockBytes = 256 * 1024;

// ne_request_dispatch with the body read in blocks of kReplyBlockBytes:
// the request is sent (again after each answered challenge) and its reply
// read to the end through the request's body readers. An NE_* code.
int DispatchInLargeBlocks(ne_request* request);

// Dispatches the request (not destroyed here), reading a 207 body for its
// member statuses, bounded in size and depth, and any body in the request's
// bounds.
DavReply DispatchDavRequest(ne_session* session, ne_request* request,
                            const RequestBounds& bounds = {});

// Dispatches a PROPFIND of the names at the depth (0 or 1) for the escaped
// path, each response of its 207 reply to onResponse, under the bounds of
// every request: the reader's own on the markup, size and time on the reply.
DavReply DispatchPropfind(ne_session* session, const std::string& escapedPath, int depth,
                          std::span<const PropertyName> names,
                          PropfindReader::OnResponse onResponse, const RequestBounds& bounds = {});

} // namespace service
