#include "folvane/download/kyozai_download.h"

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/kyozai_data.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "service/dav/http_exchange.h"
#include "service/dav/proxy_detect.h"
#include "service/dav/session_pool.h"
#include "service/text/path_util.h"

#include <set>

namespace folvane {

namespace {

// The largest file of a material that is fetched.
constexpr std::size_t kMaxFileBytes = 32u * 1024u * 1024u;

// A material number: exactly eight ASCII letters and digits, so that it is
// one plain folder name on the server and in the work folder.
bool isMaterialNumber(std::u16string_view number) {
    if (number.size() != 8) {
        return false;
    }
    for (const char16_t c : number) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            return false;
        }
    }
    return true;
}

// The requests of one material: its server, login and proxy, and one
// deadline for the whole material, widened by every byte that arrived. They
// go on the process's session of the server and login.
class MaterialFetch {
public:
    MaterialFetch(const service::DavUrl& server, const KyozaiServer& account)
        : server_(server), deadline_(account.allowance) {
        login_.SetServer(server);
        login_.SetCredentials(account.loginId, account.password);
        options_.login = &login_;
        service::DetectProxy(server.host, options_.proxy, nullptr);
    }
    ~MaterialFetch() { login_.ForgetCredentials(); }
    MaterialFetch(const MaterialFetch&) = delete;
    MaterialFetch& operator=(const MaterialFetch&) = delete;

    // The body of a GET of path (code page 932, unescaped) on the server;
    // false unless it answered 200 with a whole body within the limit, in
    // the material's time.
    bool get(const std::string& path, std::string& body) {
        body.clear();
        const std::optional<std::string> escaped = service::EscapeDavPath(path);
        const service::SessionPool::Lease session =
            service::SessionPool::Shared().Take(server_, options_);
        if (!escaped || !session) {
            return false;
        }
        service::HttpExchange::Request request;
        request.target = *escaped;
        service::RequestBounds bounds{deadline_.Widened(arrived_)};
        bounds.maxBodyBytes = kMaxFileBytes;
        service::HttpExchange exchange(session.get(), request, bounds);
        const bool fetched = exchange.Begin() && exchange.Status() == 200 &&
                             exchange.ReadBody([&body](const char* block, std::size_t length) {
                                 body.append(block, length);
                                 return true;
                             });
        arrived_ += static_cast<std::size_t>(exchange.BodyBytes());
        return fetched;
    }

private:
    const service::DavUrl& server_;
    service::ServerLogin login_;
    service::SessionOptions options_;
    const service::RequestDeadline deadline_;
    std::size_t arrived_ = 0;
};

// The file name of a path as the material's files are stored: a base name,
// or "" for a name that could leave the folder.
std::string storedName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return LocalNameFromStored(base);
}

// Where a file the material names is asked for, below the material's server
// folder: the path itself when it stays there (plain names separated by
// "/"), else only its base name, since a path of the material's could
// otherwise reach beyond the folder.
std::string serverPath(const std::string& path) {
    bool plain = !path.empty() && path.front() != '/';
    for (std::size_t at = 0; plain && at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        plain = service::IsSafePathElement(std::string_view(path).substr(at, slash - at));
        at = slash + 1;
    }
    return plain ? path : path.substr(path.find_last_of("/\\") + 1);
}

} // namespace

KyozaiDownloadResult KyozaiDownload(const KyozaiServer& server, std::u16string_view number,
                                    const std::string& workFolder) {
    const std::string folder = KyozaiData::MaterialFolder(number, workFolder);
    if (!isMaterialNumber(number) || folder.empty()) {
        return KyozaiDownloadResult::BadNumber;
    }
    const std::string id = platform::utf16ToCp932(number);
    const std::optional<service::DavUrl> url = server.address.UrlBelow(
        {"sw", "kyozai", platform::utf16ToCp932(number.substr(0, 2)), id}, true);
    if (!url || (url->scheme != "http" && url->scheme != "https")) {
        return KyozaiDownloadResult::BadServer;
    }
    const std::string& base = url->path;
    MaterialFetch fetch(*url, server);

    std::string html;
    if (!platform::makeDirs(folder) || !fetch.get(base + "exec.html", html) ||
        platform::replaceFile(folder + "/exec.html", html)) {
        return KyozaiDownloadResult::ExecHtmlFailed;
    }
    // Every marker's quoted value names a file of the same server folder.
    std::set<std::string> stored{"exec.html"};
    bool allFetched = true;
    for (const std::string_view marker : {"aCHOICE", "CImg", "QImg", "HImg", "EImg"}) {
        for (std::size_t at = html.find(marker); at != std::string::npos;
             at = html.find(marker, at + marker.size())) {
            const std::size_t open = html.find('"', at + marker.size());
            const std::size_t close =
                open == std::string::npos ? std::string::npos : html.find('"', open + 1);
            if (close == std::string::npos) {
                break;
            }
            const std::string path = html.substr(open + 1, close - open - 1);
            const std::string name = storedName(path);
            if (path.empty() || stored.count(name) != 0) {
                continue; // a text choice, or fetched already
            }
            std::string bytes;
            // A failure ends this marker's search (a choice given as text
            // names no file).
            if (name.empty() || stored.size() >= static_cast<std::size_t>(kMaxMaterialFiles) ||
                !fetch.get(base + serverPath(path), bytes) ||
                platform::replaceFile(folder + "/" + name, bytes)) {
                allFetched = false;
                break;
            }
            stored.insert(name);
        }
    }
    return allFetched ? KyozaiDownloadResult::Done : KyozaiDownloadResult::SomeFilesFailed;
}

} // namespace folvane
