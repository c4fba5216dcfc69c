/*
 * Runs one HTTP request on a neon session and keeps its time, size and cancellation bounds. Begin
 * sends it, repeats it while neon answers challenges, and leaves the body to Read or ReadBody;
 * both get their bytes through ReadFromLibrary, where the bounds are checked, or from a challenge
 * page kept in held. A count of 0 means end or failure alike, so outcome tells them apart. The
 * ended flag records whether the connection can be left open when the object goes.
 */
#include "service/dav/http_exchange.h"

#include <ne_request.h>

#include <algorithm>
#include <cstring>

namespace service {
namespace {

constexpr std::size_t kBlockSize = 16 * 1024;

} // namespace

HttpExchange::HttpExchange(ne_session* session, const Request& spec, const RequestBounds& bounds)
    : session(session), bounds(bounds),
      request(ne_request_create(session, spec.method.c_str(), spec.target.c_str())),
      watch(session, bounds.deadline, bounds.cancel) {
    for (const auto& [name, value] : spec.headers) {
        ne_add_request_header(request.get(), name.c_str(), value.c_str());
    }
    if (spec.bodyFd >= 0) {
        ne_set_request_body_fd(request.get(), spec.bodyFd, 0, spec.bodyLength);
    } else if (!spec.body.empty() || spec.method == "POST" || spec.method == "PUT") {
        // An empty POST or PUT gets a buffer too, so that neon declares a body length of 0 instead
        // of sending none.
        ne_set_request_body_buffer(request.get(), spec.body.data(), spec.body.size());
    }
}

HttpExchange::~HttpExchange() {
    // A reply not read to its end leaves the connection in its middle.
    if (!ended && outcome != Outcome::NotSent) {
        ne_close_connection(session);
    }
}

HttpExchange::Outcome HttpExchange::WatchedFailure(Outcome otherwise) const {
    // The flag is read directly as well, since it may be set before the watch has noticed it.
    // Cancellation wins over a deadline that has also passed.
    if (watch.Cancelled() || (bounds.cancel != nullptr && bounds.cancel->load())) {
        return Outcome::Cancelled;
    }
    return watch.Expired() ? Outcome::OutOfTime : otherwise;
}

bool HttpExchange::Fail(Outcome why) {
    outcome = why;
    return false;
}

bool HttpExchange::Begin() {
    // Nothing is sent for a request that is over before it begins.
    if (bounds.cancel != nullptr && bounds.cancel->load()) {
        // Nothing was sent, so marking the request as ended keeps the destructor from closing a
        // connection that is still usable.
        ended = true;
        return Fail(Outcome::Cancelled);
    }
    if (bounds.deadline.Passed(0)) {
        ended = true;
        return Fail(Outcome::OutOfTime);
    }
    // ReadFromLibrary returns nothing unless the outcome is Pending, so this has to come before
    // the loop.
    outcome = Outcome::Pending;
    for (;;) {
        if (ne_begin_request(request.get()) != NE_OK) {
            ended = true;
            return Fail(WatchedFailure(Outcome::NotSent));
        }
        const int status = Status();
        if (status != 401 && status != 407) {
            break;
        }
        // The page of a challenge is kept: it is the reply when the
        // challenge is not answered or its answer is refused.
        held.clear();
        char block[kBlockSize];
        while (const std::size_t n = ReadFromLibrary(block, sizeof block)) {
            held.append(block, n);
        }
        // The page could not be read to its end; ended stays false, so the destructor closes the
        // connection.
        if (outcome != Outcome::Pending) {
            return false;
        }
        const int end = ne_end_request(request.get());
        // NE_RETRY means neon has credentials to send, so the page is dropped and bodyBytes starts
        // again for the next reply, while arrived goes on counting. After any other result the
        // page is the reply, and Read serves it from held.
        if (end == NE_RETRY) {
            bodyBytes = 0;
            continue;
        }
        ended = true;
        replaying = true;
        heldAt = 0;
        return true;
    }
    if (const auto length = ContentLength(); length && *length > bounds.maxBodyBytes) {
        return Fail(Outcome::TooLong);
    }
    return true;
}

int HttpExchange::Status() const {
    return ne_get_status(request.get())->code;
}

const char* HttpExchange::Header(const char* name) const {
    return ne_get_response_header(request.get(), name);
}

std::optional<std::uint64_t> HttpExchange::ContentLength() const {
    const char* text = Header("Content-Length");
    // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the sum cannot
    // overflow.
    if (text == nullptr || *text == '\0' || std::strlen(text) > 19) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return value;
}

std::size_t HttpExchange::ReadFromLibrary(char* buffer, std::size_t size) {
    if (outcome != Outcome::Pending || size == 0) {
        return 0;
    }
    const ssize_t n = ne_read_response_block(request.get(), buffer, size);
    if (n < 0) {
        Fail(WatchedFailure(Outcome::Cut));
        return 0;
    }
    if (n == 0) {
        // A connection the watch shut down ends a body without a length as
        // if it were whole.
        if (WatchedFailure(Outcome::Done) != Outcome::Done) {
            Fail(WatchedFailure(Outcome::Done));
        }
        return 0;
    }
    const auto got = static_cast<std::size_t>(n);
    bodyBytes += got;
    arrived += got;
    // No more bytes than the bound lets in widen the deadline.
    watch.Arrived(static_cast<std::size_t>(std::min(arrived, bounds.maxBodyBytes)));
    if (bounds.cancel != nullptr && bounds.cancel->load()) {
        Fail(Outcome::Cancelled);
        return 0;
    }
    // A body of exactly maxBodyBytes passes; the block that goes past the bound is not handed on.
    if (bodyBytes > bounds.maxBodyBytes) {
        Fail(Outcome::TooLong);
        return 0;
    }
    if (bounds.deadline.Passed(static_cast<std::size_t>(arrived))) {
        Fail(Outcome::OutOfTime);
        return 0;
    }
    return got;
}

std::size_t HttpExchange::Read(char* buffer, std::size_t size) {
    // The request has already ended here, so no library call may follow; the end of held alone
    // makes the outcome Done.
    if (replaying) {
        const std::size_t n = std::min(size, held.size() - heldAt);
        std::memcpy(buffer, held.data() + heldAt, n);
        heldAt += n;
        if (n == 0 && outcome == Outcome::Pending) {
            outcome = Outcome::Done;
        }
        return n;
    }
    const std::size_t n = ReadFromLibrary(buffer, size);
    // Only a clean end of the body gets here, as a failure has changed the outcome. ne_end_request
    // is called once and has the last word: unless it gives NE_OK, the reply counts as cut,
    // cancelled or out of time.
    if (n == 0 && outcome == Outcome::Pending) {
        ended = true;
        if (ne_end_request(request.get()) == NE_OK) {
            outcome = Outcome::Done;
        } else {
            outcome = WatchedFailure(Outcome::Cut);
        }
    }
    return n;
}

bool HttpExchange::ReadBody(const BodySink& sink) {
    char block[kBlockSize];
    while (const std::size_t n = Read(block, sizeof block)) {
        // A refusal leaves the rest of the body unread, so for a reply still on the wire the
        // destructor closes the connection.
        if (!sink(block, n)) {
            return Fail(Outcome::Stopped);
        }
    }
    return outcome == Outcome::Done;
}

std::string HttpExchange::ErrorText() const {
    switch (outcome) {
    case Outcome::OutOfTime:
        return "the request ran out of time";
    case Outcome::Cancelled:
        return "the request was cancelled";
    case Outcome::TooLong:
        return "the reply is longer than allowed";
    case Outcome::Stopped:
        return "the reply was not taken";
    default:
        return ne_get_error(session);
    }
}

} // namespace service
