// The session against a scripted server in the test: status codes taken from
// the reply, credentials kept from other hosts, texts cut to fit, and replies
// built to exhaust memory or the parser.

#include "dokubox/server/dav/dav_session.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/sanitizers.h"
#include "platform/testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;

std::string Response(int code, const std::string& body, const std::string& extra = {}) {
    return httpResponse(code, body, "Content-Type: application/xml\r\n" + extra);
}

std::vector<std::string> Heads(const FakeHttpPeer& peer) {
    std::vector<std::string> heads;
    for (const auto& request : peer.requests()) {
        heads.push_back(request.head);
    }
    return heads;
}

std::string Multistatus(const std::string& responses) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">" +
           responses + "</D:multistatus>";
}

std::string MemberStatus(const std::string& href, int code) {
    return "<D:response><D:href>" + href + "</D:href><D:status>HTTP/1.1 " + std::to_string(code) +
           " X</D:status></D:response>";
}

std::string Member(const std::string& href) {
    return "<D:response><D:href>" + href +
           "</D:href><D:propstat><D:prop>"
           "<D:creationdate>2026-01-02T03:04:05Z</D:creationdate>"
           "<D:getlastmodified>Fri, 02 Jan 2026 03:04:05 GMT</D:getlastmodified>"
           "<D:getcontentlength>7</D:getcontentlength><D:resourcetype/>"
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

struct StatusCase {
    const char* name;
    int code;
    int expected;
};

class ReplyStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ReplyStatusTest, ComesFromTheHttpStatusWhateverTheText) {
    const StatusCase& c = GetParam();
    // The reason phrase says nothing; only the code counts.
    FakeHttpPeer server(PeerScript::reply(
        Response(c.code, "", c.code == 401 ? "WWW-Authenticate: Basic realm=\"x\"\r\n" : "")));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder(server.url("/dav/a/"), list), c.expected);
    EXPECT_EQ(session.SetTemplateProperty(server.url("/dav/a/x"), 1), c.expected);
    EXPECT_EQ(session.CopyOrMove(server.url("/dav/a/x"), server.url("/dav/a/y"), 0), c.expected);
    // Without a proxy a failed request is sent once.
    EXPECT_EQ(server.requests().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ReplyStatusTest,
    ::testing::Values(StatusCase{"NotFound", 404, dokubox::kDavNotFound},
                      StatusCase{"Unauthorized", 401, dokubox::kDavAuthRefused},
                      StatusCase{"Locked", 423, dokubox::kDavLocked},
                      StatusCase{"Full", 507, dokubox::kDavInsufficientStorage},
                      StatusCase{"ServerError", 500, dokubox::kDavFailed},
                      StatusCase{"Redirect", 302, dokubox::kDavFailed},
                      StatusCase{"Forbidden", 403, dokubox::kDavFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MultistatusReplyTest, AFailedMemberDecidesTheStatus) {
    const struct {
        int member;
        int expected;
    } cases[] = {{423, dokubox::kDavLocked},
                 {507, dokubox::kDavInsufficientStorage},
                 {403, dokubox::kDavFailed},
                 {200, dokubox::kDavOk}};
    for (const auto& c : cases) {
        FakeHttpPeer server(
            PeerScript::reply(Response(207, Multistatus(MemberStatus("/dav/a/x", c.member)))));
        dokubox::CDavSession session(nullptr);
        EXPECT_EQ(session.CopyOrMove(server.url("/dav/a/x"), server.url("/dav/b/x"), 1), c.expected)
            << c.member;
    }
    // A 207 reply that is no XML is a failure, never a success.
    FakeHttpPeer broken(
        PeerScript::reply(Response(207, "<D:multistatus xmlns:D=\"DAV:\"><D:response>")));
    dokubox::CDavSession session(nullptr);
    EXPECT_EQ(session.SetTemplateProperty(broken.url("/dav/a/x"), 1), dokubox::kDavFailed);
}

TEST(ServerAuthTest, CredentialsGoOnlyToTheSchoolServer) {
    const std::string challenge = Response(401, "", "WWW-Authenticate: Basic realm=\"x\"\r\n");
    FakeHttpPeer foreign(PeerScript::reply(challenge));
    dokubox::CDavSession session(nullptr);
    session.SetCredentials("teacher", "secret");
    session.SetServerHost("127.0.0.1:1"); // some other server
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder(foreign.url("/dav/"), list), dokubox::kDavAuthRefused);
    for (const std::string& head : Heads(foreign)) {
        EXPECT_EQ(head.find("Authorization:"), std::string::npos) << head;
    }

    FakeHttpPeer school(PeerScript::reply(challenge));
    session.SetServerHost(school.hostPort());
    EXPECT_EQ(session.ListFolder(school.url("/dav/"), list), dokubox::kDavAuthRefused);
    const auto heads = Heads(school);
    // The first request and four answered challenges.
    ASSERT_EQ(heads.size(), 5u);
    EXPECT_NE(heads[1].find("Authorization: Basic"), std::string::npos);
}

TEST(ListingReplyTest, SkipsMembersWithoutCreationDateAndCutsLongNames) {
    std::string longName;
    for (int i = 0; i < 140; ++i) {
        longName += "%e3%81%82"; // "あ": two bytes in code page 932
    }
    const std::string noDate = "<D:response><D:href>/dav/a/nodate.txt</D:href><D:propstat>"
                               "<D:prop><D:getcontentlength>1</D:getcontentlength></D:prop>"
                               "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    FakeHttpPeer server(PeerScript::reply(
        Response(207, Multistatus(Member("/dav/a/") + Member("/dav/a/" + longName) + noDate +
                                  Member("/dav/a/%ff%fe.txt") + Member("/dav/a/c.txt")))));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(server.url("/dav/a/"), list), 0);
    ASSERT_EQ(list.size(), 2u); // not the folder, the dateless member or the bad bytes
    EXPECT_STREQ(list[0].name, "c.txt");
    EXPECT_EQ(list[0].size, 7);
    EXPECT_EQ(list[0].modifiedTime, 1767323045u + 32400u);
    EXPECT_EQ(std::string(list[1].name).size(), 258u); // 129 whole characters
    EXPECT_EQ(session.CutTextCount(), 1);
}

