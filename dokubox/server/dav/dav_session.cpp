#include "dokubox/server/dav/dav_session.h"

#include "dokubox/server/util/base64.h"
#include "dokubox/server/util/debug_log.h"
#include "platform/text.h"
#include "service/text/text_util.h"

#include <ne_207.h>
#include <ne_alloc.h>
#include <ne_auth.h>
#include <ne_dates.h>
#include <ne_props.h>
#include <ne_socket.h>
#include <ne_string.h>
#include <ne_uri.h>
#include <ne_xml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace dokubox {
namespace {

constexpr std::uint32_t kTimeShift = 32400; // the server's nine hours

// The properties of every PROPFIND, in this order.
const ne_propname kProps[] = {
    {"DAV:", "creationdate"}, {"DAV:", "getlastmodified"}, {"DAV:", "getcontentlength"},
    {"DAV:", "resourcetype"}, {"QIMB:", "template"},       {"QIMB:", "auther"},
    {nullptr, nullptr},
};

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

// Guards the XML parser: refuses a reply body past the byte limit or nested
// deeper than any WebDAV reply is. Raw "<" always starts markup in XML, so
// counting start and end tags in the bytes is enough for a bound.
struct BodyLimit {
    static constexpr int kMaxDepth = 100;
    std::size_t read = 0;
    std::size_t limit = CDavSession::kMaxReplyBytes;
    int depth = 0;
    bool afterLt = false;
    bool inStartTag = false;
    char previous = 0;
};

int CountBody(void* userdata, const char* block, std::size_t len) {
    auto* guard = static_cast<BodyLimit*>(userdata);
    guard->read += len;
    if (guard->read > guard->limit) {
        return -1;
    }
    for (std::size_t i = 0; i < len; ++i) {
        const char c = block[i];
        if (guard->afterLt) {
            guard->afterLt = false;
            if (c != '/' && c != '?' && c != '!') {
                guard->inStartTag = true;
                if (++guard->depth > BodyLimit::kMaxDepth) {
                    return -1;
                }
            } else if (c == '/') {
                --guard->depth;
            }
        }
        if (c == '<') {
            guard->afterLt = true;
        } else if (c == '>') {
            if (guard->inStartTag && guard->previous == '/') {
                --guard->depth;
            }
            guard->inStartTag = false;
        }
        guard->previous = c;
    }
    return 0;
}

// The first failed member status of a 207 reply.
struct MemberStatus {
    int failed = 0;
};

void* StartMember(void* userdata, const ne_uri*) {
    return userdata;
}

void EndMember(void* userdata, void*, const ne_status* status, const char*) {
    auto* member = static_cast<MemberStatus*>(userdata);
    if (status != nullptr && status->klass != 2 && member->failed == 0) {
        member->failed = status->code;
    }
}

void* StartPropstat(void* userdata, void*) {
    return userdata;
}

std::uint32_t ShiftedTime(time_t t) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(t) + kTimeShift);
}

} // namespace

void NeSessionDeleter::operator()(ne_session* session) const {
    ne_session_destroy(session);
}

CDavSession::CDavSession(CDebugLog* log) : log(log) {}

CDavSession::~CDavSession() = default;

bool CDavSession::Init(std::string_view host) {
    SetServerHost(host);
    if (ne_sock_init() != 0) {
        if (log != nullptr) {
            log->BufferText("ne_socket_init() fail");
        }
        proxy = ProxySettings{};
        return false;
    }
    const std::string hostName = serverHost;
    DetectProxy(hostName, proxy, log);
    if (log != nullptr) {
        log->BufferPrintf("[proxy]\r\nenable=%d\r\n", proxy.enabled);
        if (proxy.enabled != 0) {
            log->BufferPrintf("port=%d\r\nhostname=%s\r\n", proxy.port, proxy.hostName);
        }
    }
    return true;
}

void CDavSession::SetServerHost(std::string_view host) {
    serverHost.clear();
    serverPort = 0;
    if (const auto parsed = ParseHostPort(host)) {
        serverHost = LowerAscii(parsed->host);
        serverPort = parsed->port;
    }
}

void CDavSession::SetCredentials(std::string userName, std::string password) {
    credentials.userName = std::move(userName);
    credentials.password = std::move(password);
}

bool CDavSession::IsServerHost(const DavUrl& url) const {
    if (serverHost.empty() || LowerAscii(url.host) != serverHost) {
        return false;
    }
    return serverPort == 0 || serverPort == url.port;
}

bool CDavSession::ParseUrl(const std::string& url, DavUrl& parsed) {
    auto result = ParseDavUrl(url);
    if (!result) {
        return false;
    }
    parsed = std::move(*result);
    return true;
}

std::optional<std::string> CDavSession::EscapePath(std::string_view cp932Path) {
    return EscapeDavPath(cp932Path);
}

