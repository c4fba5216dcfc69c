/*
 * Sends WebDAV requests over neon and reduces each outcome to a DavReply. Both dispatchers refuse
 * a request already cancelled, then put a ConnectionWatch on the session and body guards on the
 * request, and run it through DispatchInLargeBlocks, which pushes the reply through the registered
 * readers. Afterwards the watch's verdict is noted first, a failed connection is closed, parser
 * errors are added, and the session's error text is copied last. The guards carry counts and
 * markup state from block to block, so one guard serves one request.
 */
#include "service/dav/dav_request.h"

#include <ne_207.h>
#include <ne_alloc.h>
#include <ne_string.h>
#include <ne_uri.h>
#include <ne_xml.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace service {
namespace {

// Adapts Take to neon's body reader contract, where a nonzero return makes the read of the reply
// fail.
int GuardBody(void* userdata, const char* block, std::size_t len) {
    return static_cast<ReplyBodyGuard*>(userdata)->Take(block, len) ? 0 : -1;
}

// The first failed member status of a 207 reply.
struct MemberStatus {
    int failed = 0;
};

void* StartMember(void* userdata, const ne_uri*) {
    return userdata;
}

// Serves as the end handler of both responses and propstats. The status is null for an element
// that carried none. Only the first failure is kept: member statuses 200, 423, 404 leave 423.
void EndMember(void* userdata, void*, const ne_status* status, const char*) {
    auto* member = static_cast<MemberStatus*>(userdata);
    if (status != nullptr && status->klass != 2 && member->failed == 0) {
        member->failed = status->code;
    }
}

// Hands the userdata on as the propstat's own pointer; EndMember ignores that argument and uses
// its first.
void* StartPropstat(void* userdata, void*) {
    return userdata;
}

// A connection the watch shut down ends a body without a length as if it
// were whole: such a reply failed.
void NoteWatchedEnd(ne_session* session, const ConnectionWatch& watch, DavReply& reply) {
    if (watch.Expired()) {
        reply.neonResult = NE_ERROR;
        ne_set_error(session, "%s",
                     watch.Cancelled() ? "the request was cancelled"
                                       : "the request ran out of time");
    }
}

// A request whose task was stopped before it began is not sent: its reply,
// without a status.
bool RefusedAsCancelled(ne_session* session, const RequestBounds& bounds, DavReply& reply) {
    if (bounds.cancel == nullptr || !bounds.cancel->load()) {
        return false;
    }
    reply.neonResult = NE_ERROR;
    ne_set_error(session, "%s", "the request was cancelled");
    reply.errorText = ne_get_error(session);
    return true;
}

// A request that failed may have left its reply half read on the
// connection (a body reader refused a block, the watch shut it down): the
// session's next request connects anew rather than read that rest.
void CloseIfBroken(ne_session* session, const DavReply& reply) {
    if (reply.neonResult != NE_OK) {
        ne_close_connection(session);
    }
}

} // namespace

int DispatchInLargeBlocks(ne_request* request) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReplyBlockBytes);
    int result = NE_OK;
    do {
        result = ne_begin_request(request);
        ssize_t got = 0;
        // The loop body is empty because neon passes each block to the request's body readers
        // inside the call; the buffer is only its working space.
        while (result == NE_OK &&
               (got = ne_read_response_block(request, buffer.get(), kReplyBlockBytes)) > 0) {
        }
        // A negative count is a failed read or a reader's refusal, and without this test it would
        // pass for the normal end of the body.
        if (result == NE_OK && got < 0) {
            result = NE_ERROR;
        }
        if (result == NE_OK) {
            // Ending the request is where neon answers an authentication challenge: it then
            // returns NE_RETRY, and the loop sends the request again and reads the new reply.
            result = ne_end_request(request);
        }
    } while (result == NE_RETRY);
    return result;
}

NeSessionPtr OpenDavSession(const DavUrl& url, const ProxySettings& proxy,
                            const ServerLogin* login) {
    SessionOptions options;
    options.proxy = proxy;
    options.login = login;
    return OpenHttpSession(url, options);
}

