#include "service/dav/http_session.h"

#include "platform/ascii.h"
#include "service/text/text_util.h"

#include <ne_auth.h>
#include <ne_utils.h>

namespace service {
namespace {

int OnServerAuth(void* userdata, const char*, int attempt, char* userName, char* password) {
    const auto* login = static_cast<const ServerLogin*>(userdata);
    if (attempt >= login->ChallengesAnswered()) {
        return -1;
    }
    CopyStringSafe(userName, login->Get().userName, NE_ABUFSIZ);
    CopyStringSafe(password, login->Get().password, NE_ABUFSIZ);
    return 0;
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
        port = parsed->port;
    }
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
    return port == 0 || port == url.port;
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
    if (options.login != nullptr && options.login->IsServer(url)) {
        ne_add_server_auth(session.get(), NE_AUTH_BASIC | NE_AUTH_DIGEST, &OnServerAuth,
                           const_cast<ServerLogin*>(options.login));
    }
    ne_set_connect_timeout(session.get(), static_cast<int>(options.connectTimeout.count()));
    ne_set_read_timeout(session.get(), static_cast<int>(options.readTimeout.count()));
    return session;
}

} // namespace service
