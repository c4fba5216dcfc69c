// The single-resource operations of the WebDAV session: stat, look-up in the
// parent listing, download, copy and move, and the client's dead properties.

#include "dokubox/server/dav/dav_session.h"
#include "platform/file_replace.h"

#include "dokubox/server/util/debug_log.h"
#include "platform/text.h"
#include "service/dav/client_properties.h"
#include "service/dav/file_body.h"
#include "service/dav/http_session.h"
#include "service/text/path_util.h"

#include <ne_basic.h>
#include <ne_string.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dokubox {
namespace {

// The bytes a download of the entry may bring: its listed size, or the
// ceiling when the listing gave none.
std::uint64_t ListedBytes(const DavEntry& entry) {
    return entry.size > 0 ? static_cast<std::uint64_t>(entry.size)
                          : CDavSession::kMaxUnlistedFileBytes;
}

// A download's body as it arrives: written to the file, its bytes counted
// and told.
struct BodyToFile {
    int fd;
    std::uint64_t received;
    std::uint64_t size;
    const CDavSession::ReceivedBytes* tell;

    static int Write(void* userdata, const char* block, std::size_t len) {
        auto& body = *static_cast<BodyToFile*>(userdata);
        const int failed = service::WriteReplyBlockToFd(&body.fd, block, len);
        if (failed == 0 && len > 0 && body.tell != nullptr) {
            body.received += len;
            (*body.tell)(body.received, body.size);
        }
        return failed;
    }
};

} // namespace

int CDavSession::StatPath(const std::string& url, DavEntry& entry) {
    const int status = RunPropfind(url, 0, entries);
    if (status < 0) {
        return status;
    }
    if (status != kDavOk || entries.empty()) {
        return kDavNotFound;
    }
    entry = entries.front();
    return kDavOk;
}

int CDavSession::FindInParentListing(const std::string& url, DavEntry& entry,
                                     std::string_view except) {
    std::string parent;
    std::string last;
    service::SplitLocalPath(url, parent, last);
    if (last.empty()) {
        service::SplitLocalPath(service::StripTrailingSlash(url), parent, last);
    }
    DavEntryList listing;
    const int status = ListFolder(parent, listing);
    if (status < 0) {
        return status;
    }
    const DavEntry* found = FindInListing(listing, last, except);
    if (found == nullptr) {
        return kDavNotFound;
    }
    entry = *found;
    return kDavOk;
}

const DavEntry* CDavSession::FindInListing(const DavEntryList& listing, std::string_view last,
                                           std::string_view except) {
    const auto others = [&](auto&& matches) -> const DavEntry* {
        for (const DavEntry& candidate : listing) {
            const std::string_view name = candidate.name;
            if ((except.empty() || name != except) && matches(name)) {
                return &candidate;
            }
        }
        return nullptr;
    };
    // The exact name first, then one the same but for ASCII case. Names that
    // only collate equal ("がっこう" and "かっこう", "a b" and "ab") are
    // different files on the server: taking one for the other replaced it.
    const DavEntry* found = others([&](std::string_view name) { return name == last; });
    if (found == nullptr) {
        found = others([&](std::string_view name) {
            return platform::equalsIgnoringAsciiCaseCp932(name, last);
        });
    }
    return found;
}

int CDavSession::GetFile(const std::string& localPath, const std::string& url,
                         const ReceivedBytes& received) {
    DavEntry found;
    const int stat = StatPath(url, found);
    if (stat != kDavOk) {
        return stat;
    }
    return GetFile(localPath, url, found, received);
}

int CDavSession::GetFile(const std::string& localPath, const std::string& url,
                         const DavEntry& found, const ReceivedBytes& received) {
    if (log != nullptr) {
        log->Trace("dav get [%s] to [%s]", platform::utf8ToCp932(localPath).c_str(), url.c_str());
    }
    // The download goes to a file beside the target that replaces it only
    // when the whole body arrived: a failed GET leaves the old file whole.
    platform::ReplaceOptions options;
    options.newFileMode = 0644;
    options.noteTemporary = true;
    platform::FileReplacement file(localPath, options);
    if (file.error()) {
        return kDavNotFound;
    }
    BodyToFile body{file.fd(), 0, found.size > 0 ? static_cast<std::uint64_t>(found.size) : 0,
                    received ? &received : nullptr};
    const auto prepare = [&body](ne_request* request) {
        if (::ftruncate(body.fd, 0) != 0 || ::lseek(body.fd, 0, SEEK_SET) != 0) {
            return false;
        }
        body.received = 0;
        ne_add_response_body_reader(request, ne_accept_2xx, &BodyToFile::Write, &body);
        return true;
    };
    // A failed download is "not downloaded" whatever the server said (the
    // URL parsed for the stat above).
    if (SendRequest(url, "GET", {}, "[dav get]", prepare, ListedBytes(found)) != kDavOk) {
        return kDavNotFound;
    }
    // The instant the server gave, as the file's access and modification
    // time; the creation time cannot be set here.
    const std::int64_t modified = static_cast<std::int64_t>(found.modifiedTime) - kTimeShift;
    const timespec times[2] = {{static_cast<time_t>(modified), 0},
                               {static_cast<time_t>(modified), 0}};
    if (file.commit()) {
        return kDavNotFound;
    }
    ::utimensat(AT_FDCWD, localPath.c_str(), times, 0);
    return kDavOk;
}

