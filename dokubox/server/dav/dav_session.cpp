#include "dokubox/server/dav/dav_session.h"

#include "dokubox/server/util/debug_log.h"
#include "platform/ascii.h"
#include "platform/base64.h"
#include "platform/text.h"
#include "service/dav/client_properties.h"
#include "service/dav/http_dates.h"
#include "service/dav/propfind_reader.h"
#include "service/dav/proxy_detect.h"
#include "service/text/path_util.h"

#include <ne_alloc.h>
#include <ne_socket.h>
#include <ne_uri.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_set>

namespace dokubox {
namespace {

// The properties of every PROPFIND, in this order.
enum PropIndex { kCreated, kModified, kLength, kResourceType, kTemplate, kAuthor };
const service::PropertyName kProps[] = {
    {"DAV:", "creationdate"},
    {"DAV:", "getlastmodified"},
    {"DAV:", "getcontentlength"},
    {"DAV:", "resourcetype"},
    {service::kClientPropertyNamespace, service::kTemplateProperty},
    {service::kClientPropertyNamespace, service::kAuthorProperty},
};

// Cuts a text to fit a fixed field, at a character boundary; true when cut.
bool CutToFit(std::string& text) {
    const std::size_t fits = platform::safeCutLength(text, DavEntry::kTextSize - 1);
    const bool cut = fits < text.size();
    text.resize(fits);
    return cut;
}

void CopyField(char (&field)[DavEntry::kTextSize], const std::string& text) {
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

} // namespace

// A member of a PROPFIND reply, as it arrives.
struct CDavSession::ListedMember {
    std::uint32_t creationTime = 0;
    std::uint32_t modifiedTime = 0;
    std::uint32_t flags = 0;
    std::int64_t size = 0;
    std::string name;   // already cut to fit
    std::string author; // already cut to fit
};

// One PROPFIND of the client's properties. Members arrive as small records
// and are written once, sorted, into the caller's list of fixed records,
// which are too large to move around while a big folder is read and sorted.
// The members are kept in the session's storage, which keeps its size from
// one listing to the next: a folder listed again grows nothing.
class CDavSession::Propfind {
public:
    Propfind(CDavSession& session, const service::DavUrl& url, int depth)
        : session(session), url(url), depth(depth == 0 ? 0 : 1), members(session.listedMembers) {}
    ~Propfind() { members.clear(); }
    Propfind(const Propfind&) = delete;
    Propfind& operator=(const Propfind&) = delete;

    // One attempt over the library session; the members read replace those
    // of an earlier attempt.
    service::DavReply Run(ne_session* neon, const std::string& escapedPath) {
        members.clear();
        names.clear();
        names.reserve(members.capacity());
        return service::DispatchPropfind(
            neon, escapedPath, depth, kProps,
            [this](const ne_uri& href, const service::PropfindReader::Values& values) {
                OnResponse(href, values);
            },
            {service::RequestDeadline(session.allowance), service::kMaxDavReplyBytes,
             session.cancel});
    }

    // The members, folders first, into the caller's fixed records, each
    // record written once. The sort compares each name's folded form, made
    // once; names equal but for ASCII case keep their byte order, so the
    // order never depends on the sort.
    void WriteSorted(DavEntryList& list) {
        std::vector<std::string> keys;
        keys.reserve(members.size());
        for (const ListedMember& m : members) {
            keys.push_back(platform::toLowerAscii(m.name));
        }
        std::vector<std::uint32_t> order(members.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const bool fa = (members[a].flags & DavEntry::FlagCollection) != 0;
            const bool fb = (members[b].flags & DavEntry::FlagCollection) != 0;
            if (fa != fb) {
                return fa;
            }
            const int byKey = keys[a].compare(keys[b]);
            return byKey != 0 ? byKey < 0 : members[a].name < members[b].name;
        });
        list.clear();
        list.reserve(order.size());
        for (const std::uint32_t index : order) {
            const ListedMember& m = members[index];
            DavEntry& e = list.emplace_back();
            e.creationTime = m.creationTime;
            e.modifiedTime = m.modifiedTime;
            e.flags = m.flags;
            e.size = m.size;
            CopyField(e.name, m.name);
            CopyField(e.author, m.author);
        }
    }

private:
    void OnResponse(const ne_uri& uri, const service::PropfindReader::Values& values) {
        ListedMember member;
        if (!MemberName(&uri, member.name) || !ReadProperties(values, member)) {
            return;
        }
        // A member the reply gives again (under another spelling of its
        // href, say) is listed once, as it came first.
        if (!names.insert(member.name).second) {
            return;
        }
        TakeTexts(values, member);
        members.push_back(std::move(member));
    }