// Names that would address another place, or that the records cannot hold,
// used to reach the callers (or, cut at "%00", to become another name).
TEST(ListingReplyTest, NoCallerGetsANameThatIsNoSafeMemberOfTheListedFolder) {
    const char* unsafe[] = {
        "/dav/a/..%2F..%2Fetc%2Fpasswd",
        "/dav/a/a/b.txt",
        "/abs",
        "/dav/ab.txt",
        "/dav/a/back%5Cslash",
        "/dav/a/tab%09.txt",
        "/dav/a/line%0A.txt",
        "/dav/a/bell%07.txt",
        "/dav/a/cut%00.txt",
        "/dav/a/..",
        "http://evil.example/dav/a/spoof.txt",
        "http://127.0.0.1:1/dav/a/port.txt",
    };
    const char* unshowable[] = {"%E3%80%9C.txt", "%E2%88%92.txt", "%C2%A5.txt", "%E2%99%A5.txt",
                                "%F0%A0%AE%B7.txt"};
    std::string members = Member("/dav/a/") + Member("/dav/a/ok.txt");
    for (const char* href : unsafe) {
        members += Member(href);
    }
    for (const char* name : unshowable) {
        members += Member(std::string("/dav/a/") + name);
    }
    FakeHttpPeer server(PeerScript::reply(Response(207, Multistatus(members))));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(server.url("/dav/a/"), list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name, "ok.txt");
    EXPECT_EQ(session.UnshowableCount(), 5);
    dokubox::DavEntry entry;
    EXPECT_EQ(session.StatPath(server.url("/dav/a/other.txt"), entry), dokubox::kDavNotFound);
}

// Properties count only where their propstat says 2xx; a property nested
// deeper than any reply needs fails the reply.
TEST(ListingReplyTest, PropstatStatusAndNestingInsideAProperty) {
    const std::string failedDate =
        "<D:response><D:href>/dav/a/gone.txt</D:href>"
        "<D:propstat><D:prop><D:getcontentlength>3</D:getcontentlength></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "<D:propstat><D:prop><D:creationdate>2026-01-02T03:04:05Z</D:creationdate></D:prop>"
        "<D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>";
    FakeHttpPeer server(
        PeerScript::reply(Response(207, Multistatus(Member("/dav/a/ok.txt") + failedDate))));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(server.url("/dav/a/"), list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name, "ok.txt");

    std::string nested;
    for (int i = 0; i < 40; ++i) {
        nested += "<D:x>";
    }
    for (int i = 0; i < 40; ++i) {
        nested += "</D:x>";
    }
    const std::string deep = "<D:response><D:href>/dav/a/deep.txt</D:href><D:propstat><D:prop>"
                             "<D:resourcetype>" +
                             nested +
                             "</D:resourcetype></D:prop>"
                             "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    FakeHttpPeer deepServer(PeerScript::reply(Response(207, Multistatus(deep))));
    EXPECT_EQ(session.ListFolder(deepServer.url("/dav/a/"), list), dokubox::kDavFailed);
}

