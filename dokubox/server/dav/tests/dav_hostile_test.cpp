// The session against a scripted server in the test: status codes taken from
// the reply, members that no caller may get, texts cut to fit, and downloads
// that fail.

#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/temp_dir.h"
#include "service/dav/testing/dav_replies.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

using service::test_support::Member;
using service::test_support::Multistatus;

std::string Response(int code, const std::string& body, const std::string& extra = {}) {
    return service::test_support::XmlReply(code, body, extra);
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

// Most servers send no creation date, which RFC 4918 leaves optional; their
// folders used to be listed empty. A member without one was created, as far
// as the listing can tell, when it was last changed; a response that gives
// no property at all is no member to list.
TEST(ListingReplyTest, ListsMembersWithoutCreationDateAndCutsLongNames) {
    std::string longName;
    for (int i = 0; i < 140; ++i) {
        longName += "%e3%81%82"; // "あ": two bytes in code page 932
    }
    const std::string noDate =
        "<D:response><D:href>/dav/a/nodate.txt</D:href><D:propstat><D:prop>"
        "<D:getlastmodified>Sat, 03 Jan 2026 03:04:05 GMT</D:getlastmodified>"
        "<D:getcontentlength>1</D:getcontentlength></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    const std::string noTimes = "<D:response><D:href>/dav/a/notimes/</D:href><D:propstat><D:prop>"
                                "<D:resourcetype><D:collection/></D:resourcetype></D:prop>"
                                "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    const std::string nothing =
        service::test_support::MemberStatus("/dav/a/forbidden.txt", 403) +
        "<D:response><D:href>/dav/a/unread.txt</D:href><D:propstat><D:prop>"
        "<D:getcontentlength/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status>"
        "</D:propstat></D:response>";
    FakeHttpPeer server(PeerScript::reply(Response(
        207, Multistatus(Member("/dav/a/") + Member("/dav/a/" + longName) + noDate + noTimes +
                         nothing + Member("/dav/a/%ff%fe.txt") + Member("/dav/a/c.txt")))));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(server.url("/dav/a/"), list), 0);
    // Not the folder, the members that gave nothing or the bad bytes.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[0].name, "notimes");
    EXPECT_EQ(list[0].IsCollection(), 1);
    EXPECT_EQ(list[0].creationTime, 0u);
    EXPECT_EQ(list[0].modifiedTime, 0u);
    EXPECT_STREQ(list[1].name, "c.txt");
    EXPECT_EQ(list[1].size, 7);
    EXPECT_EQ(list[1].creationTime, 1767323045u + 32400u);
    EXPECT_EQ(list[1].modifiedTime, 1767323045u + 32400u);
    EXPECT_STREQ(list[2].name, "nodate.txt");
    EXPECT_EQ(list[2].size, 1);
    EXPECT_EQ(list[2].modifiedTime, 1767409445u + 32400u);
    EXPECT_EQ(list[2].creationTime, list[2].modifiedTime);
    EXPECT_EQ(std::string(list[3].name).size(), 258u); // 129 whole characters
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

// A 207 reply that is no multistatus (a proxy's page) used to be listed as
// an empty folder, and the clash checks found no name in it.
TEST(ListingReplyTest, AReplyThatIsNoMultistatusFailsTheListing) {
    platform::test_support::TempDir temp;
    platform::test_support::ScopedEnv tmpdir{"TMPDIR", temp.path()};
    platform::test_support::ScopedEnv level{"VALTO_DEBUG_LOG", "1"};
    FakeHttpPeer server(PeerScript::reply(
        httpResponse(207, "<html><body><p>Sign in to use the network.</p></body></html>",
                     "Content-Type: text/html\r\n")));
    dokubox::CDebugLog log("dokubox test log");
    dokubox::CDavSession session(&log);
    dokubox::DavEntryList list{dokubox::DavEntry{}};
    EXPECT_EQ(session.ListFolder(server.url("/dav/a/"), list), dokubox::kDavFailed);
    EXPECT_TRUE(list.empty());
    dokubox::DavEntry entry;
    EXPECT_EQ(session.FindInParentListing(server.url("/dav/a/b.txt"), entry), dokubox::kDavFailed);
    const std::string logged = "[dav propfind]\r\nthe reply is no multistatus but <html>\r\n";
    EXPECT_EQ(platform::test_support::readFile(log.OutputPath()), logged + logged);
}

// One element of a hundred thousand attributes (a megabyte) used to hold
// the window for seconds inside the parser, and a few megabytes for
// minutes; the folder keeps what it showed.
TEST(ListingReplyTest, AnElementOfThousandsOfAttributesFailsTheListing) {
    platform::test_support::TempDir temp;
    platform::test_support::ScopedEnv tmpdir{"TMPDIR", temp.path()};
    platform::test_support::ScopedEnv level{"VALTO_DEBUG_LOG", "1"};
    std::string attributes;
    for (int i = 0; i < 100000; ++i) {
        attributes += " a" + std::to_string(i) + "=''";
    }
    FakeHttpPeer server(PeerScript::reply(Response(
        207, Multistatus(Member("/dav/a/b.txt") +
                         "<D:response><D:href>/dav/a/c.txt</D:href>"
                         "<D:propstat><D:prop><D:getcontentlength" +
                         attributes +
                         ">1</D:getcontentlength></D:prop>"
                         "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"))));
    dokubox::CDebugLog log("dokubox test log");
    dokubox::CDavSession session(&log);
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder(server.url("/dav/a/"), list), dokubox::kDavFailed);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(platform::test_support::readFile(log.OutputPath()),
              "[dav propfind]\r\nthe reply holds a tag or other construct longer than 65536 "
              "bytes\r\n");
}

