/*
 * Turns an UpdateRequest into one exchange over a pooled session and accepts the reply only under
 * strict rules. Server, login, proxy and timeouts must be settled before the session is taken; the
 * request is then sent, the reply's head is checked, and only after that does the body flow to the
 * caller's sink.
 */
#include "support/utility/update_exchange.h"

#include "service/dav/http_exchange.h"
#include "service/dav/http_session.h"
#include "service/dav/proxy_detect.h"
#include "service/dav/session_pool.h"

namespace support::utility {
namespace {

constexpr std::chrono::seconds kConnectTimeout{30};
constexpr std::chrono::seconds kReadTimeout{120};

} // namespace

bool RunExchange(const UpdateRequest& exchange, std::uint64_t maxBodyBytes, const BodySink& sink) {
    if (exchange.host.empty() || exchange.port <= 0) {
        return false;
    }
    service::DavUrl target;
    target.scheme = exchange.scheme;
    target.host = exchange.host;
    target.port = exchange.port;
    // The login belongs to the server the exchange is with, and to no other.
    service::ServerLogin login;
    // Set while target holds only scheme, host and port; the path is added later, for taking the
    // session.
    login.SetServer(target);
    login.SetChallengesAnswered(1);
    service::SessionOptions options;
    service::DetectProxy(exchange.host, options.proxy, nullptr);
    if (exchange.login) {
        login.SetCredentials(exchange.login->userName, exchange.login->password);
        // Only a pointer is handed over, so login is declared before the session and outlives it.
        options.login = &login;
    }
    options.connectTimeout = kConnectTimeout;
    options.readTimeout = kReadTimeout;
    target.path = exchange.path;
    const service::SessionPool::Lease session =
        service::SessionPool::Shared().Take(target, options);
    if (!session) {
        return false;
    }
    service::HttpExchange::Request request;
    request.method = exchange.method;
    request.target = exchange.path;
    request.headers = {{"User-Agent", kUtilityUserAgent}};
    request.headers.insert(request.headers.end(), exchange.headers.begin(), exchange.headers.end());
    request.body = exchange.body;
    request.bodyFd = exchange.bodyFd;
    request.bodyLength = exchange.bodyBytes;
    service::RequestBounds bounds;
    bounds.maxBodyBytes = maxBodyBytes;
    service::HttpExchange http(session.get(), request, bounds);
    if (!http.Begin()) {
        return false;
    }
    const auto length = http.ContentLength();
    if (http.Status() != 200 || !length || http.Header("Transfer-Encoding") != nullptr) {
        return false;
    }
    // The sink may have received bytes even when this is false, so callers must discard what they
    // collected.
    return http.ReadBody(sink) && http.BodyBytes() == *length;
}

} // namespace support::utility