int CDavSession::OnServerAuth(void* userdata, const char*, int attempt, char* userName,
                              char* password) {
    const auto* self = static_cast<const CDavSession*>(userdata);
    if (attempt > 3) {
        return -1;
    }
    service::CopyStringSafe(userName, self->credentials.userName, NE_ABUFSIZ);
    service::CopyStringSafe(password, self->credentials.password, NE_ABUFSIZ);
    return 0;
}

NeSessionPtr CDavSession::OpenRequestSession(const DavUrl& url) {
    NeSessionPtr session(
        ne_session_create(url.scheme.c_str(), url.host.c_str(), static_cast<unsigned>(url.port)));
    if (proxy.enabled != 0) {
        ne_session_proxy(session.get(), proxy.hostName, static_cast<unsigned>(proxy.port));
    }
    // The password goes only to the school server the session was set up for.
    if (IsServerHost(url)) {
        ne_add_server_auth(session.get(), NE_AUTH_BASIC | NE_AUTH_DIGEST, &OnServerAuth, this);
    }
    ne_set_read_timeout(session.get(), 60);
    ne_set_connect_timeout(session.get(), 15);
    return session;
}

DavReply CDavSession::Dispatch(ne_session* session, ne_request* request) {
    BodyLimit limit;
    MemberStatus member;
    const std::unique_ptr<ne_xml_parser, decltype(&ne_xml_destroy)> xml(ne_xml_create(),
                                                                        &ne_xml_destroy);
    ne_uri base{};
    ne_fill_server_uri(session, &base);
    base.path = ne_strdup("/");
    const std::unique_ptr<ne_207_parser, decltype(&ne_207_destroy)> multistatus(
        ne_207_create(xml.get(), &base, &member), &ne_207_destroy);
    ne_uri_free(&base);
    ne_207_set_response_handlers(multistatus.get(), &StartMember, &EndMember);
    ne_207_set_propstat_handlers(multistatus.get(), &StartPropstat, &EndMember);
    ne_add_response_body_reader(request, ne_accept_207, &CountBody, &limit);
    ne_add_response_body_reader(request, ne_accept_207, ne_xml_parse_v, xml.get());

    DavReply reply;
    reply.neonResult = ne_request_dispatch(request);
    reply.httpStatus = ne_get_status(request)->code;
    if (reply.neonResult == NE_OK && reply.httpStatus == 207) {
        if (ne_xml_failed(xml.get())) {
            reply.neonResult = NE_ERROR;
            ne_set_error(session, "%s", ne_xml_get_error(xml.get()));
        } else if (member.failed != 0) {
            reply.httpStatus = member.failed;
        }
    }
    reply.errorText = ne_get_error(session);
    return reply;
}

int CDavSession::MapRequestError(const DavReply& reply) {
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

int CDavSession::RunAttempts(ne_session* session, const char* method, const std::string& path,
                             const char* tag, const RequestPreparer& prepare) {
    int status = kDavFailed;
    const int attempts = proxy.enabled != 0 ? 2 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::unique_ptr<ne_request, decltype(&ne_request_destroy)> request(
            ne_request_create(session, method, path.c_str()), &ne_request_destroy);
        if (prepare && !prepare(request.get())) {
            return kDavFailed;
        }
        const DavReply reply = Dispatch(session, request.get());
        status = MapRequestError(reply);
        if (status == kDavOk) {
            return status;
        }
        LogError(tag, reply.errorText);
    }
    return status;
}

int CDavSession::SendRequest(const std::string& url, const char* method, const std::string& trace,
                             const char* tag, const RequestPreparer& prepare) {
    if (!trace.empty() && log != nullptr) {
        log->Write(2, trace.c_str());
    }
    DavUrl parsed;
    if (!ParseUrl(url, parsed)) {
        return kDavBadUrl;
    }
    const auto path = EscapePath(parsed.path);
    if (!path) {
        return kDavBadUrl;
    }
    const NeSessionPtr session = OpenRequestSession(parsed);
    return RunAttempts(session.get(), method, *path, tag, prepare);
}

// State of the PROPFIND that is running; the result callback fills `target`.
struct CDavSession::Propfind {
    CDavSession* session = nullptr;
    // Members arrive here as small records and are written once, sorted,
    // into the caller's list of fixed records, which are too large to move
    // around while a big folder is read and sorted.
    struct Member {
        std::uint32_t creationTime = 0;
        std::uint32_t modifiedTime = 0;
        std::uint32_t flags = 0;
        std::int32_t size = 0;
        std::string name;   // already cut to fit
        std::string author; // already cut to fit
    };
    std::vector<Member> target;
    const ne_propname* props = kProps;
    const DavUrl* uri = nullptr;
    int depth = 1;
};

