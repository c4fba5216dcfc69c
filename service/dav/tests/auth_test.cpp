// Logins against a scripted peer: which server gets them, how many
// challenges one request answers, and what a refused login leaves.

#include "service/dav/http_exchange.h"
#include "service/dav/http_session.h"

#include "platform/testing/fake_http_peer.h"

#include <gtest/gtest.h>

#include <string>

namespace service {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;

const std::string kChallenge =
    httpResponse(401, "<p>wrong password</p>", "WWW-Authenticate: Basic realm=\"school\"\r\n");

DavUrl UrlOf(const FakeHttpPeer& peer) {
    return *ParseDavUrl(peer.url("/dav/"));
}

// One GET of "/dav/" on a session with the login; the exchange's status.
int Get(const FakeHttpPeer& peer, const ServerLogin& login, std::string* body = nullptr) {
    SessionOptions options;
    options.login = &login;
    const NeSessionPtr session = OpenHttpSession(UrlOf(peer), options);
    HttpExchange::Request request;
    request.target = "/dav/";
    HttpExchange exchange(session.get(), request, {});
    if (!exchange.Begin()) {
        return -1;
    }
    std::string read;
    const bool whole = exchange.ReadBody([&read](const char* block, std::size_t n) {
        read.append(block, n);
        return true;
    });
    if (body != nullptr) {
        *body = read;
    }
    return whole ? exchange.Status() : -2;
}

TEST(ServerLogin, NamesOneServer) {
    const struct {
        const char* server;
        const char* url;
        bool named;
    } cases[] = {
        {"127.0.0.1:8080", "http://127.0.0.1:8080/x", true},
        {"127.0.0.1:8080", "http://127.0.0.1:8081/x", false},
        {"127.0.0.1", "http://127.0.0.1:9999/x", true}, // no port: any port of the host
        {"School.Example", "http://school.EXAMPLE/x", true},
        {"http://school.example:80/dav/", "http://school.example/x", true},
        {"school.example", "http://school.example.evil/x", false},
        {"school.example", "http://evil.example/x", false},
        {"", "http://school.example/x", false},
        {"school.example:http", "http://school.example/x", false},
    };
    for (const auto& c : cases) {
        ServerLogin login;
        login.SetServer(c.server);
        EXPECT_EQ(login.IsServer(*ParseDavUrl(c.url)), c.named) << c.server << " " << c.url;
    }
}

// The login used to go to whatever host a URL named.
TEST(ServerLogin, CredentialsGoOnlyToTheirServer) {
    FakeHttpPeer foreign(PeerScript::reply(kChallenge));
    ServerLogin login;
    login.SetCredentials("teacher", "secret");
    login.SetServer("127.0.0.1:1"); // some other server
    EXPECT_EQ(Get(foreign, login), 401);
    ASSERT_EQ(foreign.requests().size(), 1u);
    EXPECT_FALSE(foreign.requests()[0].header("Authorization"));

    FakeHttpPeer school(PeerScript::reply(kChallenge));
    login.SetServer(school.hostPort());
    EXPECT_EQ(Get(school, login), 401);
    const auto requests = school.requests();
    // The first request and four answered challenges.
    ASSERT_EQ(requests.size(), 1u + ServerLogin::kDefaultChallenges);
    EXPECT_FALSE(requests[0].header("Authorization"));
    EXPECT_EQ(requests[1].header("Authorization"), "Basic dGVhY2hlcjpzZWNyZXQ=");
}

TEST(ServerLogin, ARefusedLoginIsTriedAsOftenAsSetAndItsPageIsTheReply) {
    for (const int challenges : {0, 1, 2}) {
        FakeHttpPeer school(PeerScript::reply(kChallenge));
        ServerLogin login;
        login.SetServer(school.hostPort());
        login.SetCredentials("teacher", "wrong");
        login.SetChallengesAnswered(challenges);
        std::string page;
        EXPECT_EQ(Get(school, login, &page), 401) << challenges;
        EXPECT_EQ(page, "<p>wrong password</p>");
        EXPECT_EQ(school.requests().size(), 1u + static_cast<std::size_t>(challenges));
    }
}

TEST(ServerLogin, AnAnsweredChallengeGivesTheReplyBehindIt) {
    // The challenge first, then the reply to the request that answered it.
    FakeHttpPeer school;
    school.then(PeerScript::reply(kChallenge)).then(PeerScript::reply(httpResponse(200, "inside")));
    ServerLogin login;
    login.SetServer(school.hostPort());
    login.SetCredentials("teacher", "secret");
    std::string body;
    EXPECT_EQ(Get(school, login, &body), 200);
    EXPECT_EQ(body, "inside");
}

} // namespace
} // namespace service
