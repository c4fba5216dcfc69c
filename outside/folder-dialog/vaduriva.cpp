// Stand-in of the folder-dialog library "VADuriva": each export is one
// WebDAV request to the school server through service/dav, the login
// answered only for that server, on the session of the process that loaded
// it (service::SessionPool::Shared()). A location on another server is
// refused.
// The author and template marks are the service's own properties, the ones
// the folder client lists.

#include "platform/ascii.h"
#include "platform/file_replace.h"
#include "service/dav/client_properties.h"
#include "service/dav/dav_request.h"
#include "service/dav/folder_dialog_library.h"
#include "service/dav/session_pool.h"

#include <ne_request.h>

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Offers C entry points that fetch, store and mark one file on a WebDAV server, answering 1 for
// success and 0 for failure. Each call stands alone: Resolve turns the four text arguments into a
// Target, the Target leases a session, one request goes out, and the lease ends with the call.
// Downloads, uploads and property changes share Send, which judges them by the status of the
// reply, while DXgetTemplate dispatches its own PROPFIND and picks the value out of the answer.
// Arguments are checked before a session is leased, so a refused one costs no request.
#define VADURIVA_EXPORT __attribute__((visibility("default")))

namespace outside::vaduriva {
namespace {

// Resolve fills both halves, and it binds the login to the server of serverUrl, not to the
// location as the caller spelled it.
struct Target {
    service::DavUrl url;
    service::ServerLogin login;

    // The options carry the address of this Target's own login, so the Target has to outlive the
    // lease. Send gets it by reference from its caller and DXgetTemplate declares it before the
    // lease, which keeps that order.
    service::SessionPool::Lease Session() const {
        service::SessionOptions options;
        options.login = &login;
        return service::SessionPool::Shared().Take(url, options);
    }
};

bool SameServer(const service::DavUrl& a, const service::DavUrl& b) {
    return a.scheme == b.scheme && a.port == b.port &&
           platform::equalsIgnoringAsciiCase(a.host, b.host);
}

// The server file: a path on the server of serverUrl, or a URL of that
// server; nothing when an argument is missing or the URL names another
// server.
std::optional<Target> Resolve(const char* serverUrl, const char* location, const char* authId,
                              const char* authPass) {
    // An empty id or password passes; of the four, only an empty location is refused here along
    // with the nulls.
    if (serverUrl == nullptr || location == nullptr || authId == nullptr || authPass == nullptr ||
        *location == '\0') {
        return std::nullopt;
    }
    std::string base = serverUrl;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    const auto server = service::ParseDavUrl(base + "/");
    if (!server || (server->scheme != "http" && server->scheme != "https")) {
        return std::nullopt;
    }
    Target target;
    if (*location == '/') {
        target.url = *server;
        target.url.path = location;
    } else if (const auto url = service::ParseDavUrl(location); url && SameServer(*url, *server)) {
        target.url = *url;
    } else {
        return std::nullopt;
    }
    target.login.SetServer(*server);
    target.login.SetCredentials(authId, authPass);
    return target;
}

// One request; true when the server answered 2xx (a 207 without a failed
// member counts).
template <typename Prepare>
bool Send(const Target& target, const char* method, Prepare&& prepare,
          service::RequestDeadline deadline = service::RequestDeadline()) {
    const auto path = service::EscapeDavPath(target.url.path);
    if (!path) {
        return false;
    }
    // The request is declared after the lease and is therefore destroyed before it, as neon needs
    // a session to outlive its requests.
    const service::SessionPool::Lease session = target.Session();
    const service::NeRequestPtr request(ne_request_create(session.get(), method, path->c_str()));
    // The body, headers and readers have to be attached between creating the request and
    // dispatching it, which is what the callback is for.
    prepare(request.get());
    const service::DavReply reply =
        service::DispatchDavRequest(session.get(), request.get(), {deadline});
    // In neon NE_OK tells only that the exchange completed, and a 404 can come with it, so the
    // status is tested as well.
    return reply.neonResult == NE_OK && reply.httpStatus >= 200 && reply.httpStatus < 300;
}

// neon keeps a pointer to the body instead of a copy. The callers pass a temporary string, which
// lasts until SetProperty returns and so past the dispatch inside Send.
bool SetProperty(const Target& target, const std::string& body) {
    return Send(target, "PROPPATCH", [&body](ne_request* request) {
        ne_set_request_body_buffer(request, body.data(), body.size());
        ne_add_request_header(request, "Content-Type", "application/xml");
    });
}

} // namespace
} // namespace outside::vaduriva

using outside::vaduriva::Resolve;

