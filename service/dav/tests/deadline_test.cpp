// The time a request may take: the deadline and how bytes widen it, and the
// connection watch that holds status lines, headers and bodies of every kind
// of request to it.

#include "service/dav/dav_request.h"
#include "service/dav/http_exchange.h"

#include "platform/testing/fake_http_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace service {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::PeerScript;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(RequestDeadline, BytesThatArriveWidenIt) {
    const RequestDeadline deadline(1000ms);
    EXPECT_EQ(deadline.End(RequestDeadline::kBytesPerSecond) - deadline.End(0), 1000ms);
    EXPECT_EQ(deadline.End(RequestDeadline::kBytesPerSecond / 2) - deadline.End(0), 500ms);
    // The bytes of earlier requests of a task count as if they had come now.
    const RequestDeadline later = deadline.Widened(3 * RequestDeadline::kBytesPerSecond);
    EXPECT_EQ(later.End(0), deadline.End(3 * RequestDeadline::kBytesPerSecond));
    EXPECT_FALSE(deadline.Passed(0));
}

const PropertyName kCreationDate[] = {{"DAV:", "creationdate"}};

// A server that sends a byte now and then used to keep each request, and
// the window waiting on it, for good: every kind of request ends with a
// failure once its time is up, whether the server trickles the status line,
// the headers or the body.
TEST(ConnectionWatch, ATricklingServerFailsEveryRequestAtItsDeadline) {
    const char* heads[] = {
        ("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
         "Content-Length: 100000\r\nConnection: close\r\n\r\n"),
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n",
        "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", // the body ends where the connection does
        "HTTP/1.1 207 Multi-Status\r\nX-Slow: ",
        "HTTP/1.",
    };
    constexpr auto kAllowance = 500ms;
    // The allowance, what the bytes that trickled in add, and the watch's turn.
    constexpr auto kLatest = kAllowance + 1000ms;
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        FakeHttpPeer server(PeerScript::trickle(std::string(100000, 'a'), 50ms, head));
        const DavUrl url = *ParseDavUrl(server.url("/dav/a/"));
        {
            const NeSessionPtr session = OpenDavSession(url, {}, nullptr);
            const auto start = Clock::now();
            const DavReply reply = DispatchPropfind(
                session.get(), "/dav/a/", 1, kCreationDate,
                [](const ne_uri&, const PropfindReader::Values&) {}, {RequestDeadline(kAllowance)});
            EXPECT_LT(Clock::now() - start, kLatest);
            EXPECT_FALSE(reply.neonResult == NE_OK && reply.httpStatus / 100 == 2);
        }
        {
            const NeSessionPtr session = OpenDavSession(url, {}, nullptr);
            const NeRequestPtr request(ne_request_create(session.get(), "COPY", "/dav/a/x"));
            const auto start = Clock::now();
            const DavReply reply =
                DispatchDavRequest(session.get(), request.get(), {RequestDeadline(kAllowance)});
            EXPECT_LT(Clock::now() - start, kLatest);
            EXPECT_NE(reply.neonResult, NE_OK);
        }
        {
            const NeSessionPtr session = OpenHttpSession(url, {});
            HttpExchange::Request get;
            get.target = "/dav/a/x";
            HttpExchange exchange(session.get(), get, {RequestDeadline(kAllowance)});
            const auto start = Clock::now();
            const bool whole = exchange.Begin() &&
                               exchange.ReadBody([](const char*, std::size_t) { return true; });
            EXPECT_LT(Clock::now() - start, kLatest);
            EXPECT_FALSE(whole);
            EXPECT_EQ(exchange.Result(), HttpExchange::Outcome::OutOfTime);
        }
    }
}

// Cancel used to wait for the deadline of a stalled request, 60 s.
TEST(ConnectionWatch, ACancelledRequestEnds) {
    FakeHttpPeer server(PeerScript::silent());
    const NeSessionPtr session = OpenDavSession(*ParseDavUrl(server.url("/dav/")), {}, nullptr);
    const NeRequestPtr request(ne_request_create(session.get(), "MKCOL", "/dav/x/"));
    std::atomic<bool> cancel{false};
    RequestBounds bounds;
    bounds.cancel = &cancel;
    // The user cancels once the server has the request.
    std::thread user([&cancel, &server] {
        EXPECT_TRUE(server.waitForRequests(1, 30s));
        cancel = true;
    });
    const auto start = Clock::now();
    const DavReply reply = DispatchDavRequest(session.get(), request.get(), bounds);
    const auto took = Clock::now() - start;
    user.join();
    EXPECT_NE(reply.neonResult, NE_OK);
    EXPECT_EQ(reply.errorText, "the request was cancelled");
    EXPECT_LT(took, 20s) << "the request waited for its deadline";
}

// A request of a task stopped before it began used to go out, and the watch
// shut it only at its next look: a small upload completed.
TEST(ConnectionWatch, ARequestCancelledBeforeItBeganIsNotSent) {
    FakeHttpPeer server(PeerScript::reply(platform::test_support::httpResponse(201, "")));
    const DavUrl url = *ParseDavUrl(server.url("/dav/"));
    {
        const NeSessionPtr session = OpenDavSession(url, {}, nullptr);
        const std::atomic<bool> cancel{true};
        RequestBounds bounds;
        bounds.cancel = &cancel;
        const NeRequestPtr put(ne_request_create(session.get(), "PUT", "/dav/a.txt"));
        ne_set_request_body_buffer(put.get(), "content", 7);
        const DavReply putReply = DispatchDavRequest(session.get(), put.get(), bounds);
        const DavReply listing = DispatchPropfind(
            session.get(), "/dav/", 1, kCreationDate,
            [](const ne_uri&, const PropfindReader::Values&) {}, bounds);
        for (const DavReply& reply : {putReply, listing}) {
            EXPECT_NE(reply.neonResult, NE_OK);
            EXPECT_EQ(reply.errorText, "the request was cancelled");
        }
    }
    // The peer takes one connection at a time, in order: once it has
    // answered a later request, it has read any the cancelled ones sent.
    const NeSessionPtr later = OpenDavSession(url, {}, nullptr);
    const NeRequestPtr mkcol(ne_request_create(later.get(), "MKCOL", "/dav/later/"));
    EXPECT_EQ(DispatchDavRequest(later.get(), mkcol.get(), {}).httpStatus, 201);
    ASSERT_EQ(server.requests().size(), 1u) << "a cancelled request went out";
    EXPECT_EQ(server.requests()[0].target, "/dav/later/");
}

} // namespace
} // namespace service
