#pragma once
// The folder client's WebDAV layer. Every operation takes the process's
// library session of the URL's server, kept from the requests before it
// (through the detected proxy and with the user's credentials, answered only
// for the school server), so that only the process's first request meets
// the server's challenge; it sends one request (once more when it failed and
// a proxy is in use) and returns a DavStatus:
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
#include "service/dav/dav_request.h"
#include "service/dav/http_dates.h"
#include "service/dav/session_pool.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dokubox {

class CDebugLog;

class CDavSession {
public:
    // The largest reply body a request reads; a longer one fails the request.
    static constexpr std::size_t kMaxReplyBytes = service::kMaxDavReplyBytes;
    // The most a download of a file whose size the listing did not give
    // may write.
    static constexpr std::uint64_t kMaxUnlistedFileBytes = 4ull << 30;
    // Listed times are the server's instants shifted by its nine hours.
    static constexpr std::uint32_t kTimeShift = service::kListedTimeShift;

    explicit CDavSession(CDebugLog* log);
    virtual ~CDavSession();
    CDavSession(const CDavSession&) = delete;
    CDavSession& operator=(const CDavSession&) = delete;

    // Starts the socket layer, records the school server whose challenges
    // get the credentials, and detects the proxy. False when the socket
    // layer cannot be started.
    bool Init(const service::ServerAddress& server);
    // The server ("[scheme://]host[:port]") whose authentication challenges
    // are answered; Init sets it.
    void SetServerHost(std::string_view serverHost) { login.SetServer(serverHost); }
    // Whether the URL parses and names that server: the only one the
    // client's login and its changes may go to.
    bool IsSchoolServerUrl(const std::string& url) const;

    void SetCredentials(std::string userName, std::string password) {
        login.SetCredentials(std::move(userName), std::move(password));
    }
    const service::Credentials& Credentials() const { return login.Get(); }
    void SetProxy(const service::ProxySettings& settings) { proxy = settings; }
    const service::ProxySettings& Proxy() const { return proxy; }

    // PROPFIND depth 1 of a folder URL ending with "/": its members, sorted,
    // the folder itself left out. 1 (empty list) when the folder is missing.
    int ListFolder(const std::string& folderUrl, DavEntryList& list);
    // PROPFIND depth 0. 0 and the entry, 1 (entry untouched), or negative.
    int StatPath(const std::string& url, DavEntry& entry);
    // Looks the URL's name up in its parent's listing: an entry of exactly
    // that name first, else one equal to it but for ASCII case, whatever the
    // server's own case rules; never one that only the collation takes for
    // it. An entry named exactly `except` is passed over, so an item can
    // ask whether a new name of its own clashes with another entry. A folder
    // URL ending with "/" finds its folder.
    int FindInParentListing(const std::string& url, DavEntry& entry, std::string_view except = {});
    // The same look-up of a name in a listing already read; null when none.
    static const DavEntry* FindInListing(const DavEntryList& listing, std::string_view name,
                                         std::string_view except = {});
    // Downloads into the local file (UTF-8 path) and sets its modification
    // time to the server's. 0, 1 (missing, local file or GET failed), or the
    // negative status of the look-up. The file is replaced only by a whole
    // download of at most the size its entry gives (kMaxUnlistedFileBytes
    // when the entry gives none): a server that sends more fails it. A
    // program killed during a download leaves its temporary file to the
    // next start (platform::removeAbandonedTemporaries).
    // With `received`, told the bytes of the body that arrived, block by
    // block on the calling thread, and the size its entry gives (0 when it
    // gives none).
    using ReceivedBytes = std::function<void(std::uint64_t received, std::uint64_t size)>;
    int GetFile(const std::string& localPath, const std::string& url,
                const ReceivedBytes& received = {});
    // The same for a file whose entry a listing already gave: no look-up.
    int GetFile(const std::string& localPath, const std::string& url, const DavEntry& known,
                const ReceivedBytes& received = {});
    // PUT of the local file (UTF-8 path), read as the request goes out, so a
    // file of any size needs no buffer of its size. 0, 1 (404), -3 when the
    // local file cannot be read, or a failure; the time allowed grows with
    // the file's size.
    int PutFile(const std::string& localPath, const std::string& url);
    // COPY (copy non-zero, depth infinity) or MOVE of a resource, both with
    // overwrite. The destination is addressed on the source's server.
    int CopyOrMove(const std::string& source, const std::string& destination, int copy);
    // Sets ("1") or removes the "template" property in the namespace "QIMB:".
    int SetTemplateProperty(const std::string& url, int on);
    // Sets the "auther" property to the Base64 of the text; removes it when empty.
    int SetAuthorProperty(const std::string& url, std::string_view author);

