// Logins against a scripted peer: which server gets them, how many
// challenges one request answers, what a refused login leaves, and how
// often the sessions of a process meet their server's challenge.

#include "service/dav/dav_request.h"
#include "service/dav/http_exchange.h"
#include "service/dav/http_session.h"
#include "service/dav/session_pool.h"

#include "platform/testing/fake_http_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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
        // No port: the scheme's default, the URL's when the server has none.
        {"127.0.0.1", "http://127.0.0.1:9999/x", false},
        {"127.0.0.1", "http://127.0.0.1/x", true},
        {"School.Example", "http://school.EXAMPLE/x", true},
        {"school.example", "https://school.example/x", true},
        {"school.example", "http://school.example:443/x", false},
        {"https://school.example", "https://school.example:443/x", true},
        {"https://school.example", "http://school.example/x", false},
        {"http://school.example/dav/", "http://school.example:8080/x", false},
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

// The login used to go to whatever host a URL named, and a server named
// without a port to every port of its host.
TEST(ServerLogin, CredentialsGoOnlyToTheirServer) {
    FakeHttpPeer first(PeerScript::reply(kChallenge));
    FakeHttpPeer second(PeerScript::reply(kChallenge));
    const struct {
        std::string server;
        bool firstAnswered;
        bool secondAnswered;
    } cases[] = {
        {"127.0.0.1:1", false, false}, // some other server
        {"127.0.0.1", false, false},   // port 80
        {first.hostPort(), true, false},
        {second.url("/dav/"), false, true},
    };
    for (const auto& c : cases) {
        ServerLogin login;
        login.SetCredentials("teacher", "secret");
        login.SetServer(c.server);
        for (const auto& [peer, answered] :
             {std::pair<const FakeHttpPeer*, bool>{&first, c.firstAnswered},
              {&second, c.secondAnswered}}) {
            const std::size_t before = peer->requests().size();
            EXPECT_EQ(Get(*peer, login), 401);
            const auto requests = peer->requests();
            // The first request and, when it answers, four answered challenges.
            ASSERT_EQ(requests.size() - before,
                      answered ? 1u + ServerLogin::kDefaultChallenges : 1u)
                << c.server << " to " << peer->hostPort();
            EXPECT_FALSE(requests[before].header("Authorization"));
            if (answered) {
                EXPECT_EQ(requests[before + 1].header("Authorization"),
                          "Basic dGVhY2hlcjpzZWNyZXQ=");
            }
        }
    }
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

ServerLogin LoginFor(const FakeHttpPeer& peer, const char* user, const char* password,
                     int challenges = ServerLogin::kDefaultChallenges) {
    ServerLogin login;
    login.SetServer(peer.hostPort());
    login.SetCredentials(user, password);
    login.SetChallengesAnswered(challenges);
    return login;
}

SessionPool::Lease Take(const FakeHttpPeer& peer, const std::string& target,
                        const ServerLogin* login) {
    SessionOptions options;
    options.login = login;
    return SessionPool::Shared().Take(*ParseDavUrl(peer.url(target)), options);
}

// One GET of the target on the process's session; the exchange's status.
int PooledGet(const FakeHttpPeer& peer, const std::string& target, const ServerLogin* login) {
    const SessionPool::Lease session = Take(peer, target, login);
    HttpExchange::Request request;
    request.target = target;
    HttpExchange exchange(session.get(), request, {});
    if (!exchange.Begin()) {
        return -1;
    }
    return exchange.ReadBody([](const char*, std::size_t) { return true; }) ? exchange.Status()
                                                                            : -2;
}

// Every Authorization header of the request, in order.
std::vector<std::string> Authorizations(const platform::test_support::HttpRequest& request) {
    std::vector<std::string> values;
    for (const auto& [name, value] : request.headers) {
        if (name == "Authorization") {
            values.push_back(value);
        }
    }
    return values;
}

const std::string kTeacherBasic = "Basic dGVhY2hlcjpzZWNyZXQ="; // teacher:secret

// The library alone answers a Basic challenge again for every folder outside
// the one it was challenged in, and every new session meets the challenge
// from scratch: nearly every request of a program went out twice.
TEST(SessionPool, AProcessMeetsItsServersBasicChallengeOnce) {
    FakeHttpPeer school;
    school.then(PeerScript::reply(kChallenge)); // then 200 to everything
    FakeHttpPeer other;
    const ServerLogin teacher = LoginFor(school, "teacher", "secret");
    const ServerLogin pupil = LoginFor(school, "pupil", "seito");
    ASSERT_EQ(PooledGet(school, "/dav/sys/1/usr/teacher/", &teacher), 200);
    {
        // A second request to the same place while the first one runs.
        const SessionPool::Lease held = Take(school, "/dav/sys/1/usr/teacher/", &teacher);
        EXPECT_EQ(PooledGet(school, "/dav/sys/1/usr/teacher/", &teacher), 200);
    }
    const struct {
        const char* target;
        const ServerLogin* login;
        std::vector<std::string> sent;
    } cases[] = {
        {"/dav/dx/1/typ/school/", &teacher, {kTeacherBasic}}, // outside the challenged folder
        {"/scripts/dr.cgi", &teacher, {kTeacherBasic}},       // another place of the server
        {"/dav/sys/1/usr/teacher/", &pupil, {"Basic cHVwaWw6c2VpdG8="}}, // another user
        {"/dav/sys/1/usr/teacher/", nullptr, {}},                        // no login
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PooledGet(school, c.target, c.login), 200) << c.target;
        EXPECT_EQ(Authorizations(school.requests().back()), c.sent) << c.target;
    }
    const auto requests = school.requests();
    ASSERT_EQ(requests.size(), 3u + std::size(cases));
    EXPECT_TRUE(Authorizations(requests[0]).empty());
    EXPECT_EQ(Authorizations(requests[1]), std::vector<std::string>{kTeacherBasic});
    EXPECT_EQ(Authorizations(requests[2]), std::vector<std::string>{kTeacherBasic});
    // The teacher's login is the school's: another server never gets it.
    EXPECT_EQ(PooledGet(other, "/dav/sys/1/usr/teacher/", &teacher), 200);
    EXPECT_TRUE(Authorizations(other.requests().at(0)).empty());
}

