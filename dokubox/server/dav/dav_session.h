#pragma once
// The folder client's WebDAV layer over neon. Every operation opens a library
// session of its own for the URL's server, through the detected proxy and
// with the user's credentials, sends one request (once more when it failed
// and a proxy is in use) and returns a DavStatus:
//   0 success, 1 not found, -1 other failure, -2 a URL without host or path,
//   -5 authentication refused, -6 insufficient storage, -7 locked.
// The status comes from the HTTP status of the reply (or of the first failed
// member of a 207 reply); a request that failed never gives 0.
//
// URLs are code page 932, unescaped, with scheme, host and path. Times of a
// DavEntry carry the server's nine-hour shift (+32400 s).
//
// Not re-entrant: one operation at a time per session.

#include "dokubox/server/dav/dav_entry.h"
#include "dokubox/server/dav/dav_url.h"
#include "dokubox/server/dav/proxy_detect.h"

#include <ne_request.h>
#include <ne_session.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace dokubox {

class CDebugLog;

struct UserCredentials {
    std::string userName;
    std::string password;
};

struct NeSessionDeleter {
    void operator()(ne_session* session) const;
};
using NeSessionPtr = std::unique_ptr<ne_session, NeSessionDeleter>;

// Outcome of one dispatched request.
struct DavReply {
    int neonResult = 0; // NE_OK, NE_ERROR, NE_AUTH, NE_CONNECT, ...
    int httpStatus = 0; // of the reply, or of the first failed member of a 207 reply
    std::string errorText;
};

class CDavSession {
public:
    // The largest reply body a request reads; a longer one fails the request.
    static constexpr std::size_t kMaxReplyBytes = 64u * 1024u * 1024u;

    explicit CDavSession(CDebugLog* log);
    virtual ~CDavSession();
    CDavSession(const CDavSession&) = delete;
    CDavSession& operator=(const CDavSession&) = delete;

    // Starts the socket layer, records the school server ("host[:port]", the
    // server URL without scheme) whose challenges get the credentials, and
    // detects the proxy. False when the socket layer cannot be started.
    bool Init(std::string_view serverHost);
    // The server whose authentication challenges are answered; Init sets it.
    void SetServerHost(std::string_view serverHost);

    void SetCredentials(std::string userName, std::string password);
    const UserCredentials& Credentials() const { return credentials; }
    void SetProxy(const ProxySettings& settings) { proxy = settings; }
    const ProxySettings& Proxy() const { return proxy; }

    // PROPFIND depth 1 of a folder URL ending with "/": its members, sorted,
    // the folder itself left out. 1 (empty list) when the folder is missing.
    int ListFolder(const std::string& folderUrl, DavEntryList& list);
    // PROPFIND depth 0. 0 and the entry, 1 (entry untouched), or negative.
    int StatPath(const std::string& url, DavEntry& entry);
    // Looks the URL up in its parent's listing, names compared by the locale
    // collation ignoring case. A folder URL ending with "/" finds its folder.
    int FindInParentListing(const std::string& url, DavEntry& entry);
    // Downloads into the local file (UTF-8 path) and sets its modification
    // time to the server's. 0, 1 (missing, local file or GET failed), or the
    // negative status of the look-up.
    int GetFile(const std::string& localPath, const std::string& url);
    // COPY (copy non-zero, depth infinity) or MOVE of a resource, both with
    // overwrite. The destination is addressed on the source's server.
    int CopyOrMove(const std::string& source, const std::string& destination, int copy);
    // Sets ("1") or removes the "template" property in the namespace "QIMB:".
    int SetTemplateProperty(const std::string& url, int on);
    // Sets the "auther" property to the Base64 of the text; removes it when empty.
    int SetAuthorProperty(const std::string& url, std::string_view author);

    // Per-request steps, for the other requests of the client (MKCOL,
    // DELETE, PUT): parse, open, escape, dispatch, map.
    static bool ParseUrl(const std::string& url, DavUrl& parsed);
    static std::optional<std::string> EscapePath(std::string_view cp932Path);
    NeSessionPtr OpenRequestSession(const DavUrl& url);
    static void CloseRequestSession(NeSessionPtr session) { session.reset(); }
    // Dispatches the request (not destroyed here), reading a 207 body for its
    // member statuses, bounded by kMaxReplyBytes.
    static DavReply Dispatch(ne_session* session, ne_request* request);
    static int MapRequestError(const DavReply& reply);

    // One whole request of `method` on the URL: trace entry `trace` (may be
    // empty), then parse (-2), open, escape, `prepare` (may be empty; called
    // for every attempt), dispatch, on failure an error entry with `tag` and
    // the library's error text, and one repetition when a proxy is in use.
    using RequestPreparer = std::function<bool(ne_request*)>;
    int SendRequest(const std::string& url, const char* method, const std::string& trace,
                    const char* tag, const RequestPreparer& prepare = {});

    // Names and author texts of the last PROPFIND that were cut to fit.
    int CutTextCount() const { return cutTexts; }

    CDebugLog* Log() const { return log; }

private:
    struct Propfind;
    int RunPropfind(const std::string& url, int requestDepth, DavEntryList& list);
    int RunAttempts(ne_session* session, const char* method, const std::string& path,
                    const char* tag, const RequestPreparer& prepare);
    void LogError(const char* tag, const std::string& text) const;
    bool IsServerHost(const DavUrl& url) const;
    static int OnServerAuth(void* userdata, const char* realm, int attempt, char* userName,
                            char* password);

    ProxySettings proxy;
    CDebugLog* log = nullptr;
    DavEntryList entries;
    UserCredentials credentials;
    std::string serverHost; // lower case; empty: no challenge is answered
    int serverPort = 0;     // 0: any port of that host
    int cutTexts = 0;
};

} // namespace dokubox