int CDavSession::PutFile(const std::string& localPath, const std::string& url) {
    if (log != nullptr) {
        log->Trace("dav put [%s] to [%s]", url.c_str(), platform::utf8ToCp932(localPath).c_str());
    }
    const int fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return kDavLocalUnreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kDavLocalUnreadable;
    }
    service::FileRequestBody body(fd, static_cast<std::int64_t>(info.st_size));
    // The server may refuse the file with a challenge before its body goes
    // out: until the session sends the login from the start, the request
    // waits for "100 Continue", and the body is sent once, when it is
    // taken. Not otherwise, for the library waits for the interim reply to
    // its read time-out and some servers never send one (PHP's own, that
    // sabre/dav may run under; HTTP/1.0 servers); nor through a proxy,
    // which need not pass it on.
    const bool noProxy = proxy.enabled == 0;
    const auto prepare = [&body, noProxy](ne_request* request) {
        body.Attach(request);
        const bool expectContinue =
            noProxy && !service::SessionLogsInAhead(ne_get_session(request));
        ne_set_request_flag(request, NE_REQFLAG_EXPECT100, expectContinue ? 1 : 0);
        return true;
    };
    // The body goes out before the reply can come: its time is added at the
    // rate every reply is allowed.
    const std::chrono::milliseconds saved = allowance;
    allowance += std::chrono::milliseconds(static_cast<std::int64_t>(info.st_size) * 1000 /
                                           service::RequestDeadline::kBytesPerSecond);
    const int status = SendRequest(url, "PUT", {}, "[dav put]", prepare);
    allowance = saved;
    ::close(fd);
    return status;
}

int CDavSession::CopyOrMove(const std::string& source, const std::string& destination, int copy) {
    if (log != nullptr) {
        log->Trace("dav copy %d [%s] to [%s]", copy, source.c_str(), destination.c_str());
    }
    service::DavUrl from;
    service::DavUrl to;
    if (!ParseUrl(source, from) || !ParseUrl(destination, to)) {
        return kDavBadUrl;
    }
    const auto toPath = EscapePath(to.path);
    if (!toPath) {
        return kDavBadUrl;
    }
    // The destination is addressed by its path on the source's server.
    const std::string target = service::OriginOf(from) + *toPath;
    const auto prepare = [&](ne_request* request) {
        ne_add_request_header(request, "Destination", target.c_str());
        ne_add_request_header(request, "Overwrite", "T");
        if (copy != 0) {
            ne_add_depth_header(request, NE_DEPTH_INFINITE);
        }
        return true;
    };
    return SendRequest(from, copy != 0 ? "COPY" : "MOVE", {},
                       copy != 0 ? "[dav copy]" : "[dav move]", prepare);
}

int CDavSession::SetTemplateProperty(const std::string& url, int on) {
    if (log != nullptr) {
        log->Trace("dav proppatch reaonly %d", on);
    }
    const std::string body = service::TemplatePropertyUpdate(on != 0);
    const auto prepare = [&body](ne_request* request) {
        ne_set_request_body_buffer(request, body.data(), body.size());
        ne_add_request_header(request, "Content-Type", "application/xml");
        return true;
    };
    return SendRequest(url, "PROPPATCH", {}, "[dav proppatch]", prepare);
}

int CDavSession::SetAuthorProperty(const std::string& url, std::string_view author) {
    const std::string body = service::AuthorPropertyUpdate(author);
    const auto prepare = [&body](ne_request* request) {
        ne_set_request_body_buffer(request, body.data(), body.size());
        ne_add_request_header(request, "Content-Type", "application/xml");
        return true;
    };
    return SendRequest(url, "PROPPATCH", {}, "[dav proppatch]", prepare);
}

} // namespace dokubox
