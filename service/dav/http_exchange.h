#pragma once
// One HTTP request and its reply on a library session (OpenHttpSession),
// under the bounds every request of the service's programs keeps:
//
// - a deadline for the whole exchange (RequestDeadline: a base allowance,
//   widened only by the bytes that arrive, and no more of them than the
//   body bound lets in, so neither a trickling nor a fast endless server
//   keeps it for good);
// - the connection watch, which holds the status line and the headers to
//   the same deadline and ends the request in flight when it is cancelled;
// - a bound on the reply body (a declared length beyond it fails before a
//   byte of the body is read);
// - the login, answered only for its own server (the session's), and a
//   challenge that is not answered, or whose answer is refused, is the
//   reply: status 401 (or 407) with its page as the body.
//
// The body is read block by block (Read) or handed to a sink (ReadBody).

#include "service/dav/connection_watch.h"
#include "service/dav/http_session.h"
#include "service/dav/request_deadline.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service {

// Called with each block of a reply body; false stops the exchange.
using BodySink = std::function<bool(const char* block, std::size_t length)>;

class HttpExchange {
public:
    struct Request {
        std::string method = "GET";
        std::string target; // the escaped path (and query) of the request line
        std::vector<std::pair<std::string, std::string>> headers;
        // The body: bodyLength bytes of bodyFd from its start when bodyFd is
        // not negative, else the bytes of body (not copied: they must outlive
        // the exchange).
        std::string_view body;
        int bodyFd = -1;
        std::int64_t bodyLength = 0;
    };

    enum class Outcome {
        Pending,   // begun, body not read to its end yet
        Done,      // the whole reply arrived
        NotSent,   // no reply: no connection, or the request could not be sent
        OutOfTime, // the deadline passed
        Cancelled, // the cancel flag was set
        TooLong,   // the body went past its bound
        Cut,       // the reply ended early or broke off
        Stopped,   // the sink refused a block
    };

    HttpExchange(ne_session* session, const Request& request, const RequestBounds& bounds);
    ~HttpExchange();
    HttpExchange(const HttpExchange&) = delete;
    HttpExchange& operator=(const HttpExchange&) = delete;

    // Sends the request and reads the reply's status line and headers,
    // again after each challenge the login answers. False when no reply
    // came (Result() says why); nothing is sent when the exchange was
    // cancelled or its deadline passed already.
    bool Begin();
    // The reply's status code; 0 before a reply.
    int Status() const;
    // A header of the reply; null when absent.
    const char* Header(const char* name) const;
    // The decimal Content-Length; nullopt when absent or malformed.
    std::optional<std::uint64_t> ContentLength() const;

    // The next block of the body: its length, or 0 at the end of the body
    // and on any failure (Result() then tells which).
    std::size_t Read(char* buffer, std::size_t size);
    // The rest of the body to the sink; true when it went there whole.
    bool ReadBody(const BodySink& sink);
    // Bytes of the body read so far.
    std::uint64_t BodyBytes() const { return bodyBytes; }

    Outcome Result() const { return outcome; }
    // Why the exchange failed, as the library or the bounds say.
    std::string ErrorText() const;

private:
    // One block from the library, under the bounds.
    std::size_t ReadFromLibrary(char* buffer, std::size_t size);
    bool Fail(Outcome why);
    Outcome WatchedFailure(Outcome otherwise) const;

    ne_session* session;
    RequestBounds bounds;
    NeRequestPtr request;
    ConnectionWatch watch;
    Outcome outcome = Outcome::NotSent;
    std::uint64_t bodyBytes = 0;
    std::uint64_t arrived = 0; // every reply byte, challenges' pages included
    bool ended = false;        // the library's request was ended
    // The page of a challenge that was not answered, which is the reply.
    std::string held;
    std::size_t heldAt = 0;
    bool replaying = false;
};

} // namespace service