extern "C" VADURIVA_EXPORT int DXdownload(const char* serverUrl, const char* location,
                                          const char* authId, const char* authPass,
                                          const char* localPath) {
    const auto target = Resolve(serverUrl, location, authId, authPass);
    if (!target || localPath == nullptr || *localPath == '\0') {
        return 0;
    }
    // The local file is replaced only by a whole download.
    platform::ReplaceOptions options;
    options.newFileMode = 0600;
    platform::FileReplacement file(localPath, options);
    if (file.error()) {
        return 0;
    }
    int fd = file.fd();
    // With ne_accept_2xx the body of an error reply is not written to the file. The reader gets
    // the address of fd, so fd must stay in scope until Send returns.
    const bool fetched = outside::vaduriva::Send(*target, "GET", [&fd](ne_request* request) {
        ne_add_response_body_reader(request, ne_accept_2xx, &service::WriteReplyBlockToFd, &fd);
    });
    // commit is reached only after a successful fetch; it returns an error that tests false on
    // success, hence the negation.
    return fetched && !file.commit() ? 1 : 0;
}

extern "C" VADURIVA_EXPORT int DXupload(const char* serverUrl, const char* location,
                                        const char* authId, const char* authPass,
                                        const char* localPath) {
    const auto target = Resolve(serverUrl, location, authId, authPass);
    if (!target || localPath == nullptr) {
        return 0;
    }
    const int fd = ::open(localPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat info {};
    // The size comes from the open descriptor, so it belongs to the very file being sent even if
    // the path is renamed meanwhile. A directory can be opened read-only without an error, which
    // is why the type is checked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 0;
    }
    // The body goes out before the reply comes: its time is allowed for.
    const service::RequestDeadline deadline(
        service::RequestDeadline::kBaseAllowance +
        std::chrono::milliseconds(static_cast<std::int64_t>(info.st_size) * 1000 /
                                  service::RequestDeadline::kBytesPerSecond));
    // The deadline grows with the size: a file of ten times kBytesPerSecond bytes adds 10 * 1000 =
    // 10000 ms to kBaseAllowance.
    const bool sent = outside::vaduriva::Send(
        *target, "PUT",
        [fd, &info](ne_request* request) {
            // neon reads from fd during the dispatch, so the descriptor may be closed only once
            // Send has returned.
            ne_set_request_body_fd(request, fd, 0, static_cast<ne_off_t>(info.st_size));
        },
        deadline);
    ::close(fd);
    return sent ? 1 : 0;
}

extern "C" VADURIVA_EXPORT int DXsetAuther(const char* serverUrl, const char* location,
                                           const char* authId, const char* authPass,
                                           const char* userName) {
    const auto target = Resolve(serverUrl, location, authId, authPass);
    if (!target || userName == nullptr) {
        return 0;
    }
    return outside::vaduriva::SetProperty(*target, service::AuthorPropertyUpdate(userName)) ? 1 : 0;
}

extern "C" VADURIVA_EXPORT int DXsetTemplate(const char* serverUrl, const char* location,
                                             const char* authId, const char* authPass,
                                             std::intptr_t templateFlag) {
    const auto target = Resolve(serverUrl, location, authId, authPass);
    if (!target) {
        return 0;
    }
    return outside::vaduriva::SetProperty(*target,
                                          service::TemplatePropertyUpdate(templateFlag != 0))
               ? 1
               : 0;
}

// Asks with depth 0, thus about the file alone. The caller's templateFlag is written only when the
// call returns 1 and keeps its old content otherwise.
extern "C" VADURIVA_EXPORT int DXgetTemplate(const char* serverUrl, const char* location,
                                             const char* authId, const char* authPass,
                                             int* templateFlag) {
    const auto target = Resolve(serverUrl, location, authId, authPass);
    const auto path = target ? service::EscapeDavPath(target->url.path) : std::nullopt;
    if (!path || templateFlag == nullptr) {
        return 0;
    }
    const service::PropertyName names[] = {
        {service::kClientPropertyNamespace, service::kTemplateProperty}};
    int flag = 0;
    int responses = 0;
    const service::SessionPool::Lease session = target->Session();
    const service::DavReply reply = service::DispatchPropfind(
        session.get(), *path, 0, names,
        [&](const ne_uri&, const service::PropfindReader::Values& values) {
            ++responses;
            const char* value = values.Get(0);
            // A missing property and a text other than exactly "1" both read as 0, and the call
            // still succeeds.
            flag = value != nullptr && std::string_view(value) == "1" ? 1 : 0;
        });
    // Exactly one response is required: with none, flag would be just its initial 0, and with
    // several the last one would win.
    if (reply.neonResult != NE_OK || reply.httpStatus != 207 || responses != 1) {
        return 0;
    }
    *templateFlag = flag;
    return 1;
}