void ReplyBodyGuard::Attach(ne_request* request, ne_accept_response accept) {
    accepts = accept;
    ne_add_response_body_reader(request, &Accept, &GuardBody, this);
}

// Wraps the accept function given to Attach so that the start of each reply is noticed. The count
// of the reply restarts at zero, while read keeps growing over the whole request. A limit above
// kMaxDavReplyBytes also stays in force for error pages.
int ReplyBodyGuard::Accept(void* userdata, ne_request* request, const ne_status* status) {
    auto* self = static_cast<ReplyBodyGuard*>(userdata);
    const int accepted = self->accepts(nullptr, request, status);
    if (accepted != 0) {
        self->inReply = 0;
        self->replyLimit = status != nullptr && status->klass == 2
                               ? self->limit
                               : std::max(self->limit, kMaxDavReplyBytes);
    }
    return accepted;
}

bool ReplyBodyGuard::Step(char c) {
    // "<!DOCTYPE" and "<!ENTITY" (XML spells both in capitals): no WebDAV
    // reply needs a document type, and its entities can expand a small
    // reply into more memory than the machine has.
    if (afterBang && (c == 'D' || c == 'E')) {
        return false;
    }
    // Set before afterLt is cleared below, since it needs to know that the byte before this one
    // was "<". It lasts for a single byte, so "<!-" passes and "<!D" is refused.
    afterBang = afterLt && c == '!';
    if (afterLt) {
        afterLt = false;
        if (c != '/' && c != '?' && c != '!') {
            inStartTag = true;
            if (++depth > kMaxDepth) {
                return false;
            }
        } else if (c == '/') {
            --depth;
        }
    }
    if (c == '<') {
        afterLt = true;
    } else if (c == '>') {
        // An empty element has no end tag, so its depth is given back here. For "<a/>" the "a"
        // raises depth to 1 and this ">" after "/" returns it to 0.
        if (inStartTag && previous == '/') {
            --depth;
        }
        inStartTag = false;
    }
    previous = c;
    return true;
}

bool ReplyBodyGuard::Take(const char* block, std::size_t len) {
    read += len;
    inReply += len;
    if (watch != nullptr) {
        watch->Arrived(std::min(read, limit));
    }
    // A reply of exactly replyLimit bytes still passes; the first byte beyond it fails the block.
    if (inReply > replyLimit || deadline.Passed(read) || (cancel != nullptr && cancel->load())) {
        return false;
    }
    if (!markup) {
        return true;
    }
    // Only a few bytes change the state: the one after "<" (and after "<!"),
    // the next "<", and inside a start tag its ">" with the byte before it.
    // The rest is skipped at once.
    std::size_t i = 0;
    while (i < len) {
        if (afterLt || afterBang) {
            if (!Step(block[i])) {
                return false;
            }
            ++i;
            continue;
        }
        const char wanted = inStartTag ? '>' : '<';
        const void* found = std::memchr(block + i, wanted, len - i);
        const std::size_t at =
            found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - block)
                             : len;
        // Keeps the byte before the match, or the last byte of the block, for Step. If "<a/" ends
        // one block and ">" starts the next, the slash is still remembered and the tag counts as
        // empty.
        if (at > i) {
            previous = block[at - 1];
        }
        if (at == len) {
            break;
        }
        if (!Step(block[at])) {
            return false;
        }
        i = at + 1;
    }
    return true;
}

int WriteReplyBlockToFd(void* userdata, const char* block, std::size_t len) {
    const int fd = *static_cast<const int*>(userdata);
    // A write may take only part of the block, so it goes on from where the last one stopped, and
    // a call interrupted by a signal is repeated.
    while (len > 0) {
        const ssize_t n = ::write(fd, block, len);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        block += n;
        len -= static_cast<std::size_t>(n);
    }
    return 0;
}

