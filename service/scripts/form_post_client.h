#pragma once
// The HTTP POST of the service's server scripts. One client is made for each
// request: it sends one form body to one script URL with the user's login
// name and password (Basic or Digest, as the server asks) and reads the whole
// reply, in chunks of 1024 bytes, into a string.
//
// The URL's own scheme and port are used: "https" goes over TLS, verified
// against the system's certificate authorities; any other scheme than http
// and https is refused. The request goes through the proxy that proxy
// detection chose, when it chose one. The login goes only to the school
// server named with SetServer, never to another host a URL may name. A
// request has a deadline that grows with the reply's bytes, and a reply
// longer than kMaxReplyBytes fails: the scripts' replies are small.

#include "service/dav/connection_watch.h"
#include "service/dav/dav_request.h"
#include "service/dav/proxy_detect.h"

#include <ne_request.h>
#include <ne_session.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace service {

// Splits a URL without decoding or escaping. Each output is optional. Parts of
// 256 characters or more (1024 for the path) make it fail, as does a URL
// without a scheme or a host. The path excludes the extra information (the
// part from "?" or "#"), which goes to extraInfo. A failure sets no output.
bool CrackUrl(const std::string& url, std::string* scheme, std::string* host, std::string* user,
              std::string* password, std::string* path, std::string* extraInfo);

class FormPostClient {
public:
    static constexpr std::size_t kChunkSize = 1024;
    static constexpr const char* kUserAgent = "VALTO CONTENTS FOLVANE";
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";
    static constexpr std::size_t kMaxReplyBytes = 4u * 1024u * 1024u;

    FormPostClient();
    virtual ~FormPostClient();
    FormPostClient(const FormPostClient&) = delete;
    FormPostClient& operator=(const FormPostClient&) = delete;

    // The proxy every request goes through when enabled is non-zero.
    void SetProxy(const ProxySettings& value) { proxy = value; }
    // The school server ("host[:port]", or a URL of it) whose challenges get
    // the login; without one, no server gets it.
    void SetServer(std::string_view hostPort) { login.SetServer(hostPort); }
    // The base time of a request before its reply arrives (RequestDeadline).
    void SetRequestAllowance(std::chrono::milliseconds base) { allowance = base; }

    // True when the request was sent and the reply read (appended to reply).
    // A reply that the server refuses to authenticate counts as failed.
    bool Post(const std::string& url, const std::string& body, std::string& reply,
              const std::string& userName, const std::string& password);

    bool Open(const std::string& url, const std::string& body, const std::string& userName,
              const std::string& password);
    // At most size bytes of the reply; 0 at its end, on an error or when no
    // request is open.
    std::size_t ReadChunk(char* buffer, std::size_t size);
    // Ends the request and the connection.
    void Close();
    // Called before the request and after every chunk read: a client on a
    // window's thread serves its events there.
    void SetIdleHook(std::function<void()> hook) { idle = std::move(hook); }

private:
    static int ProvideCredentials(void* userdata, const char* realm, int attempt, char* user,
                                  char* password);

    struct SessionDeleter {
        void operator()(ne_session* s) const { ne_session_destroy(s); }
    };
    struct RequestDeleter {
        void operator()(ne_request* r) const { ne_request_destroy(r); }
    };

    ProxySettings proxy;
    ServerLogin login;
    std::chrono::milliseconds allowance = RequestDeadline::kBaseAllowance;
    std::function<void()> idle;
    std::optional<RequestDeadline> deadline;
    std::unique_ptr<ConnectionWatch> watch;
    std::size_t replyBytes = 0;
    std::string requestBody; // neon reads the body from here while sending
    std::unique_ptr<ne_session, SessionDeleter> session;
    std::unique_ptr<ne_request, RequestDeleter> request;
    bool responseOpen = false; // begun and not yet ended
    bool failed = false;
};

} // namespace service
