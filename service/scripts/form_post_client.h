#pragma once
// The HTTP POST of the service's server scripts. One client is made for each
// request: it sends one form body to one script URL with the user's login
// name and password (Basic or Digest, as the server asks) and reads the whole
// reply, in chunks of 1024 bytes, into a string. The request goes on the
// process's session of that server and login (SessionPool::Shared()), so
// the server's challenge is met once, not by every request.
//
// The URL's own scheme and port are used: "https" goes over TLS, verified
// against the system's certificate authorities; any other scheme than http
// and https is refused. The request goes through the proxy that proxy
// detection chose, when it chose one. The login goes only to the school
// server named with SetServer, never to another host a URL may name. A
// request is one bounded exchange (service/dav/http_exchange.h): a deadline
// that grows with the reply's bytes, and a reply longer than kMaxReplyBytes
// fails: the scripts' replies are small.

#include "service/dav/http_exchange.h"
#include "service/dav/http_session.h"
#include "service/dav/proxy_detect.h"
#include "service/dav/session_pool.h"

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
    void SetServer(const DavUrl& url) { login.SetServer(url); }
    // The base time of a request before its reply arrives (RequestDeadline).
    void SetRequestAllowance(std::chrono::milliseconds base) { allowance = base; }

    enum class Outcome {
        Replied, // the reply was read whole
        Refused, // the server refused the login (or asked for one it did not get); its page was
                 // read
        Failed,  // no reply, or not a whole one
    };
    // Sends the request and reads the reply, whatever its status, appending
    // it to reply.
    Outcome Exchange(const std::string& url, const std::string& body, std::string& reply,
                     const std::string& userName, const std::string& password);
    // True when the request was sent and the reply read (appended to reply).
    // A reply that the server refuses to authenticate counts as failed.
    bool Post(const std::string& url, const std::string& body, std::string& reply,
              const std::string& userName, const std::string& password);

    // Sends the request; true when a reply came (of any status).
    bool Open(const std::string& url, const std::string& body, const std::string& userName,
              const std::string& password);
    // The status of the reply; 0 when none came.
    int Status() const;
    // At most size bytes of the reply; 0 at its end, on an error or when no
    // request is open.
    std::size_t ReadChunk(char* buffer, std::size_t size);
    // Ends the request and the connection.
    void Close();
    // Called before the request and after every chunk read: a client on a
    // window's thread serves its events there.
    void SetIdleHook(std::function<void()> hook) { idle = std::move(hook); }

private:
    ProxySettings proxy;
    ServerLogin login;
    std::chrono::milliseconds allowance = RequestDeadline::kBaseAllowance;
    std::function<void()> idle;
    std::string requestBody; // the library reads the body from here while sending
    std::optional<SessionPool::Lease> session;
    std::unique_ptr<HttpExchange> exchange;
    bool failed = false;
};

} // namespace service
