#include "service/dav/http_session.h"

#include "platform/ascii.h"
#include "service/text/text_util.h"

#include <ne_alloc.h>
#include <ne_auth.h>
#include <ne_string.h>
#include <ne_utils.h>

#include <mutex>
#include <set>
#include <string>

namespace service {
namespace {

constexpr const char* kSessionLoginId = "valto-login";

// The servers ("scheme://host:port") this process has seen ask for Basic.
class BasicServers {
public:
    static BasicServers& Process() {
        static BasicServers* const servers = new BasicServers(); // used until the end
        return *servers;
    }
    void Note(const std::string& server) {
        const std::lock_guard lock(mutex);
        servers.insert(server);
    }
    bool Asked(const std::string& server) const {
        const std::lock_guard lock(mutex);
        return servers.count(server) != 0;
    }

private:
    mutable std::mutex mutex;
    std::set<std::string> servers;
};

// What a session answers its server's challenges with: a copy of the
// caller's login, and whether the request at hand carried it ahead.
struct SessionLogin {
    ServerLogin login;
    std::string server;
    bool ahead = false;
    bool digest = false; // the server asked this session for Digest
    bool sentAhead = false;
};

SessionLogin* LoginOf(ne_session* session) {
    return static_cast<SessionLogin*>(ne_get_session_private(session, kSessionLoginId));
}

int Answer(SessionLogin& own, int attempt, char* userName, char* password) {
    // A login sent ahead and refused counts as the first answer.
    if (attempt + (own.sentAhead ? 1 : 0) >= own.login.ChallengesAnswered()) {
        return -1;
    }
    CopyStringSafe(userName, own.login.Get().userName, NE_ABUFSIZ);
    CopyStringSafe(password, own.login.Get().password, NE_ABUFSIZ);
    return 0;
}

int OnBasic(void* userdata, const char*, int attempt, char* userName, char* password) {
    auto& own = *static_cast<SessionLogin*>(userdata);
    BasicServers::Process().Note(own.server);
    return Answer(own, attempt, userName, password);
}

int OnDigest(void* userdata, const char*, int attempt, char* userName, char* password) {
    auto& own = *static_cast<SessionLogin*>(userdata);
    own.digest = true;
    // The login sent ahead was Basic: Digest's first answer is its own.
    own.sentAhead = false;
    return Answer(own, attempt, userName, password);
}

void OnCreateRequest(ne_request*, void* userdata, const char*, const char*) {
    static_cast<SessionLogin*>(userdata)->sentAhead = false;
}

bool HasAuthorization(const ne_buffer* header) {
    const std::string_view text(header->data, header->used > 0 ? header->used - 1 : 0);
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        if (platform::equalsIgnoringAsciiCase(text.substr(at + 1, 14), "Authorization:")) {
            return true;
        }
    }
    return false;
}

void OnPreSend(ne_request*, void* userdata, ne_buffer* header) {
    auto& own = *static_cast<SessionLogin*>(userdata);
    // The library's own answer, on a retry or within what it answered, goes
    // first and alone.
    if (!own.ahead || own.digest || own.login.ChallengesAnswered() <= 0 ||
        own.login.Get().userName.empty() || HasAuthorization(header) ||
        !BasicServers::Process().Asked(own.server)) {
        return;
    }
    const std::string pair = own.login.Get().userName + ":" + own.login.Get().password;
    char* encoded = ne_base64(reinterpret_cast<const unsigned char*>(pair.data()), pair.size());
    ne_buffer_concat(header, "Authorization: Basic ", encoded, "\r\n", nullptr);
    ne_free(encoded);
    own.sentAhead = true;
}

// A request that waited for "100 Continue" and was answered otherwise than
// with success may have been answered before its body went out: the server
// may still wait for that body and would read the next request on the
// connection (the answer to its challenge) as its rest. The next request
// takes a fresh connection.
int OnAnswered(ne_request* request, void*, const ne_status* status) {
    if (status->klass != 2 && ne_get_request_flag(request, NE_REQFLAG_EXPECT100) > 0) {
        ne_close_connection(ne_get_session(request));
    }
    return NE_OK;
}

void DeleteLogin(void* userdata) {
    auto* own = static_cast<SessionLogin*>(userdata);
    own->login.ForgetCredentials();
    delete own;
}

} // namespace