    // The member's name: its path below the listed folder at depth 1, its
    // last element at depth 0. None for the listed folder itself, and for a
    // member no caller may take: an href on another server or outside the
    // listed folder (or, at depth 0, another resource than the one asked
    // for), a name holding an escaped zero byte, and at depth 1 a name that
    // is no single safe path element. A name that code page 932 cannot hold
    // is counted and logged: the listing's records cannot show it.
    bool MemberName(const ne_uri* uri, std::string& name) {
        if (uri == nullptr || uri->path == nullptr || !OnListedServer(*uri) ||
            HasEscapedZero(uri->path)) {
            return false;
        }
        if (!service::UnescapeDavPath(uri->path, unescaped)) {
            return false;
        }
        std::string& path = cp932Path;
        if (!platform::tryUtf8ToCp932(unescaped, path)) {
            ++session.unshowable;
            session.LogError("[dav propfind]", "name not shown: " + unescaped);
            return false;
        }
        if (depth == 0) {
            if (service::StripTrailingSlash(path) != service::StripTrailingSlash(url.path)) {
                return false;
            }
            const auto slash = path.rfind('/');
            name = slash == std::string::npos ? path : path.substr(slash + 1);
            return true;
        }
        const std::size_t skip = url.path.size();
        if (path.size() <= skip || path.compare(0, skip, url.path) != 0) {
            return false; // the listed folder itself, or a place outside it
        }
        name = path.substr(skip);
        if (name.back() == '/') {
            name.pop_back();
        }
        return service::IsSafePathElement(name);
    }

    // An href without a server is on the listed one; one with a server must
    // name the listed server and port.
    bool OnListedServer(const ne_uri& uri) const {
        if (uri.host == nullptr || *uri.host == '\0') {
            return true;
        }
        const int port = uri.port != 0 ? static_cast<int>(uri.port)
                                       : service::DefaultPortOf(uri.scheme ? uri.scheme : "http");
        return platform::equalsIgnoringAsciiCase(uri.host, url.host) && port == url.port;
    }

    static bool HasEscapedZero(std::string_view escaped) {
        for (std::size_t at = escaped.find('%'); at != std::string_view::npos;
             at = escaped.find('%', at + 1)) {
            if (escaped.substr(at + 1, 2) == "00") {
                return true;
            }
        }
        return false;
    }

    // Times, size and flags; false for a response that gave none of the
    // properties (a member the server could not read, or no member at all).
    // A member without a creation date is listed all the same
    // (service::ReadListedTimes).
    static bool ReadProperties(const service::PropfindReader::Values& values,
                               ListedMember& member) {
        bool any = false;
        for (std::size_t i = 0; i < std::size(kProps); ++i) {
            any = any || values.Has(i);
        }
        if (!any) {
            return false;
        }
        const service::ListedTimes times =
            service::ReadListedTimes(values.Get(kCreated), values.Get(kModified));
        member.creationTime = times.creation;
        member.modifiedTime = times.modified;
        if (const char* v = values.Get(kLength)) {
            member.size = std::max<long long>(std::strtoll(v, nullptr, 10), 0);
        }
        if (const char* v = values.Get(kResourceType)) {
            if (std::strstr(v, "collection") != nullptr) {
                member.flags |= DavEntry::FlagCollection;
            }
        }
        if (const char* v = values.Get(kTemplate)) {
            if (std::strcmp(v, "1") == 0) {
                member.flags |= DavEntry::FlagTemplate;
            }
        }
        return true;
    }

    // The name and the decoded author, each cut to its field.
    void TakeTexts(const service::PropfindReader::Values& values, ListedMember& member) {
        if (CutToFit(member.name)) {
            ++session.cutTexts;
            session.LogError("[dav propfind]", "name cut to fit: " + member.name);
        }
        if (const char* v = values.Get(kAuthor)) {
            if (auto author = platform::base64Decode(v)) {
                member.author = std::move(*author);
                if (CutToFit(member.author)) {
                    ++session.cutTexts;
                    session.LogError("[dav propfind]", "author cut to fit: " + member.name);
                }
            }
        }
    }

