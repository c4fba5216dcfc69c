#include "service/scripts/form_post_client.h"

#include <ne_auth.h>
#include <ne_uri.h>
#include <ne_utils.h>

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

void CopyBounded(char* destination, const std::string& source) {
    const std::size_t n = std::min(source.size(), static_cast<std::size_t>(NE_ABUFSIZ - 1));
    std::memcpy(destination, source.data(), n);
    destination[n] = '\0';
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

FormPostClient::FormPostClient() = default;

FormPostClient::~FormPostClient() {
    Close();
}

bool FormPostClient::Post(const std::string& url, const std::string& body, std::string& reply,
                          const std::string& userName, const std::string& password) {
    if (idle)
        idle();
    if (!Open(url, body, userName, password))
        return false;
    char buffer[kChunkSize];
    for (;;) {
        if (idle)
            idle();
        const std::size_t n = ReadChunk(buffer, sizeof buffer);
        if (n == 0)
            break;
        if (reply.size() + n > kMaxReplyBytes) {
            failed = true;
            break;
        }
        reply.append(buffer, n);
    }
    // A reply cut off by a broken connection is a failure, not a short reply.
    const bool complete = !failed;
    Close();
    return complete;
}

bool FormPostClient::Open(const std::string& url, const std::string& body,
                          const std::string& userName, const std::string& password) {
    Close();
    failed = false;
    std::string scheme, host, path, extra;
    if (!CrackUrl(url, &scheme, &host, nullptr, nullptr, &path, &extra))
        return false;
    const bool tls = scheme == "https";
    if (scheme != "http" && !tls)
        return false;
    if (tls && !ne_has_support(NE_FEATURE_SSL))
        return false;
    const ParsedUri parsed(url);
    const unsigned port = parsed.uri.port ? parsed.uri.port : ne_uri_defaultport(scheme.c_str());
    DavUrl target;
    target.scheme = scheme;
    target.host = host;
    target.port = static_cast<int>(port);

    session.reset(ne_session_create(scheme.c_str(), host.c_str(), port));
    if (!session)
        return false;
    ne_set_connect_timeout(session.get(), kConnectTimeoutSeconds);
    ne_set_read_timeout(session.get(), kReadTimeoutSeconds);
    const std::string proxyHost(proxy.hostName, strnlen(proxy.hostName, sizeof proxy.hostName));
    if (proxy.enabled && !proxyHost.empty())
        ne_session_proxy(session.get(), proxyHost.c_str(), static_cast<unsigned>(proxy.port));
    if (tls)
        ne_ssl_trust_default_ca(session.get());
    if (login.IsServer(target)) {
        login.SetCredentials(userName, password);
        ne_add_server_auth(session.get(), NE_AUTH_BASIC | NE_AUTH_DIGEST, &ProvideCredentials,
                           this);
    }
    deadline.emplace(allowance);
    replyBytes = 0;
    watch = std::make_unique<ConnectionWatch>(session.get(), *deadline);

    requestBody = body;
    request.reset(ne_request_create(session.get(), "POST", (path + extra).c_str()));
    ne_set_request_body_buffer(request.get(), requestBody.data(), requestBody.size());
    // Set on the request: the session form would append neon's own name.
    ne_add_request_header(request.get(), "User-Agent", kUserAgent);
    ne_add_request_header(request.get(), "Content-type", kContentType);
    ne_add_request_header(request.get(), "Cache-Control", "no-cache");

    for (;;) {
        if (ne_begin_request(request.get()) != NE_OK)
            return false;
        const int status = ne_get_status(request.get())->code;
        if (status != 401 && status != 407)
            break;
        if (ne_discard_response(request.get()) != NE_OK ||
            ne_end_request(request.get()) != NE_RETRY)
            return false; // the server refused the login
    }
    responseOpen = true;
    return true;
}

std::size_t FormPostClient::ReadChunk(char* buffer, std::size_t size) {
    if (!request || !responseOpen || size == 0)
        return 0;
    ssize_t n = ne_read_response_block(request.get(), buffer, size);
    if (n > 0) {
        replyBytes += static_cast<std::size_t>(n);
        watch->Arrived(replyBytes);
        if (!deadline->Passed(replyBytes))
            return static_cast<std::size_t>(n);
        n = -1; // out of time
    }
    responseOpen = false;
    // A connection the watch shut down ends a reply without a length as if
    // it were whole.
    if (n < 0 || watch->Expired() || ne_end_request(request.get()) != NE_OK)
        failed = true;
    return 0;
}

void FormPostClient::Close() {
    responseOpen = false;
    watch.reset();
    request.reset();
    session.reset();
    login.ForgetCredentials();
}

int FormPostClient::ProvideCredentials(void* userdata, const char*, int attempt, char* user,
                                       char* password) {
    const auto* self = static_cast<const FormPostClient*>(userdata);
    if (attempt > 0)
        return -1; // the server refused these; asking again would not help
    CopyBounded(user, self->login.Get().userName);
    CopyBounded(password, self->login.Get().password);
    return 0;
}

} // namespace service
