#pragma once
// One HTTP request of the update and installation client, a bounded
// exchange of the service (service/dav/http_exchange.h), with the rules its
// replies must meet: status 200, a Content-Length header (a reply without
// one, chunked for instance, is refused), a length within the caller's bound
// (checked before a byte of the body is read), and the whole body. Every
// session goes through the proxy of the user's settings; a login answers
// the challenge of the exchange's own server once; "https" is verified
// against the system's certificate authorities (host name and validity),
// never switched off.

#include "service/dav/credentials.h"
#include "service/dav/http_exchange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support::utility {

inline constexpr const char* kUtilityUserAgent = "VALTO UTILITY";

struct UpdateRequest {
    std::string scheme = "http";
    std::string host;
    int port = 80;
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    // The request body: the bytes of bodyFd from its start (bodyBytes long)
    // when bodyFd is not negative, else body.
    std::string body;
    int bodyFd = -1;
    std::int64_t bodyBytes = 0;
    std::optional<service::Credentials> login;
};

using service::BodySink;

// True when the reply met the rules and every byte went to the sink.
bool RunExchange(const UpdateRequest& exchange, std::uint64_t maxBodyBytes, const BodySink& sink);

} // namespace support::utility
