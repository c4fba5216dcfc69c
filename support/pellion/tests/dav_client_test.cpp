// The WebDAV client's result codes: the reply of a finished request, and the
// failures that come before any request.

#include "support/pellion/dav_client.h"

#include "platform/testing/fake_http_peer.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace support::pellion {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;
using platform::test_support::TempDir;

TEST(CDavClient, MapStatusOnTheReplysStatus) {
    const struct {
        int neonResult;
        int status;
        int code;
    } cases[] = {
        {NE_OK, 201, kDavDone},          {NE_OK, 204, kDavDone},
        {NE_OK, 404, kDavFailed},        {NE_OK, 401, kDavAuthRefused},
        {NE_AUTH, 401, kDavAuthRefused}, {NE_OK, 507, kDavInsufficientStorage},
        {NE_OK, 403, kDavFailed},        {NE_CONNECT, 0, kDavFailed},
        {NE_ERROR, 200, kDavFailed},     {NE_OK, 301, kDavFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        service::DavReply reply;
        reply.neonResult = c.neonResult;
        reply.httpStatus = c.status;
        // A text naming another status than the reply's changes nothing.
        reply.errorText = "host 404.example:507 said 401";
        EXPECT_EQ(CDavClient::MapStatus(reply), c.code);
    }
}

TEST(CDavClient, FailuresBeforeAnyRequestLeaveTheLastErrorAlone) {
    FakeHttpPeer peer;
    DavRunState run;
    run.lastDavError = "earlier";
    CDavClient dav(run);
    const TempDir dir;
    const std::string file = dir.file("local.txt");
    std::ofstream(file) << "x";
    const std::string good = peer.url("/a");
    EXPECT_EQ(dav.Put(dir.file("missing"), good), kDavNoLocalFile);
    EXPECT_EQ(dav.Put(file, "http:///a"), kDavBadUrl);
    EXPECT_EQ(dav.MakeCollection("no-host"), kDavBadUrl);
    EXPECT_EQ(dav.CopyOrMove(good, "http://", true), kDavBadUrl);
    EXPECT_EQ(dav.Delete("http://127.0.0.1:1/\x81"), kDavBadUrl); // a cut double-byte character
    DavListItem item;
    EXPECT_EQ(dav.Stat("http:///", item), kDavBadUrl);
    EXPECT_EQ(run.lastDavError, "earlier");
    EXPECT_TRUE(peer.requests().empty());
}

TEST(CDavClient, CopyAndMoveNameTheDestinationOnTheSourcesServer) {
    FakeHttpPeer peer(PeerScript::reply(httpResponse(201, "")));
    DavRunState run;
    CDavClient dav(run);
    EXPECT_EQ(dav.CopyOrMove(peer.url("/t/a b.txt"), "http://elsewhere:99/t/c.txt", true),
              kDavDone);
    EXPECT_EQ(dav.CopyOrMove(peer.url("/t/c.txt"), peer.url("/t/d.txt"), false), kDavDone);
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestLine, "COPY /t/a%20b.txt HTTP/1.1");
    EXPECT_EQ(requests[0].header("Destination"), "http://" + peer.hostPort() + "/t/c.txt");
    EXPECT_EQ(requests[0].header("Depth"), "infinity");
    EXPECT_EQ(requests[0].header("Overwrite"), "T");
    EXPECT_EQ(requests[1].method, "MOVE");
    EXPECT_FALSE(requests[1].header("Depth"));
}

// Most servers send no creation date, which WebDAV leaves optional: such a
// member is an item all the same, created when it was last changed. Only a
// member without a resource type is none.
TEST(CDavClient, StatTakesAMemberWithoutCreationDate) {
    constexpr std::uint32_t kJan2 = 1767323045u + 32400u; // 2026-01-02 03:04:05 UTC, shifted
    constexpr std::uint32_t kJan3 = kJan2 + 86400;
    const std::string created = "<D:creationdate>2026-01-02T03:04:05Z</D:creationdate>";
    const std::string modified = "<D:getlastmodified>Sat, 03 Jan 2026 03:04:05 GMT"
                                 "</D:getlastmodified>";
    const std::string file = "<D:resourcetype/><D:getcontentlength>21</D:getcontentlength>";
    const std::string folder = "<D:resourcetype><D:collection/></D:resourcetype>";
    const struct {
        const char* name;
        std::string props;
        int code;
        std::uint32_t creation, modification;
        int collection, size;
    } cases[] = {
        {"both dates", created + modified + file, kDavDone, kJan2, kJan3, 0, 21},
        {"no creation date", modified + file, kDavDone, kJan3, kJan3, 0, 21},
        {"a folder without one", modified + folder, kDavDone, kJan3, kJan3, 1, 0},
        {"no date at all", file, kDavDone, 0, 0, 0, 21},
        {"no resource type", created + modified, kDavNoItem, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string multistatus =
            "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>"
            "<D:href>/t/test.txt</D:href><D:propstat><D:prop>" +
            c.props +
            "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
            "</D:multistatus>";
        FakeHttpPeer peer(
            PeerScript::reply(httpResponse(207, multistatus, "Content-Type: application/xml\r\n")));
        DavRunState run;
        CDavClient dav(run);
        DavListItem item;
        ASSERT_EQ(dav.Stat(peer.url("/t/test.txt"), item), c.code);
        if (c.code != kDavDone) {
            continue;
        }
        EXPECT_STREQ(item.name, "test.txt");
        EXPECT_EQ(item.creationTime, c.creation);
        EXPECT_EQ(item.modifiedTime, c.modification);
        EXPECT_EQ(item.collection, c.collection);
        EXPECT_EQ(item.size, c.size);
    }
}

} // namespace
} // namespace support::pellion