// Runs the rest of the test in a fresh copy of this program with at most
// 512 MB of address space (a forked child of this threaded process could
// inherit a lock held by another thread); false in the calling process.
bool InBoundedProcess() {
    if (!platform::test_support::inFreshProcess({{"VALTO_BOUNDED_LISTING", "1"}})) {
        return false;
    }
    // The sanitizer's shadow memory alone passes such a limit.
    if (!platform::test_support::kAddressSanitizer) {
        const rlimit limit{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    return true;
}

// The listing's status; a listing that kept more than ten entries counts as
// a success the test does not expect.
int BoundedListing(const std::string& url) {
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    const int status = session.ListFolder(url, list);
    return list.size() > 10 ? 1 : status;
}

TEST(HostileReplyTest, AnEndlessBodyIsCutOff) {
    if (!InBoundedProcess()) {
        return;
    }
    FakeHttpPeer server(
        PeerScript::endless("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
                            "Connection: close\r\n\r\n<D:multistatus xmlns:D=\"DAV:\">"
                            "<D:response><D:href>/dav/a/x</D:href><D:propstat><D:prop>"
                            "<D:creationdate>",
                            std::string(1 << 16, '7')));
    EXPECT_EQ(BoundedListing(server.url("/dav/a/")), dokubox::kDavFailed);
}

TEST(HostileReplyTest, DeepNestingFailsCleanly) {
    if (!InBoundedProcess()) {
        return;
    }
    std::string body = "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a/x</D:href>"
                       "<D:propstat><D:prop><D:resourcetype>";
    for (int i = 0; i < 200000; ++i) {
        body += "<n>";
    }
    FakeHttpPeer server(PeerScript::reply(Response(207, body)));
    EXPECT_EQ(BoundedListing(server.url("/dav/a/")), dokubox::kDavFailed);
}

TEST(HostileReplyTest, EntityExpansionDoesNotExhaustMemory) {
    if (!InBoundedProcess()) {
        return;
    }
    std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE m [\n<!ENTITY l0 \"lollollollol\">\n";
    for (int i = 1; i < 12; ++i) {
        doctype += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            doctype += "&l" + std::to_string(i - 1) + ";";
        }
        doctype += "\">\n";
    }
    doctype += "]>\n";
    const std::string body = doctype +
                             "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a/x"
                             "</D:href><D:propstat><D:prop><D:creationdate>&l11;"
                             "</D:creationdate></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                             "</D:propstat></D:response></D:multistatus>";
    FakeHttpPeer server(PeerScript::reply(Response(207, body)));
    EXPECT_EQ(BoundedListing(server.url("/dav/a/")), dokubox::kDavFailed);
}

// A server that sends a byte now and then used to keep each request, and
// the window waiting on it, for good: every request ends with the failure
// once its time is up, whether the server trickles the headers or the body.
TEST(HostileReplyTest, ATricklingServerFailsEveryRequestAtItsDeadline) {
    const char* heads[] = {
        ("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
         "Content-Length: 100000\r\nConnection: close\r\n\r\n"),
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n",
        "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", // the body ends where the connection does
        "HTTP/1.1 207 Multi-Status\r\nX-Slow: ",
        "HTTP/1.",
    };
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        FakeHttpPeer server(
            PeerScript::trickle(std::string(100000, 'a'), std::chrono::milliseconds(50), head));
        dokubox::CDavSession session(nullptr);
        session.SetRequestAllowance(std::chrono::milliseconds(500));
        dokubox::DavEntryList list;
        EXPECT_EQ(session.ListFolder(server.url("/dav/a/"), list), dokubox::kDavFailed);
        EXPECT_EQ(session.CopyOrMove(server.url("/dav/a/x"), server.url("/dav/a/y"), 1),
                  dokubox::kDavFailed);
        const auto discard = [](ne_request* request) {
            ne_add_response_body_reader(
                request, ne_accept_2xx, [](void*, const char*, std::size_t) { return 0; }, nullptr);
            return true;
        };
        EXPECT_EQ(session.SendRequest(server.url("/dav/a/x"), "GET", {}, "[test]", discard),
                  dokubox::kDavFailed);
    }
}

// A download that fails half-way must not cost the file it was to replace.
TEST(HostileReplyTest, AFailedDownloadLeavesTheLocalFileAsItWas) {
    const std::string body(4000, 'n');
    const std::string reply = httpResponse(200, body);
    const PeerScript scripts[] = {
        PeerScript::cutOff(reply, reply.size() - 1000),
        PeerScript::reply(httpResponse(404, "gone")),
    };
    for (const PeerScript& script : scripts) {
        platform::test_support::TempDir local;
        const std::string path = local.path() + "/a.txt";
        std::ofstream(path) << "old content";
        FakeHttpPeer server(script);
        dokubox::CDavSession session(nullptr);
        session.SetRequestAllowance(std::chrono::milliseconds(2000));
        EXPECT_EQ(session.GetFile(path, server.url("/dav/a.txt"), dokubox::DavEntry{}),
                  dokubox::kDavNotFound);
        std::ostringstream kept;
        kept << std::ifstream(path).rdbuf();
        EXPECT_EQ(kept.str(), "old content");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary file left beside it";
    }
}

} // namespace