    CDavSession& session;
    const service::DavUrl& url;
    const int depth;
    std::vector<ListedMember>& members;
    std::unordered_set<std::string> names; // of the members, whole
    std::string unescaped;                 // of the member at hand
    std::string cp932Path;                 // of the member at hand
};

CDavSession::CDavSession(CDebugLog* log) : log(log) {}

CDavSession::~CDavSession() = default;

bool CDavSession::Init(const service::ServerAddress& server) {
    login.SetServer(server.Url());
    if (ne_sock_init() != 0) {
        if (log != nullptr) {
            log->BufferText("ne_socket_init() fail");
        }
        proxy = service::ProxySettings{};
        return false;
    }
    service::DetectProxy(login.Host(), proxy, log);
    if (log != nullptr) {
        log->BufferPrintf("[proxy]\r\nenable=%d\r\n", proxy.enabled);
        if (proxy.enabled != 0) {
            log->BufferPrintf("port=%d\r\nhostname=%s\r\n", proxy.port, proxy.hostName);
        }
    }
    return true;
}

bool CDavSession::IsSchoolServerUrl(const std::string& url) const {
    service::DavUrl parsed;
    return ParseUrl(url, parsed) && login.IsServer(parsed);
}

bool CDavSession::ParseUrl(const std::string& url, service::DavUrl& parsed) {
    auto result = service::ParseDavUrl(url);
    if (!result) {
        return false;
    }
    parsed = std::move(*result);
    return true;
}

std::optional<std::string> CDavSession::EscapePath(std::string_view cp932Path) {
    return service::EscapeDavPath(cp932Path);
}

std::optional<CDavSession::OpenedRequest> CDavSession::OpenRequest(const service::DavUrl& url) {
    std::optional<std::string> path = EscapePath(url.path);
    if (!path) {
        return std::nullopt;
    }
    service::SessionOptions options;
    options.proxy = proxy;
    options.login = &login;
    service::SessionPool::Lease session = service::SessionPool::Shared().Take(url, options);
    if (!session) {
        return std::nullopt;
    }
    return OpenedRequest{std::move(*path), std::move(session)};
}

int CDavSession::MapRequestError(const service::DavReply& reply) {
    const int code = reply.httpStatus;
    if (reply.neonResult == NE_AUTH) {
        return kDavAuthRefused;
    }
    if (reply.neonResult == NE_OK && code >= 200 && code < 300) {
        return kDavOk;
    }
    switch (code) {
    case 404:
        return kDavNotFound;
    case 401:
        return kDavAuthRefused;
    case 423:
        return kDavLocked;
    case 507:
        return kDavInsufficientStorage;
    default:
        return kDavFailed;
    }
}

void CDavSession::LogError(const char* tag, const std::string& text) const {
    if (log != nullptr) {
        log->ErrorTagged(tag, text);
    }
}

int CDavSession::Retry(const char* tag, const Attempt& attempt) {
    int status = kDavFailed;
    for (int n = 0; n < Attempts(); ++n) {
        const std::optional<service::DavReply> reply = attempt();
        if (!reply) {
            return kDavFailed;
        }
        status = MapRequestError(*reply);
        if (status == kDavOk) {
            return status;
        }
        LogError(tag, reply->errorText);
    }
    return status;
}

int CDavSession::SendRequest(const std::string& url, const char* method, const std::string& trace,
                             const char* tag, const RequestPreparer& prepare,
                             std::uint64_t maxBodyBytes) {
    service::DavUrl parsed;
    if (!ParseUrl(url, parsed)) {
        if (!trace.empty() && log != nullptr) {
            log->Write(2, trace.c_str());
        }
        return kDavBadUrl;
    }
    return SendRequest(parsed, method, trace, tag, prepare, maxBodyBytes);
}

int CDavSession::SendRequest(const service::DavUrl& url, const char* method,
                             const std::string& trace, const char* tag,
                             const RequestPreparer& prepare, std::uint64_t maxBodyBytes) {
    if (!trace.empty() && log != nullptr) {
        log->Write(2, trace.c_str());
    }
    const std::optional<OpenedRequest> opened = OpenRequest(url);
    if (!opened) {
        return kDavBadUrl;
    }
    ne_session* const session = opened->session.get();
    return Retry(tag, [&]() -> std::optional<service::DavReply> {
        const service::NeRequestPtr request(
            ne_request_create(session, method, opened->escapedPath.c_str()));
        if (prepare && !prepare(request.get())) {
            return std::nullopt;
        }
        return service::DispatchDavRequest(
            session, request.get(), {service::RequestDeadline(allowance), maxBodyBytes, cancel});
    });
}

int CDavSession::RunPropfind(const std::string& url, int requestDepth, DavEntryList& list) {
    list.clear();
    cutTexts = 0;
    unshowable = 0;
    service::DavUrl parsed;
    if (!ParseUrl(url, parsed)) {
        return kDavBadUrl;
    }
    if (log != nullptr) {
        log->Trace("dav propfind [%s] user [%s]", parsed.path.c_str(),
                   login.Get().userName.c_str());
    }
    const std::optional<OpenedRequest> opened = OpenRequest(parsed);
    if (!opened) {
        return kDavBadUrl;
    }
    Propfind propfind(*this, parsed, requestDepth);
    const int status = Retry("[dav propfind]", [&]() -> std::optional<service::DavReply> {
        return propfind.Run(opened->session.get(), opened->escapedPath);
    });
    if (status == kDavOk) {
        propfind.WriteSorted(list);
    }
    return status;
}

int CDavSession::ListFolder(const std::string& folderUrl, DavEntryList& list) {
    return RunPropfind(folderUrl, 1, list);
}

} // namespace dokubox