namespace {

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

int CDavSession::RunPropfind(const std::string& url, int requestDepth, DavEntryList& list) {
    list.clear();
    cutTexts = 0;
    DavUrl parsed;
    if (!ParseUrl(url, parsed)) {
        return kDavBadUrl;
    }
    if (log != nullptr) {
        log->Trace("dav propfind [%s] user [%s]", parsed.path.c_str(),
                   credentials.userName.c_str());
    }
    const auto path = EscapePath(parsed.path);
    if (!path) {
        return kDavBadUrl;
    }
    Propfind state;
    state.session = this;
    state.uri = &parsed;
    state.depth = requestDepth == 0 ? 0 : 1;

    const NeSessionPtr session = OpenRequestSession(parsed);
    auto onResult = [](void* userdata, const ne_uri* uri, const ne_prop_result_set* results) {
        auto* st = static_cast<Propfind*>(userdata);
        if (uri == nullptr || uri->path == nullptr) {
            return;
        }
        const std::unique_ptr<char, decltype(&ne_free)> unescaped(ne_path_unescape(uri->path),
                                                                  &ne_free);
        std::string path;
        if (!unescaped || !platform::tryUtf8ToCp932(unescaped.get(), path)) {
            return;
        }
        std::string name;
        if (st->depth == 1) {
            const std::size_t skip = st->uri->path.size();
            name = path.size() > skip ? path.substr(skip) : std::string();
            if (!name.empty() && name.back() == '/') {
                name.pop_back();
            }
            if (name.empty()) {
                return; // the listed folder itself
            }
        } else {
            const auto slash = path.rfind('/');
            name = slash == std::string::npos ? path : path.substr(slash + 1);
        }

        Propfind::Member entry;
        const char* created = ne_propset_value(results, &st->props[0]);
        if (created == nullptr) {
            return;
        }
        entry.creationTime = ShiftedTime(ne_iso8601_parse(created));
        if (const char* v = ne_propset_value(results, &st->props[1])) {
            entry.modifiedTime = ShiftedTime(ne_httpdate_parse(v));
        }
        if (const char* v = ne_propset_value(results, &st->props[2])) {
            entry.size = static_cast<std::int32_t>(std::strtol(v, nullptr, 10));
        }
        if (const char* v = ne_propset_value(results, &st->props[3])) {
            if (std::strstr(v, "collection") != nullptr) {
                entry.flags |= DavEntry::FlagCollection;
            }
        }
        if (const char* v = ne_propset_value(results, &st->props[4])) {
            if (std::strcmp(v, "1") == 0) {
                entry.flags |= DavEntry::FlagTemplate;
            }
        }
        entry.name = std::move(name);
        if (CutToFit(entry.name)) {
            ++st->session->cutTexts;
            st->session->LogError("[dav propfind]", "name cut to fit: " + entry.name);
        }
        if (const char* v = ne_propset_value(results, &st->props[5])) {
            if (auto author = Base64Decode(v)) {
                entry.author = std::move(*author);
                if (CutToFit(entry.author)) {
                    ++st->session->cutTexts;
                    st->session->LogError("[dav propfind]", "author cut to fit: " + entry.name);
                }
            }
        }
        st->target.push_back(std::move(entry));
    };

    int status = kDavFailed;
    const int attempts = proxy.enabled != 0 ? 2 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        state.target.clear();
        const std::unique_ptr<ne_propfind_handler, decltype(&ne_propfind_destroy)> handler(
            ne_propfind_create(session.get(), path->c_str(), state.depth), &ne_propfind_destroy);
        ne_request* request = ne_propfind_get_request(handler.get());
        BodyLimit limit;
        ne_add_response_body_reader(request, ne_accept_always, &CountBody, &limit);
        DavReply reply;
        reply.neonResult = ne_propfind_named(handler.get(), kProps, onResult, &state);
        reply.httpStatus = ne_get_status(request)->code;
        reply.errorText = ne_get_error(session.get());
        status = MapRequestError(reply);
        if (status == kDavOk) {
            break;
        }
        LogError("[dav propfind]", reply.errorText);
    }
    if (status == kDavOk) {
        using Member = Propfind::Member;
        std::sort(state.target.begin(), state.target.end(), [](const Member& a, const Member& b) {
            const bool fa = (a.flags & DavEntry::FlagCollection) != 0;
            const bool fb = (b.flags & DavEntry::FlagCollection) != 0;
            return fa != fb ? fa : CompareDavNames(a.name.c_str(), b.name.c_str()) < 0;
        });
        list.resize(state.target.size());
        for (std::size_t i = 0; i < state.target.size(); ++i) {
            const Member& m = state.target[i];
            DavEntry& e = list[i];
            e.creationTime = m.creationTime;
            e.modifiedTime = m.modifiedTime;
            e.flags = m.flags;
            e.size = m.size;
            CopyField(e.name, m.name);
            CopyField(e.author, m.author);
        }
    }
    return status;
}

int CDavSession::ListFolder(const std::string& folderUrl, DavEntryList& list) {
    return RunPropfind(folderUrl, 1, list);
}

} // namespace dokubox
