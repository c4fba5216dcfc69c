// The guards on reply bodies: the markup, depth and size bounds of a 207
// reply whatever blocks it arrives in, and what its members' statuses make
// of a dispatched request.

#include "service/dav/dav_request.h"
#include "service/dav/testing/dav_replies.h"

#include "platform/testing/fake_http_peer.h"

#include <gtest/gtest.h>

#include <string>

namespace service {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::PeerScript;
using test_support::MemberStatus;
using test_support::Multistatus;
using test_support::XmlReply;

std::string Nested(int depth, const std::string& inner = {}) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<e a=\"1\">";
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += "</e>";
    }
    return text;
}

std::string Siblings(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "<s></s>";
    }
    return text;
}

TEST(ReplyBodyGuard, MarkupBoundsWhateverTheBlocks) {
    const int deepest = ReplyBodyGuard::kMaxDepth;
    const struct {
        const char* name;
        std::string body;
        bool taken;
    } cases[] = {
        {"as deep as allowed", Nested(deepest), true},
        {"one deeper", Nested(deepest + 1), false},
        {"empty elements do not nest", Nested(deepest - 1, std::string(500, 'x') + "<a/><b />"),
         true},
        {"declaration and comment", "<?xml version=\"1.0\"?><!-- c --><m>" + Nested(50) + "</m>",
         true},
        {"document type", "<?xml version=\"1.0\"?><!DOCTYPE m><m/>", false},
        {"entity in an internal subset", "<!ENTITY e \"x\"><m/>", false},
        {"siblings at one depth", Nested(1, Siblings(300)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyBodyGuard whole;
        EXPECT_EQ(whole.Take(c.body.data(), c.body.size()), c.taken);
        // The same verdict when the bytes come one at a time.
        ReplyBodyGuard split;
        bool taken = true;
        for (const char byte : c.body) {
            taken = taken && split.Take(&byte, 1);
        }
        EXPECT_EQ(taken, c.taken);
    }
}

TEST(ReplyBodyGuard, RefusesTheFirstByteBeyondItsLimit) {
    ReplyBodyGuard guard(RequestDeadline(), false, 10);
    EXPECT_TRUE(guard.Take("0123456789", 10));
    EXPECT_FALSE(guard.Take("x", 1));
}

// A COPY or MOVE whose 207 reply reported a failed member used to count as
// done: the first failed member is the request's status.
TEST(MultistatusReply, AFailedMemberDecidesTheStatus) {
    for (const int member : {423, 507, 403, 200}) {
        SCOPED_TRACE(member);
        FakeHttpPeer server(
            PeerScript::reply(XmlReply(207, Multistatus(MemberStatus("/dav/a/x", member)))));
        const NeSessionPtr session =
            OpenDavSession(*ParseDavUrl(server.url("/dav/a/x")), {}, nullptr);
        const NeRequestPtr request(ne_request_create(session.get(), "COPY", "/dav/a/x"));
        const DavReply reply = DispatchDavRequest(session.get(), request.get());
        EXPECT_EQ(reply.neonResult, NE_OK);
        EXPECT_EQ(reply.httpStatus, member == 200 ? 207 : member);
    }
    // A 207 reply that is no XML is a failure, never a success.
    FakeHttpPeer broken(
        PeerScript::reply(XmlReply(207, "<D:multistatus xmlns:D=\"DAV:\"><D:response>")));
    const NeSessionPtr session = OpenDavSession(*ParseDavUrl(broken.url("/dav/a/x")), {}, nullptr);
    const NeRequestPtr request(ne_request_create(session.get(), "PROPPATCH", "/dav/a/x"));
    EXPECT_EQ(DispatchDavRequest(session.get(), request.get()).neonResult, NE_ERROR);
}

TEST(MultistatusReply, AnyBodyIsHeldToTheRequestsBound) {
    FakeHttpPeer server(PeerScript::endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"));
    const NeSessionPtr session = OpenDavSession(*ParseDavUrl(server.url("/dav/x")), {}, nullptr);
    const NeRequestPtr request(ne_request_create(session.get(), "GET", "/dav/x"));
    RequestBounds bounds;
    bounds.maxBodyBytes = 1u << 20;
    EXPECT_EQ(DispatchDavRequest(session.get(), request.get(), bounds).neonResult, NE_ERROR);
}

// The page of an answered challenge used to count against the bound of the
// reply behind it: a download of a small file failed.
TEST(MultistatusReply, EachReplyOfARequestHasItsOwnBound) {
    FakeHttpPeer server;
    server
        .then(PeerScript::reply(platform::test_support::httpResponse(
            401, std::string(300, 'p'), "WWW-Authenticate: Basic realm=\"school\"\r\n")))
        .then(PeerScript::reply(platform::test_support::httpResponse(200, std::string(100, 'b'))));
    ServerLogin login;
    login.SetServer(server.hostPort());
    login.SetCredentials("teacher", "secret");
    const NeSessionPtr session = OpenDavSession(*ParseDavUrl(server.url("/dav/x")), {}, &login);
    const NeRequestPtr request(ne_request_create(session.get(), "GET", "/dav/x"));
    RequestBounds bounds;
    bounds.maxBodyBytes = 100;
    const DavReply reply = DispatchDavRequest(session.get(), request.get(), bounds);
    EXPECT_EQ(reply.neonResult, NE_OK) << reply.errorText;
    EXPECT_EQ(reply.httpStatus, 200);
}

} // namespace
} // namespace service
