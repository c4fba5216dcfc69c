/*
 * Runs the self-test's WebDAV operations on neon sessions leased from the shared pool. A plain
 * request goes through Send, which escapes the path, takes a session, lets an optional callback
 * add headers or a body, and dispatches; a PROPFIND goes through Propfind, whose replies collect
 * in items. Both end in Finish, which turns the reply into a result code and records error text in
 * the run state. Get depends on Stat, and Stat on List, so each of them replaces the collected
 * items and the read position once its URL has parsed.
 */
#include "support/pellion/dav_client.h"

#include "platform/text.h"
#include "service/dav/http_dates.h"
#include "service/text/path_util.h"

#include <ne_alloc.h>
#include <ne_basic.h>
#include <ne_uri.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace support::pellion {
namespace {

// The properties of every PROPFIND, in this order.
const service::PropertyName kProps[] = {
    {"DAV:", "creationdate"},
    {"DAV:", "getlastmodified"},
    {"DAV:", "getcontentlength"},
    {"DAV:", "resourcetype"},
};
// Indexes into kProps, used to pick values out of each reply; both lists must change together and
// keep the same order.
enum PropIndex { kCreated, kModified, kLength, kResourceType };

// Owns one file descriptor and closes it at scope end. Copying is deleted because two owners would
// close the same number twice; a failed open (-1) is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

// Response body reader for neon: a non-zero return aborts the transfer. A write may take only part
// of the block, so the loop advances until nothing is left.
int WriteToFd(void* userdata, const char* block, std::size_t len) {
    const int fd = *static_cast<const int*>(userdata);
    while (len > 0) {
        const ssize_t n = ::write(fd, block, len);
        if (n <= 0) {
            return -1;
        }
        block += n;
        len -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Collections first, then names without regard to ASCII case.
bool ListingOrder(const DavListItem& a, const DavListItem& b) {
    // The flag is 1 for a collection and 0 otherwise, so "greater" puts collections first.
    if (a.collection != b.collection) {
        return a.collection > b.collection;
    }
    return platform::toLowerAsciiCp932(a.name) < platform::toLowerAsciiCp932(b.name);
}

} // namespace

std::optional<service::DavUrl> CDavClient::ParseUrl(const std::string& url) {
    return service::ParseDavUrl(url);
}

service::SessionPool::Lease CDavClient::OpenSession(const service::DavUrl& url) const {
    service::SessionOptions options;
    options.proxy = run.proxy;
    options.login = &run.login;
    return service::SessionPool::Shared().Take(url, options);
}

int CDavClient::MapStatus(const service::DavReply& reply) {
    // Both tests are needed: neon reports NE_OK for any completed exchange, even a 404. A 207
    // divides to 2 and is done; a 404 divides to 4 and falls through to kDavFailed.
    if (reply.neonResult == NE_OK && reply.httpStatus / 100 == 2) {
        return kDavDone;
    }
    if (reply.neonResult == NE_AUTH || reply.httpStatus == 401) {
        return kDavAuthRefused;
    }
    if (reply.httpStatus == 507) {
        return kDavInsufficientStorage;
    }
    return kDavFailed;
}

int CDavClient::Finish(const service::DavReply& reply) {
    const int code = MapStatus(reply);
    if (code != kDavDone) {
        // The library speaks UTF-8 (or ASCII); the log is code page 932.
        run.lastDavError = platform::utf8ToCp932(reply.errorText);
    }
    return code;
}

int CDavClient::Send(const std::string& url, const char* method, const Preparer& prepare) {
    const auto parsed = ParseUrl(url);
    if (!parsed) {
        return kDavBadUrl;
    }
    return Send(*parsed, method, prepare);
}

int CDavClient::Send(const service::DavUrl& url, const char* method, const Preparer& prepare) {
    const auto path = service::EscapeDavPath(url.path);
    if (!path) {
        return kDavBadUrl;
    }
    const service::SessionPool::Lease session = OpenSession(url);
    if (!session) {
        return kDavBadUrl;
    }
    // Declared after the session lease so that it is destroyed first; a neon request must not
    // outlive its session.
    const service::NeRequestPtr request(ne_request_create(session.get(), method, path->c_str()));
    // An empty callback is skipped, as for MKCOL and DELETE. One that returns false stops the
    // request before anything is sent, and the last error text stays unchanged.
    if (prepare && !prepare(session.get(), request.get(), url)) {
        return kDavBadUrl;
    }
    return Finish(service::DispatchDavRequest(session.get(), request.get()));
}

int CDavClient::MakeCollection(const std::string& url) {
    auto parsed = ParseUrl(url);
    if (!parsed) {
        return kDavBadUrl;
    }
    // A collection's own address ends in '/', which some servers (nginx)
    // want of a new one's.
    parsed->path = service::AddTrailingSlash(parsed->path);
    return Send(*parsed, "MKCOL");
}

int CDavClient::Put(const std::string& localFile, const std::string& url) {
    const Descriptor file(::open(localFile.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0) {
        return kDavNoLocalFile;
    }
    // The descriptor stays open until Send returns, since neon reads the body from it during
    // dispatch. The length comes from fstat on that same descriptor, so it belongs to the file
    // actually opened.
    return Send(url, "PUT", [&](ne_session*, ne_request* request, const service::DavUrl&) {
        ne_set_request_body_fd(request, file.Get(), 0, st.st_size);
        return true;
    });
}

int CDavClient::CopyOrMove(const std::string& source, const std::string& destination, bool copy) {
    const auto from = ParseUrl(source);
    const auto to = ParseUrl(destination);
    if (!from || !to) {
        return kDavBadUrl;
    }
    // Only the path of the destination is used; its host is parsed but then dropped.
    const auto toPath = service::EscapeDavPath(to->path);
    if (!toPath) {
        return kDavBadUrl;
    }
    return Send(source, copy ? "COPY" : "MOVE",
                [&](ne_session* session, ne_request* request, const service::DavUrl&) {
                    // The destination is addressed by its path on the source's server.
                    ne_uri target{};
                    ne_fill_server_uri(session, &target);
                    // The path must be neon-allocated because ne_uri_free releases it along with
                    // the server fields.
                    target.path = ne_strdup(toPath->c_str());
                    const std::unique_ptr<char, decltype(&ne_free)> text(ne_uri_unparse(&target),
                                                                         &ne_free);
                    ne_uri_free(&target);
                    ne_add_request_header(request, "Destination", text.get());
                    ne_add_request_header(request, "Overwrite", "T");
                    if (copy) {
                        ne_add_depth_header(request, NE_DEPTH_INFINITE);
                    }
                    return true;
                });
}

int CDavClient::Delete(const std::string& url) {
    return Send(url, "DELETE");
}

void CDavClient::OnPropfindResult(const ne_uri& uri,
                                  const service::PropfindReader::Values& values) {
    if (uri.path == nullptr) {
        return;
    }
    DavListItem item;
    const std::unique_ptr<char, decltype(&ne_free)> unescaped(ne_path_unescape(uri.path), &ne_free);
    if (!unescaped) {
        return;
    }
    std::string name = platform::utf8ToCp932(unescaped.get());
    if (const auto slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    // Cuts to at most 259 bytes. The array starts zeroed, so the copied name stays terminated.
    name.resize(platform::safeCutLength(name, sizeof item.name - 1));
    std::memcpy(item.name, name.data(), name.size());

    // A member without a creation date is an item all the same
    // (service::ReadListedTimes); one without a resource type is none.
    const service::ListedTimes times =
        service::ReadListedTimes(values.Get(kCreated), values.Get(kModified));
    item.creationTime = times.creation;
    item.modifiedTime = times.modified;
    if (const char* v = values.Get(kLength)) {
        item.size = static_cast<int>(std::strtol(v, nullptr, 10));
    }
    const char* type = values.Get(kResourceType);
    // Returning here drops the item although its other fields are filled. An empty resource type
    // still counts and gives a non-collection.
    if (type == nullptr) {
        return;
    }
    item.collection = std::strstr(type, "collection") != nullptr ? 1 : 0;
    items.push_back(item);
}

int CDavClient::Propfind(const service::DavUrl& url, int depth) {
    const auto path = service::EscapeDavPath(url.path);
    if (!path) {
        return kDavBadUrl;
    }
    const service::SessionPool::Lease session = OpenSession(url);
    if (!session) {
        return kDavBadUrl;
    }
    // The callback runs during the dispatch and appends to items, so List has to clear them
    // beforehand. Any depth other than 0 is sent as 1.
    return Finish(service::DispatchPropfind(
        session.get(), *path, depth == 0 ? 0 : 1, kProps,
        [this](const ne_uri& href, const service::PropfindReader::Values& values) {
            OnPropfindResult(href, values);
        }));
}

int CDavClient::List(const std::string& url, int depth) {
    const auto parsed = ParseUrl(url);
    if (!parsed) {
        return kDavBadUrl;
    }
    items.clear();
    const int r = Propfind(*parsed, depth);
    if (r != kDavDone) {
        // A request can fail after some members were already collected; a partial list is not
        // kept.
        items.clear();
    }
    std::stable_sort(items.begin(), items.end(), ListingOrder);
    readPosition = 0;
    return r;
}

int CDavClient::Stat(const std::string& url, DavListItem& item) {
    const int r = List(url, 0);
    if (r < 0) {
        return r;
    }
    if (readPosition >= items.size()) {
        return kDavNoItem;
    }
    item = items[readPosition++];
    return kDavDone;
}

int CDavClient::Get(const std::string& localFile, const std::string& url) {
    DavListItem item;
    // Comes before the open, which truncates: a missing remote item leaves an existing local file
    // untouched.
    int r = Stat(url, item);
    if (r < 0 || r == kDavNoItem) {
        return r;
    }
    const Descriptor file(
        ::open(localFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
        return kDavNoItem;
    }
    int fd = file.Get();
    const int sent =
        Send(url, "GET", [&fd](ne_session*, ne_request* request, const service::DavUrl&) {
            // Only bodies of 2xx replies reach the file, so a server's error page is not written
            // into it.
            ne_add_response_body_reader(request, ne_accept_2xx, &WriteToFd, &fd);
            return true;
        });
    if (sent == kDavBadUrl) {
        return kDavBadUrl;
    }
    if (sent != kDavDone) {
        return kDavNoItem;
    }
    // The server's instant as the file's access and modification time; a
    // file has no creation time to set here.
    const std::int64_t modified =
        static_cast<std::int64_t>(item.modifiedTime) - service::kListedTimeShift;
    // A listed time of 1000032400 less the 32400 shift sets 1000000000. A time of 0 gives a
    // negative result, and the file keeps the times from its writing.
    if (modified > 0) {
        const timespec times[2] = {{static_cast<time_t>(modified), 0},
                                   {static_cast<time_t>(modified), 0}};
        ::futimens(fd, times);
    }
    return r;
}

} // namespace support::pellion