void NeSessionDeleter::operator()(ne_session* session) const {
    ne_session_destroy(session);
}

void NeRequestDeleter::operator()(ne_request* request) const {
    ne_request_destroy(request);
}

void ServerLogin::SetServer(std::string_view hostPort) {
    host.clear();
    port = 0;
    if (const auto parsed = ParseHostPort(hostPort)) {
        host = platform::toLowerAscii(parsed->host);
        port = parsed->port != 0 || parsed->scheme.empty() ? parsed->port
                                                           : DefaultPortOf(parsed->scheme);
    }
}

void ServerLogin::SetServer(const DavUrl& url) {
    host = platform::toLowerAscii(url.host);
    port = url.port;
}

void ServerLogin::SetCredentials(std::string userName, std::string password) {
    credentials.userName = std::move(userName);
    credentials.password = std::move(password);
}

void ServerLogin::ForgetCredentials() {
    credentials.password.assign(credentials.password.size(), '\0');
    credentials = Credentials{};
}

bool ServerLogin::IsServer(const DavUrl& url) const {
    if (host.empty() || platform::toLowerAscii(url.host) != host) {
        return false;
    }
    return url.port == (port != 0 ? port : DefaultPortOf(url.scheme));
}

NeSessionPtr OpenHttpSession(const DavUrl& url, const SessionOptions& options) {
    const bool tls = url.scheme == "https";
    if ((!tls && url.scheme != "http") || (tls && !ne_has_support(NE_FEATURE_SSL))) {
        return nullptr;
    }
    NeSessionPtr session(
        ne_session_create(url.scheme.c_str(), url.host.c_str(), static_cast<unsigned>(url.port)));
    if (options.proxy.enabled != 0 && options.proxy.hostName[0] != '\0') {
        ne_session_proxy(session.get(), options.proxy.hostName,
                         static_cast<unsigned>(options.proxy.port));
    }
    if (tls) {
        // Host name and validity are checked by the library; never switched off.
        ne_ssl_trust_default_ca(session.get());
    }
    // Ahead of the login's hooks, which end the round when they answer.
    ne_hook_post_send(session.get(), &OnAnswered, nullptr);
    if (options.login != nullptr && options.login->IsServer(url)) {
        auto* own = new SessionLogin{*options.login,
                                     url.scheme + "://" + platform::toLowerAscii(url.host) + ":" +
                                         std::to_string(url.port),
                                     options.loginAhead};
        ne_set_session_private(session.get(), kSessionLoginId, own);
        ne_hook_destroy_session(session.get(), &DeleteLogin, own);
        // Digest first when the server offers both; the order of the
        // registrations is the order of preference.
        ne_add_server_auth(session.get(), NE_AUTH_DIGEST, &OnDigest, own);
        ne_add_server_auth(session.get(), NE_AUTH_BASIC, &OnBasic, own);
        // After the library's own hooks: its answer is in the header first.
        ne_hook_create_request(session.get(), &OnCreateRequest, own);
        ne_hook_pre_send(session.get(), &OnPreSend, own);
    }
    ne_set_connect_timeout(session.get(), static_cast<int>(options.connectTimeout.count()));
    ne_set_read_timeout(session.get(), static_cast<int>(options.readTimeout.count()));
    return session;
}

bool SessionLogsInAhead(ne_session* session) {
    const SessionLogin* own = LoginOf(session);
    if (own == nullptr || own->login.Get().userName.empty()) {
        return false;
    }
    return own->digest || (own->ahead && own->login.ChallengesAnswered() > 0 &&
                           BasicServers::Process().Asked(own->server));
}

const ServerLogin* SessionLoginOf(ne_session* session) {
    const SessionLogin* own = LoginOf(session);
    return own != nullptr ? &own->login : nullptr;
}

void RenewSessionLogin(ne_session* session, const ServerLogin& login) {
    if (SessionLogin* own = LoginOf(session)) {
        own->login = login;
    }
}

} // namespace service
