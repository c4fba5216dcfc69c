#include "service/scripts/form_post_client.h"

#include <ne_uri.h>

#include <cstring>

namespace service {

namespace {

constexpr std::size_t kPartLimit = 256;
constexpr std::size_t kPathLimit = 1024;
constexpr int kConnectTimeoutSeconds = 30;
constexpr int kReadTimeoutSeconds = 120;

// An ne_uri that frees itself.
struct ParsedUri {
    ne_uri uri{};
    bool ok = false;
    explicit ParsedUri(const std::string& text) { ok = ne_uri_parse(text.c_str(), &uri) == 0; }
    ~ParsedUri() { ne_uri_free(&uri); }
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;
};

std::string Text(const char* part) {
    return part ? part : "";
}

} // namespace

bool CrackUrl(const std::string& url, std::string* scheme, std::string* host, std::string* user,
              std::string* password, std::string* path, std::string* extraInfo) {
    const ParsedUri parsed(url);
    if (!parsed.ok || !parsed.uri.scheme || !parsed.uri.host || !*parsed.uri.host)
        return false;
    const std::string userInfo = Text(parsed.uri.userinfo);
    const std::size_t colon = userInfo.find(':');
    std::string extra;
    if (parsed.uri.query)
        extra += "?" + Text(parsed.uri.query);
    if (parsed.uri.fragment)
        extra += "#" + Text(parsed.uri.fragment);
    const std::pair<std::string*, std::string> parts[] = {
        {scheme, Text(parsed.uri.scheme)},
        {host, Text(parsed.uri.host)},
        {user, userInfo.substr(0, colon)},
        {password, colon == std::string::npos ? "" : userInfo.substr(colon + 1)},
        {extraInfo, extra},
    };
    const std::string fullPath = Text(parsed.uri.path);
    // A part that does not fit fails the whole call before any output is set.
    if (fullPath.size() >= kPathLimit)
        return false;
    for (const auto& [out, value] : parts) {
        if (value.size() >= kPartLimit)
            return false;
    }
    for (const auto& [out, value] : parts) {
        if (out)
            *out = value;
    }
    if (path)
        *path = fullPath;
    return true;
}

FormPostClient::FormPostClient() {
    login.SetChallengesAnswered(1); // a refused login is not tried again
}

FormPostClient::~FormPostClient() {
    Close();
}

FormPostClient::Outcome FormPostClient::Exchange(const std::string& url, const std::string& body,
                                                 std::string& reply, const std::string& userName,
                                                 const std::string& password) {
    if (idle)
        idle();
    if (!Open(url, body, userName, password))
        return Outcome::Failed;
    const int status = Status();
    char buffer[kChunkSize];
    for (;;) {
        if (idle)
            idle();
        const std::size_t n = ReadChunk(buffer, sizeof buffer);
        if (n == 0)
            break;
        reply.append(buffer, n);
    }
    // A reply cut off by a broken connection is a failure, not a short reply.
    const bool complete = !failed;
    Close();
    if (!complete)
        return Outcome::Failed;
    return status == 401 || status == 407 ? Outcome::Refused : Outcome::Replied;
}

bool FormPostClient::Post(const std::string& url, const std::string& body, std::string& reply,
                          const std::string& userName, const std::string& password) {
    return Exchange(url, body, reply, userName, password) == Outcome::Replied;
}

bool FormPostClient::Open(const std::string& url, const std::string& body,
                          const std::string& userName, const std::string& password) {
    Close();
    failed = false;
    std::string scheme, host, path, extra;
    if (!CrackUrl(url, &scheme, &host, nullptr, nullptr, &path, &extra))
        return false;
    const ParsedUri parsed(url);
    DavUrl target;
    target.scheme = scheme;
    target.host = host;
    target.port =
        static_cast<int>(parsed.uri.port ? parsed.uri.port : ne_uri_defaultport(scheme.c_str()));
    login.SetCredentials(userName, password);
    SessionOptions options;
    options.proxy = proxy;
    options.login = &login;
    options.connectTimeout = std::chrono::seconds(kConnectTimeoutSeconds);
    options.readTimeout = std::chrono::seconds(kReadTimeoutSeconds);
    target.path = path;
    session.emplace(SessionPool::Shared().Take(target, options));
    if (!*session)
        return false; // neither http nor https
    requestBody = body;
    HttpExchange::Request request;
    request.method = "POST";
    request.target = path + extra;
    // The user agent goes on the request: the session's would append the
    // library's own name.
    request.headers = {
        {"User-Agent", kUserAgent}, {"Content-type", kContentType}, {"Cache-Control", "no-cache"}};
    request.body = requestBody;
    RequestBounds bounds{RequestDeadline(allowance)};
    bounds.maxBodyBytes = kMaxReplyBytes;
    exchange = std::make_unique<HttpExchange>(session->get(), request, bounds);
    if (!exchange->Begin()) {
        Close();
        return false;
    }
    return true;
}

int FormPostClient::Status() const {
    return exchange ? exchange->Status() : 0;
}

std::size_t FormPostClient::ReadChunk(char* buffer, std::size_t size) {
    if (!exchange || size == 0)
        return 0;
    const std::size_t n = exchange->Read(buffer, size);
    if (n == 0 && exchange->Result() != HttpExchange::Outcome::Done)
        failed = true;
    return n;
}

void FormPostClient::Close() {
    exchange.reset();
    session.reset();
    login.ForgetCredentials();
}

} // namespace service
