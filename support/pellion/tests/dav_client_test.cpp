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

} // namespace
} // namespace support::pellion