// The readers added to the request point at locals of this call, so the request must not be
// dispatched again after it returns. The 207 parser is declared after the XML parser it is
// attached to and is therefore destroyed first.
DavReply DispatchDavRequest(ne_session* session, ne_request* request, const RequestBounds& bounds) {
    DavReply reply;
    if (RefusedAsCancelled(session, bounds, reply)) {
        return reply;
    }
    ConnectionWatch watch(session, bounds.deadline, bounds.cancel);
    ReplyGuards guards(bounds, watch);
    MemberStatus member;
    const std::unique_ptr<ne_xml_parser, decltype(&ne_xml_destroy)> xml(ne_xml_create(),
                                                                        &ne_xml_destroy);
    ne_uri base{};
    ne_fill_server_uri(session, &base);
    // On the heap, because ne_uri_free releases the path along with the other fields.
    base.path = ne_strdup("/");
    const std::unique_ptr<ne_207_parser, decltype(&ne_207_destroy)> multistatus(
        ne_207_create(xml.get(), &base, &member), &ne_207_destroy);
    ne_uri_free(&base);
    ne_207_set_response_handlers(multistatus.get(), &StartMember, &EndMember);
    ne_207_set_propstat_handlers(multistatus.get(), &StartPropstat, &EndMember);
    guards.Attach(request);
    ne_add_response_body_reader(request, ne_accept_207, ne_xml_parse_v, xml.get());

    reply.neonResult = DispatchInLargeBlocks(request);
    reply.httpStatus = ne_get_status(request)->code;
    // Must come before CloseIfBroken: a reply cut off by the watch may still read as NE_OK, and
    // its connection would then not be closed.
    NoteWatchedEnd(session, watch, reply);
    CloseIfBroken(session, reply);
    // Member statuses count only once the whole body was read and parsed. A 207 with a member at
    // 423 is reported as httpStatus 423 while neonResult stays NE_OK.
    if (reply.neonResult == NE_OK && reply.httpStatus == 207) {
        if (ne_xml_failed(xml.get())) {
            reply.neonResult = NE_ERROR;
            // Passed through "%s" so that a percent sign in the parser's message is not taken for
            // a format.
            ne_set_error(session, "%s", ne_xml_get_error(xml.get()));
        } else if (member.failed != 0) {
            reply.httpStatus = member.failed;
        }
    }
    reply.errorText = ne_get_error(session);
    return reply;
}

// Unlike DispatchDavRequest, this leaves httpStatus at 207 whatever the members say; their
// responses go to onResponse. Some may already have been delivered when the reply fails later, so
// the caller must check the result before relying on them.
DavReply DispatchPropfind(ne_session* session, const std::string& escapedPath, int depth,
                          std::span<const PropertyName> names,
                          PropfindReader::OnResponse onResponse, const RequestBounds& bounds) {
    DavReply reply;
    if (RefusedAsCancelled(session, bounds, reply)) {
        return reply;
    }
    const NeRequestPtr request(ne_request_create(session, "PROPFIND", escapedPath.c_str()));
    ne_uri base{};
    ne_fill_server_uri(session, &base);
    base.path = ne_strdup(escapedPath.c_str());
    PropfindReader reader(names, std::move(onResponse));
    reader.Prepare(request.get(), base, depth);
    ne_uri_free(&base);
    ConnectionWatch watch(session, bounds.deadline, bounds.cancel);
    ReplyGuards guards(bounds, watch, ReplyGuards::Markup::KeptByTheReader);
    guards.Attach(request.get());
    reply.neonResult = DispatchInLargeBlocks(request.get());
    reply.httpStatus = ne_get_status(request.get())->code;
    NoteWatchedEnd(session, watch, reply);
    CloseIfBroken(session, reply);
    // A reply the reader failed stopped there (its body reader refused the
    // rest).
    if (!watch.Expired() && reader.Failed()) {
        reply.neonResult = NE_ERROR;
        ne_set_error(session, "%s", reader.Error().c_str());
    }
    reply.errorText = ne_get_error(session);
    return reply;
}

} // namespace service