// Digest cannot be answered before its challenge: no Basic login goes to a
// server that never asked for one, and where one place of the server asks
// for Digest after another asked for Basic, the session answers with Digest
// alone.
TEST(SessionPool, DigestIsAnsweredAfterItsOwnChallengeAndAlone) {
    const std::string digest = httpResponse(
        401, "", "WWW-Authenticate: Digest realm=\"school\", nonce=\"4a7f0c\", qop=\"auth\"\r\n");
    for (const bool basicElsewhere : {false, true}) {
        SCOPED_TRACE(basicElsewhere ? "Basic at /sw/" : "Digest only");
        FakeHttpPeer school;
        if (basicElsewhere) {
            school.then(PeerScript::reply(kChallenge))
                .then(PeerScript::reply(httpResponse(200, "")));
        }
        school.then(PeerScript::reply(digest));
        const ServerLogin teacher = LoginFor(school, "teacher", "secret");
        if (basicElsewhere) {
            ASSERT_EQ(PooledGet(school, "/sw/kyozai/", &teacher), 200);
        }
        const std::size_t first = school.requests().size();
        for (const char* target : {"/dav/a/", "/dav/b/", "/scripts/dr.cgi"}) {
            EXPECT_EQ(PooledGet(school, target, &teacher), 200) << target;
        }
        const auto requests = school.requests();
        ASSERT_EQ(requests.size(), first + 4);
        // The first request of each place: the Basic login ahead only where
        // the server asked for Basic; the answer and the next request carry
        // one Digest header.
        for (const std::size_t i : {first, first + 3}) {
            EXPECT_EQ(Authorizations(requests[i]), basicElsewhere
                                                       ? std::vector<std::string>{kTeacherBasic}
                                                       : std::vector<std::string>{})
                << i;
        }
        for (const std::size_t i : {first + 1, first + 2}) {
            const auto sent = Authorizations(requests[i]);
            ASSERT_EQ(sent.size(), 1u) << i;
            EXPECT_EQ(sent[0].rfind("Digest ", 0), 0u) << sent[0];
        }
    }
}

