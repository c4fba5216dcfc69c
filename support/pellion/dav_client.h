#pragma once
// The self-test's WebDAV client: each request on the process's library
// session of its server and login (service::SessionPool::Shared()), through
// the proxy the test detected, with the test's login answered only for the
// server under test. Every failure becomes a small result code; the
// library's text of a failed request goes to the run's last error.
//
// URLs are code page 932, as the test holds them; local files are UTF-8
// paths.

#include "service/dav/dav_request.h"
#include "service/dav/session_pool.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace support::pellion {

// Result codes of the requests.
inline constexpr int kDavDone = 0;
inline constexpr int kDavNoItem = 1; // Stat: no usable item; Get: not transferred
inline constexpr int kDavFailed = -1;
inline constexpr int kDavBadUrl = -2;
inline constexpr int kDavNoLocalFile = -3;
inline constexpr int kDavAuthRefused = -5;
inline constexpr int kDavInsufficientStorage = -6;

// One member of a PROPFIND reply. Its times are seconds since 1970 plus
// 32400 (the server's nine hours); a server that gives no creation date
// gives the last change's as its creation time (service::ReadListedTimes).
struct DavListItem {
    std::uint32_t creationTime = 0;
    std::uint32_t modifiedTime = 0;
    int collection = 0;
    int size = 0;
    char name[260] = {}; // code page 932
};

// What one run of the test shares with its client: the login and the server
// it goes to, the proxy, and the library's text of the last failed request
// (code page 932; a successful request leaves it as it was).
struct DavRunState {
    service::ServerLogin login;
    service::ProxySettings proxy;
    std::string lastDavError;
};

class CDavClient {
public:
    explicit CDavClient(DavRunState& run) : run(run) {}
    virtual ~CDavClient() = default;
    CDavClient(const CDavClient&) = delete;
    CDavClient& operator=(const CDavClient&) = delete;

    // MKCOL of the collection's address (the URL with a trailing '/').
    int MakeCollection(const std::string& url);
    // PUT of the local file's bytes; kDavNoLocalFile when it cannot be opened.
    int Put(const std::string& localFile, const std::string& url);
    // PROPFIND at depth 0: kDavDone with the item, kDavNoItem when the reply
    // held no usable item (none with a resource type), or a negative code.
    int Stat(const std::string& url, DavListItem& item);
    // GET into the local file (created or emptied) after a Stat: kDavDone,
    // kDavNoItem when the transfer failed or the file cannot be opened, or a
    // negative code of the Stat.
    int Get(const std::string& localFile, const std::string& url);
    // COPY (overwriting, infinite depth) or MOVE (overwriting), the
    // destination on the source's server.
    int CopyOrMove(const std::string& source, const std::string& destination, bool copy);
    int Delete(const std::string& url);

    // The code of a finished request: kDavDone for a 2xx reply, the codes of
    // refused logins and full stores, kDavFailed for every other failure (a
    // 404 included: nothing was made or moved).
    static int MapStatus(const service::DavReply& reply);

private:
    using Preparer = std::function<bool(ne_session*, ne_request*, const service::DavUrl&)>;

    static std::optional<service::DavUrl> ParseUrl(const std::string& url);
    service::SessionPool::Lease OpenSession(const service::DavUrl& url) const;
    // One request for the URL's path; the code of its reply.
    int Send(const std::string& url, const char* method, const Preparer& prepare = {});
    int Send(const service::DavUrl& url, const char* method, const Preparer& prepare = {});
    int Finish(const service::DavReply& reply);
    int List(const std::string& url, int depth);
    int Propfind(const service::DavUrl& url, int depth);
    void OnPropfindResult(const ne_uri& uri, const service::PropfindReader::Values& values);

    DavRunState& run;
    std::vector<DavListItem> items;
    std::size_t readPosition = 0;
};

} // namespace support::pellion
