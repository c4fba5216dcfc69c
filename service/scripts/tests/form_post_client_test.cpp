// The script POST against a scripted peer: an empty reply, a long one, one
// cut off by the peer, endless and trickling ones, challenges from the school
// server and from others, and URLs it refuses.

#include "service/scripts/form_post_client.h"

#include "platform/testing/fake_http_peer.h"

#include <gtest/gtest.h>
#include <string>

namespace service {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;

std::string Response(const std::string& body, std::size_t declaredLength) {
    return httpResponse(200, body, "Content-Type: text/plain\r\n", declaredLength);
}

TEST(FormPostClient, SendsTheBodyWithItsHeadersAndReadsEveryChunk) {
    const std::string longBody(3 * FormPostClient::kChunkSize + 17, 'x');
    FakeHttpPeer peer(PeerScript::reply(Response(longBody, longBody.size())));
    FormPostClient client;
    std::string reply = "kept:";
    ASSERT_TRUE(client.Post(peer.url("/cgi/x.cgi"), "crypt=ab%2B", reply, "teacher", "pw"));
    EXPECT_EQ(reply, "kept:" + longBody);
    ASSERT_EQ(peer.requests().size(), 1u);
    const auto request = peer.requests().at(0);
    EXPECT_EQ(request.requestLine, "POST /cgi/x.cgi HTTP/1.1");
    EXPECT_NE(request.head.find("\r\nContent-type: application/x-www-form-urlencoded\r\n"),
              std::string::npos);
    EXPECT_NE(request.head.find("\r\nContent-Length: 11\r\n"), std::string::npos);
    EXPECT_NE(request.head.find("\r\nUser-Agent: VALTO CONTENTS FOLVANE\r\n"), std::string::npos);
    EXPECT_EQ(request.body, "crypt=ab%2B");
}

TEST(FormPostClient, EmptyAndCutOffReplies) {
    {
        FakeHttpPeer peer(PeerScript::reply(Response("", 0)));
        FormPostClient client;
        std::string reply;
        EXPECT_TRUE(client.Post(peer.url("/cgi/x.cgi"), "crypt=", reply, "u", "p"));
        EXPECT_TRUE(reply.empty());
    }
    {
        // The peer promises 100 bytes and hangs up after 13: not a short reply.
        FakeHttpPeer peer(PeerScript::reply(Response("DX2_HOME\nOK\n4", 100)));
        FormPostClient client;
        std::string reply;
        EXPECT_FALSE(client.Post(peer.url("/cgi/x.cgi"), "crypt=", reply, "u", "p"));
    }
}

// An endless reply used to grow until the program ran out of memory, and a
// trickling one kept the request (and the wait dialog) for good.
TEST(FormPostClient, EndlessAndTricklingRepliesFailInBoundsOfSizeAndTime) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                             "Connection: close\r\n\r\n";
    {
        FakeHttpPeer peer(PeerScript::endless(head));
        FormPostClient client;
        std::string reply;
        EXPECT_FALSE(client.Post(peer.url("/cgi/x.cgi"), "crypt=", reply, "u", "p"));
        EXPECT_LE(reply.size(), FormPostClient::kMaxReplyBytes);
    }
    for (const std::string& slow : {std::string(), head}) {
        SCOPED_TRACE(slow.empty() ? "trickled headers" : "trickled body");
        FakeHttpPeer peer(PeerScript::trickle(slow.empty() ? head + std::string(1000, 'x')
                                                           : std::string(1000, 'x'),
                                              std::chrono::milliseconds(50), slow));
        FormPostClient client;
        client.SetRequestAllowance(std::chrono::milliseconds(500));
        std::string reply;
        EXPECT_FALSE(client.Post(peer.url("/cgi/x.cgi"), "crypt=", reply, "u", "p"));
    }
}

// The login used to go to whatever host the script's address named.
TEST(FormPostClient, OnlyTheSchoolServerGetsTheLogin) {
    const std::string challenge =
        httpResponse(401, "", "WWW-Authenticate: Basic realm=\"school\"\r\n");
    for (const bool school : {false, true}) {
        FakeHttpPeer peer(PeerScript::reply(challenge));
        FormPostClient client;
        client.SetServer(school ? "http://" + peer.hostPort() : "http://127.0.0.1:1");
        std::string reply;
        EXPECT_FALSE(client.Post(peer.url("/cgi/x.cgi"), "crypt=", reply, "teacher", "secret"));
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), school ? 2u : 1u);
        EXPECT_FALSE(requests[0].header("Authorization").has_value());
        if (school) {
            EXPECT_EQ(requests[1].header("Authorization"), "Basic dGVhY2hlcjpzZWNyZXQ=");
        }
    }
}

// Each script request used to open a session of its own and meet the
// school server's challenge again.
TEST(FormPostClient, ThePostsOfAProcessMeetTheChallengeOnce) {
    FakeHttpPeer peer(PeerScript::reply(Response("ok", 2)));
    peer.then(PeerScript::reply(httpResponse(401, "", "WWW-Authenticate: Basic realm=\"s\"\r\n")));
    for (const char* script : {"/cgi/dr.cgi", "/cgi/user.cgi", "/cgi/dr.cgi"}) {
        FormPostClient client;
        client.SetServer(peer.hostPort());
        std::string reply;
        EXPECT_TRUE(client.Post(peer.url(script), "crypt=", reply, "teacher", "secret"));
        EXPECT_EQ(reply, "ok");
    }
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].header("Authorization").has_value());
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].header("Authorization"), "Basic dGVhY2hlcjpzZWNyZXQ=") << i;
    }
}

TEST(FormPostClient, RefusedUrlsFailBeforeAnyConnection) {
    for (const char* url :
         {"", "not a url", "ftp://127.0.0.1/x", "http:///path-only", "file:///etc/passwd"}) {
        FormPostClient client;
        std::string reply;
        EXPECT_FALSE(client.Post(url, "crypt=", reply, "u", "p")) << url;
        EXPECT_EQ(client.ReadChunk(nullptr, 0), 0u);
    }
}

TEST(FormPostClient, CrackUrlParts) {
    std::string scheme, host, user, password, path, extra;
    ASSERT_TRUE(CrackUrl("https://me:pw@example.org:8443/a/b.cgi?x=1#f", &scheme, &host, &user,
                         &password, &path, &extra));
    EXPECT_EQ(scheme, "https");
    EXPECT_EQ(host, "example.org");
    EXPECT_EQ(user, "me");
    EXPECT_EQ(password, "pw");
    EXPECT_EQ(path, "/a/b.cgi");
    EXPECT_EQ(extra, "?x=1#f");
    EXPECT_TRUE(CrackUrl("http://h/", nullptr, &host, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(CrackUrl("http://h/" + std::string(1024, 'p'), nullptr, nullptr, nullptr, nullptr,
                          &path, nullptr));
    EXPECT_FALSE(CrackUrl("http://" + std::string(256, 'h') + "/", nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr));
    // A part that does not fit leaves every output as it was, also those
    // that would fit.
    scheme = host = path = "kept";
    EXPECT_FALSE(CrackUrl("http://h/" + std::string(1023, 'p'), &scheme, &host, nullptr, nullptr,
                          &path, nullptr));
    EXPECT_EQ(scheme + host + path, "keptkeptkept");
}

} // namespace
} // namespace service
