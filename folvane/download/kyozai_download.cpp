#include "folvane/download/kyozai_download.h"

#include "folvane/document/attachment_tables.h"
#include "folvane/document/kyozai_data.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "service/dav/dav_request.h"

#include <set>

namespace folvane {

namespace {

// The largest file of a material that is fetched.
constexpr std::size_t kMaxFileBytes = 32u * 1024u * 1024u;

// The body of a GET of path (code page 932, unescaped) on the server; false
// unless it answered 200 with a body within the limit.
bool fetch(const service::DavUrl& server, const service::ServerLogin& login,
           const std::string& path, std::string& body) {
    const std::optional<std::string> escaped = service::EscapeDavPath(path);
    if (!escaped) {
        return false;
    }
    const service::NeSessionPtr session =
        service::OpenDavSession(server, service::ProxySettings{}, &login);
    const service::NeRequestPtr request(ne_request_create(session.get(), "GET", escaped->c_str()));
    body.clear();
    for (;;) {
        if (ne_begin_request(request.get()) != NE_OK) {
            return false;
        }
        bool tooLong = false;
        char block[8192];
        ssize_t n = 0;
        while ((n = ne_read_response_block(request.get(), block, sizeof block)) > 0) {
            if (body.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
                tooLong = true;
                break;
            }
            body.append(block, static_cast<std::size_t>(n));
        }
        if (tooLong || n < 0) {
            return false;
        }
        const int ended = ne_end_request(request.get());
        if (ended == NE_RETRY) {
            body.clear();
            continue; // the authentication challenge was answered
        }
        return ended == NE_OK && ne_get_status(request.get())->code == 200;
    }
}

// The file name of a path as the material's files are stored: a base name,
// or "" for a name that could leave the folder.
std::string storedName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return LocalNameFromStored(base);
}

} // namespace

KyozaiDownloadResult KyozaiDownload(const KyozaiServer& server, std::u16string_view number,
                                    const std::string& workFolder) {
    const std::string folder = KyozaiData::MaterialFolder(number, workFolder);
    if (number.size() != 8 || folder.empty()) {
        return KyozaiDownloadResult::BadNumber;
    }
    const std::string id = platform::utf16ToCp932(number);
    std::string root = server.serverUrl;
    while (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    const std::optional<service::DavUrl> url = service::ParseDavUrl(
        root + "/sw/kyozai/" + platform::utf16ToCp932(number.substr(0, 2)) + "/" + id + "/");
    if (!url || (url->scheme != "http" && url->scheme != "https") ||
        url->path.find("/sw/kyozai/") != 0) {
        return KyozaiDownloadResult::BadServer;
    }
    const std::string& base = url->path;
    service::ServerLogin login;
    login.SetServer(url->host + ":" + std::to_string(url->port));
    login.SetCredentials(server.loginId, server.password);

    std::string html;
    if (!platform::makeDirs(folder) || !fetch(*url, login, base + "exec.html", html) ||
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
            // Only a base name is asked for: a path of the material's could
            // otherwise reach beyond its server folder. A failure ends this
            // marker's search (a choice given as text names no file).
            const std::string cp932Name = path.substr(path.find_last_of("/\\") + 1);
            if (name.empty() || stored.size() >= static_cast<std::size_t>(kMaxMaterialFiles) ||
                !fetch(*url, login, base + cp932Name, bytes) ||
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