TEST(ListingReplyTest, AMemberSentTwiceIsListedOnce) {
    FakeHttpPeer server;
    server.then(PeerScript::reply(Response(
        207, Multistatus(Member("/dav/a/") + Member("/dav/a/b.txt", 1) + Member("/dav/a/c/", 2) +
                         Member("/dav/a/b.txt", 3) + Member(server.url("/dav/a/%62.txt"), 4) +
                         Member("/dav/a/c", 5)))));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(server.url("/dav/a/"), list), dokubox::kDavOk);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].name, "b.txt");
    EXPECT_EQ(list[0].size, 1);
    EXPECT_STREQ(list[1].name, "c");
    EXPECT_EQ(list[1].size, 2);
}

std::ptrdiff_t EntriesIn(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator());
}

// A download used to write whatever the server sent: an endless body wrote
// 3.3 GB in 3 s, for the deadline grew with every byte that came.
TEST(HostileReplyTest, ADownloadTakesNoMoreThanItsListingGave) {
    const struct {
        const char* name;
        PeerScript get;
        int status;
    } cases[] = {
        {"endless", PeerScript::endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"),
         dokubox::kDavNotFound},
        {"longer than listed", PeerScript::reply(httpResponse(200, std::string(4000, 'm'))),
         dokubox::kDavNotFound},
        {"as listed", PeerScript::reply(httpResponse(200, "7 bytes")), dokubox::kDavOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::test_support::TempDir local;
        const std::string path = local.path() + "/a.txt";
        std::ofstream(path) << "old content";
        // The look-up lists the file with 7 bytes; then the GET.
        FakeHttpPeer server(c.get);
        server.then(PeerScript::reply(Response(207, Multistatus(Member("/dav/a.txt")))));
        dokubox::CDavSession session(nullptr);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(session.GetFile(path, server.url("/dav/a.txt")), c.status);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(platform::test_support::readFile(path),
                  c.status == dokubox::kDavOk ? "7 bytes" : "old content");
        EXPECT_EQ(EntriesIn(local.path()), 1) << "no temporary file left beside it";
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
        EXPECT_EQ(platform::test_support::readFile(path), "old content");
        EXPECT_EQ(EntriesIn(local.path()), 1) << "no temporary file left beside it";
    }
}

} // namespace