// A login sent ahead and refused is the first of the answers its request
// gives; a wrong password never rides on the session of the right one.
TEST(SessionPool, ALoginSentAheadAndRefusedIsTriedAsOftenAsSet) {
    for (const int challenges : {1, 4}) {
        FakeHttpPeer school(PeerScript::reply(kChallenge));
        school.then(PeerScript::reply(kChallenge))
            .then(PeerScript::reply(httpResponse(200, "inside")));
        const ServerLogin right = LoginFor(school, "teacher", "secret");
        ASSERT_EQ(PooledGet(school, "/dav/a/", &right), 200);
        const ServerLogin wrong = LoginFor(school, "teacher", "wrong", challenges);
        EXPECT_EQ(PooledGet(school, "/dav/a/", &wrong), 401);
        const auto requests = school.requests();
        ASSERT_EQ(requests.size(), 2u + static_cast<std::size_t>(challenges)) << challenges;
        for (std::size_t i = 2; i < requests.size(); ++i) {
            EXPECT_EQ(Authorizations(requests[i]),
                      std::vector<std::string>{"Basic dGVhY2hlcjp3cm9uZw=="}) // teacher:wrong
                << challenges << " " << i;
        }
    }
}

// A server that refuses an upload before it takes the body (a challenge)
// may keep the connection open and still wait for that body: the answer to
// the challenge, sent on that connection, was read as the rest of the body
// and refused (400), and the first upload of a process failed. Whether the
// body waited for "100 Continue" or went out with the head, the answer is
// taken whole.
TEST(ServerLogin, AnUploadChallengedBeforeItsBodyIsAnsweredWhole) {
    const std::string challenge = "HTTP/1.1 401 Unauthorized\r\n"
                                  "WWW-Authenticate: Basic realm=\"school\"\r\n"
                                  "Content-Length: 0\r\n\r\n";
    const std::string body = "a small file";
    for (const bool expectContinue : {true, false}) {
        SCOPED_TRACE(expectContinue ? "100-continue" : "the body with the head");
        FakeHttpPeer school;
        school.then(PeerScript::answerBeforeBody(challenge, httpResponse(201, "")))
            .then(PeerScript::reply(httpResponse(201, "")));
        const ServerLogin login = LoginFor(school, "teacher", "secret");
        SessionOptions options;
        options.login = &login;
        const NeSessionPtr session = OpenHttpSession(UrlOf(school), options);
        const NeRequestPtr put(ne_request_create(session.get(), "PUT", "/dav/a.txt"));
        ne_set_request_body_buffer(put.get(), body.data(), body.size());
        ne_set_request_flag(put.get(), NE_REQFLAG_EXPECT100, expectContinue ? 1 : 0);
        const DavReply reply = DispatchDavRequest(session.get(), put.get());
        EXPECT_EQ(reply.httpStatus, 201) << reply.errorText;
        const auto requests = school.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_TRUE(Authorizations(requests[0]).empty());
        EXPECT_EQ(requests[1].requestLine, "PUT /dav/a.txt HTTP/1.1");
        EXPECT_EQ(Authorizations(requests[1]), std::vector<std::string>{kTeacherBasic});
        EXPECT_EQ(requests[1].body, body);
    }
}

} // namespace
} // namespace service