    // Per-request steps, for the other requests of the client.
    static bool ParseUrl(const std::string& url, service::DavUrl& parsed);
    static std::optional<std::string> EscapePath(std::string_view cp932Path);

    // One whole request of `method` on the URL: trace entry `trace` (may be
    // empty), then parse (-2), open, escape, `prepare` (may be empty; called
    // for every attempt), dispatch, on failure an error entry with `tag` and
    // the library's error text, and one repetition when a proxy is in use.
    using RequestPreparer = std::function<bool(ne_request*)>;
    // maxBodyBytes bounds a reply body that is no 207 reply.
    int SendRequest(const std::string& url, const char* method, const std::string& trace,
                    const char* tag, const RequestPreparer& prepare = {},
                    std::uint64_t maxBodyBytes = service::kMaxDavReplyBytes);
    // The same on a URL parsed already.
    int SendRequest(const service::DavUrl& url, const char* method, const std::string& trace,
                    const char* tag, const RequestPreparer& prepare = {},
                    std::uint64_t maxBodyBytes = service::kMaxDavReplyBytes);

    // The base time a request may take before its reply has started to
    // arrive; every byte that arrives adds to it (service::RequestDeadline).
    void SetRequestAllowance(std::chrono::milliseconds base) { allowance = base; }

    // While it lives, the session's requests end at once, the one in flight
    // too, when the flag is set (from any thread: a job's stop request).
    class CancelScope {
    public:
        CancelScope(CDavSession& session, const std::atomic<bool>* flag)
            : session(session), previous(session.cancel) {
            session.cancel = flag;
        }
        ~CancelScope() { session.cancel = previous; }
        CancelScope(const CancelScope&) = delete;
        CancelScope& operator=(const CancelScope&) = delete;

    private:
        CDavSession& session;
        const std::atomic<bool>* previous;
    };

    // Names and author texts of the last PROPFIND that were cut to fit.
    int CutTextCount() const { return cutTexts; }
    // Members of the last PROPFIND left out because code page 932 cannot
    // hold their names.
    int UnshowableCount() const { return unshowable; }

    CDebugLog* Log() const { return log; }

private:
    class Propfind;
    struct ListedMember;
    int RunPropfind(const std::string& url, int requestDepth, DavEntryList& list);
    // The opening steps of every request on its parsed URL: the path
    // escaped and the server's session taken. None when a step fails: the
    // request's status is then kDavBadUrl.
    struct OpenedRequest {
        std::string escapedPath;
        service::SessionPool::Lease session;
    };
    std::optional<OpenedRequest> OpenRequest(const service::DavUrl& url);
    int Attempts() const { return proxy.enabled != 0 ? 2 : 1; }
    // Runs the attempt once, or twice when it failed and a proxy is in use,
    // logging each failure under `tag`; an attempt without a reply (its
    // request could not be prepared) fails at once.
    using Attempt = std::function<std::optional<service::DavReply>()>;
    int Retry(const char* tag, const Attempt& attempt);
    static int MapRequestError(const service::DavReply& reply);
    void LogError(const char* tag, const std::string& text) const;

    // The process's sessions (service::SessionPool::Shared()) are taken
    // for the server, the proxy and the login.
    service::ProxySettings proxy;
    service::ServerLogin login;
    CDebugLog* log = nullptr;
    DavEntryList entries;
    // The members of the PROPFIND at hand; kept for the next one.
    std::vector<ListedMember> listedMembers;
    int cutTexts = 0;
    int unshowable = 0;
    std::chrono::milliseconds allowance = service::RequestDeadline::kBaseAllowance;
    const std::atomic<bool>* cancel = nullptr;
};

} // namespace dokubox
