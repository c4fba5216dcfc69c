/*
 * Sends one HTTP or HTTPS request through neon and passes the reply's body to a sink block by
 * block. The session is set up first with timeouts, proxy, certificates and login, then the
 * request is sent, and sent again if the server asks for the login. The body is read after status
 * and length have been accepted. Success means that the whole announced length arrived in time; on
 * failure the sink may already hold part of the body, which the caller must discard.
 */
#include "support/utility/http_exchange.h"

#include "service/dav/connection_watch.h"
#include "service/dav/proxy_detect.h"
#include "service/dav/request_deadline.h"

#include <ne_auth.h>
#include <ne_request.h>
#include <ne_session.h>
#include <ne_utils.h>

#include <cstring>
#include <memory>

namespace support::utility {
namespace {

constexpr int kConnectTimeoutSeconds = 30;
// Limits each wait for data, not the whole exchange; a slow but steady reply is left to the
// deadline and the watch.
constexpr int kReadTimeoutSeconds = 120;

struct SessionDeleter {
    void operator()(ne_session* s) const { ne_session_destroy(s); }
};
// A request must be destroyed before its session. RunExchange declares the session first, so the
// reverse order of destruction takes care of that.
struct RequestDeleter {
    void operator()(ne_request* r) const { ne_request_destroy(r); }
};

// The first challenge gets the login; a second one means it was refused.
int AnswerChallenge(void* userdata, const char*, int attempt, char* user, char* password) {
    const auto* login = static_cast<const service::Credentials*>(userdata);
    if (attempt > 0) {
        return -1;
    }
    const auto copy = [](char* to, const std::string& from) {
        // neon's buffers hold NE_ABUFSIZ bytes, so one is kept for the terminator and a longer
        // name or password is cut.
        const std::size_t n = std::min(from.size(), static_cast<std::size_t>(NE_ABUFSIZ - 1));
        std::memcpy(to, from.data(), n);
        to[n] = '\0';
    };
    copy(user, login->userName);
    copy(password, login->password);
    return 0;
}

// The decimal value of a Content-Length header; nullopt for anything else.
std::optional<std::uint64_t> LengthOf(const char* header) {
    // Nineteen digits are at most 9999999999999999999, which fits in 64 bits, so the sum below
    // cannot overflow. Signs and blanks are refused by the digit test.
    if (header == nullptr || *header == '\0' || std::strlen(header) > 19) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char* p = header; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return value;
}

} // namespace

bool RunExchange(const HttpExchange& exchange, std::uint64_t maxBodyBytes, const BodySink& sink) {
    // The comparison is case-sensitive: "HTTPS" matches neither scheme and is refused.
    const bool tls = exchange.scheme == "https";
    if ((tls && !ne_has_support(NE_FEATURE_SSL)) || (!tls && exchange.scheme != "http") ||
        exchange.host.empty() || exchange.port <= 0) {
        return false;
    }
    const std::unique_ptr<ne_session, SessionDeleter> session(ne_session_create(
        exchange.scheme.c_str(), exchange.host.c_str(), static_cast<unsigned>(exchange.port)));
    ne_set_connect_timeout(session.get(), kConnectTimeoutSeconds);
    ne_set_read_timeout(session.get(), kReadTimeoutSeconds);
    service::ProxySettings proxy;
    service::DetectProxy(exchange.host, proxy, nullptr);
    if (proxy.enabled != 0 && proxy.hostName[0] != '\0') {
        ne_session_proxy(session.get(), proxy.hostName, static_cast<unsigned>(proxy.port));
    }
    if (tls) {
        ne_ssl_trust_default_ca(session.get());
    }
    // neon keeps the pointer to this copy and calls back with it while the request runs, so it
    // must live as long as the request.
    service::Credentials login = exchange.login.value_or(service::Credentials{});
    if (exchange.login) {
        ne_add_server_auth(session.get(), NE_AUTH_BASIC | NE_AUTH_DIGEST, &AnswerChallenge, &login);
    }
    const service::RequestDeadline deadline;
    service::ConnectionWatch watch(session.get(), deadline);
    const std::unique_ptr<ne_request, RequestDeleter> request(
        ne_request_create(session.get(), exchange.method.c_str(), exchange.path.c_str()));
    ne_add_request_header(request.get(), "User-Agent", kUtilityUserAgent);
    for (const auto& [name, value] : exchange.headers) {
        ne_add_request_header(request.get(), name.c_str(), value.c_str());
    }
    if (exchange.bodyFd >= 0) {
        // The body is read from offset 0, whatever the descriptor's position, so a repeated
        // request sends the same bytes.
        ne_set_request_body_fd(request.get(), exchange.bodyFd, 0, exchange.bodyBytes);
    } else {
        ne_set_request_body_buffer(request.get(), exchange.body.data(), exchange.body.size());
    }
    for (;;) {
        if (ne_begin_request(request.get()) != NE_OK) {
            return false;
        }
        const int status = ne_get_status(request.get())->code;
        if (status != 401 && status != 407) {
            break;
        }
        // The refused reply must be read to its end before the request can be repeated.
        // ne_end_request gives NE_RETRY when a login is ready to send; after a second 401
        // AnswerChallenge gives up and the exchange fails.
        if (ne_discard_response(request.get()) != NE_OK ||
            ne_end_request(request.get()) != NE_RETRY) {
            return false;
        }
    }
    const auto length = LengthOf(ne_get_response_header(request.get(), "Content-Length"));
    // Checked before the sink sees a byte. Other success codes such as 206 are refused too, and so
    // is a transfer encoding, because the final test compares the bytes received with
    // Content-Length.
    if (ne_get_status(request.get())->code != 200 || !length || *length > maxBodyBytes ||
        ne_get_response_header(request.get(), "Transfer-Encoding") != nullptr) {
        return false;
    }
    std::uint64_t received = 0;
    char block[16 * 1024];
    for (;;) {
        const ssize_t n = ne_read_response_block(request.get(), block, sizeof block);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        received += static_cast<std::uint64_t>(n);
        // Both the watch and the deadline take the running total, not the size of this block.
        watch.Arrived(static_cast<std::size_t>(received));
        if (deadline.Passed(static_cast<std::size_t>(received)) ||
            !sink(block, static_cast<std::size_t>(n))) {
            return false;
        }
    }
    // A connection the watch shut down ends a reply as if it were whole.
    return received == *length && !watch.Expired() && ne_end_request(request.get()) == NE_OK;
}

} // namespace support::utility
