// One bounded exchange against a scripted peer: what goes out, replies that
// end whole or not, bodies past their bound, and cancelling a request in
// flight.

#include "service/dav/http_exchange.h"
#include "service/dav/http_session.h"

#include "platform/file_replace.h"
#include "platform/testing/fake_http_peer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace service {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;
using Clock = std::chrono::steady_clock;
using Outcome = HttpExchange::Outcome;

// What one run of Exchange leaves for a test to check. The body stays empty when the exchange
// never began, because only the body sink fills it.
struct Exchanged {
    bool begun = false;
    int status = 0;
    Outcome outcome = Outcome::NotSent;
    std::string body;
    std::uint64_t bodyBytes = 0;
};

// Runs one exchange from start to end on a session of its own, so no connection carries over
// between calls. The body is read only if Begin succeeded; the status, outcome and byte count are
// taken either way, so a failed start can be checked too. The session is declared before the
// exchange, which works on its raw pointer, and so is destroyed after it.
Exchanged Exchange(const FakeHttpPeer& peer, const HttpExchange::Request& request,
                   const RequestBounds& bounds = {}) {
    const NeSessionPtr session = OpenHttpSession(*ParseDavUrl(peer.url()), {});
    HttpExchange exchange(session.get(), request, bounds);
    Exchanged result;
    result.begun = exchange.Begin();
    result.status = exchange.Status();
    if (result.begun) {
        // This sink takes every block, so an exchange that ends early here was ended by the peer,
        // a bound or a cancel. The returned bool is dropped because the outcome below says more.
        exchange.ReadBody([&result](const char* block, std::size_t n) {
            result.body.append(block, n);
            return true;
        });
    }
    // Asked for only after the body: a reply cut in its body has begun well, and its failure shows
    // only once the body is read.
    result.outcome = exchange.Result();
    result.bodyBytes = exchange.BodyBytes();
    return result;
}

// Sets only the target and leaves the method and the rest at the request's defaults.
HttpExchange::Request Get(std::string target = "/a.txt") {
    HttpExchange::Request request;
    request.target = std::move(target);
    return request;
}

// The status is 201 rather than 200 to show that the peer's own status is handed on. The query
// must stay in the request line, and the %2B in the body must arrive as written, neither decoded
// nor escaped again.
TEST(HttpExchange, SendsTheRequestAndReadsTheWholeReply) {
    FakeHttpPeer peer(PeerScript::reply(httpResponse(201, std::string(100000, 'r'))));
    HttpExchange::Request request;
    request.method = "POST";
    request.target = "/cgi/x.cgi?a=1";
    request.headers = {{"User-Agent", "VALTO TEST"}, {"patchpath", "client/a.exe"}};
    request.body = "crypt=ab%2B";
    const Exchanged got = Exchange(peer, request);
    EXPECT_EQ(got.outcome, Outcome::Done);
    EXPECT_EQ(got.status, 201);
    EXPECT_EQ(got.body, std::string(100000, 'r'));
    // With no request recorded, at() throws and fails the test, where an index would read past the
    // end.
    const auto sent = peer.requests().at(0);
    EXPECT_EQ(sent.requestLine, "POST /cgi/x.cgi?a=1 HTTP/1.1");
    EXPECT_EQ(sent.header("User-Agent"), "VALTO TEST");
    EXPECT_EQ(sent.header("patchpath"), "client/a.exe");
    EXPECT_EQ(sent.body, "crypt=ab%2B");
}

TEST(HttpExchange, SendsAFilesBytesAsTheBody) {
    platform::TemporaryFile file;
    ASSERT_FALSE(file.error());
    const std::string bytes(300000, 'f');
    // A short write would leave the file smaller than the length declared below, so the test stops
    // here.
    ASSERT_EQ(::write(file.fd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    FakeHttpPeer peer(PeerScript::reply(httpResponse(200, "taken")));
    HttpExchange::Request request;
    request.method = "PUT";
    request.target = "/up";
    // The write above left the file's offset at its end, 300000, and nothing rewinds it. The peer
    // must still get every byte, so the exchange may not depend on where the descriptor stands.
    request.bodyFd = file.fd();
    request.bodyLength = static_cast<std::int64_t>(bytes.size());
    EXPECT_EQ(Exchange(peer, request).outcome, Outcome::Done);
    EXPECT_EQ(peer.requests().at(0).body, bytes);
}

// Where the reply breaks decides the result. Once the headers are in, Begin succeeds and the
// outcome is Cut: the first case delivers 3000 of 4000 body bytes. Before that Begin fails, and
// the outcome is NotSent even though the peer may have answered something.
TEST(HttpExchange, RepliesThatDoNotArriveWhole) {
    const std::string whole = httpResponse(200, std::string(4000, 'w'));
    const struct {
        const char* name;
        PeerScript script;
        bool begun;
        Outcome outcome;
    } cases[] = {
        {"cut in the body", PeerScript::cutOff(whole, whole.size() - 1000), true, Outcome::Cut},
        {"cut in the headers", PeerScript::cutOff(whole, 20), false, Outcome::NotSent},
        {"no HTTP at all", PeerScript::garbage(), false, Outcome::NotSent},
        {"closed at once", PeerScript::closeAtOnce(), false, Outcome::NotSent},
        {"longer than it says", PeerScript::reply(httpResponse(200, std::string(10, 'x'), {}, 100)),
         true, Outcome::Cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpPeer peer(c.script);
        const Exchanged got = Exchange(peer, Get());
        EXPECT_EQ(got.begun, c.begun);
        EXPECT_EQ(got.outcome, c.outcome);
    }
}

// An endless body used to be read for as long as the server sent it (a
// download wrote 3.3 GB in 3 s): the deadline grew with every byte.
TEST(HttpExchange, AnEndlessBodyEndsAtItsBound) {
    // Without a Content-Length the body would end only when the connection closes, which this peer
    // never does, so the bound alone can end the read.
    FakeHttpPeer peer(PeerScript::endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"));
    RequestBounds bounds;
    bounds.maxBodyBytes = 1u << 20;
    const auto start = Clock::now();
    const Exchanged got = Exchange(peer, Get(), bounds);
    EXPECT_EQ(got.outcome, Outcome::TooLong);
    // The count may pass the bound by up to 64 KiB, since a block can arrive whole before the
    // excess is noticed: at most 1048576 + 65536 = 1114112 bytes.
    EXPECT_LE(got.bodyBytes, bounds.maxBodyBytes + (64u << 10));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

// Unlike a body of unknown length, this one is refused by Begin itself: 5000000000 declared
// against a bound of 1048576. No body byte is counted.
TEST(HttpExchange, ADeclaredLengthBeyondTheBoundFailsBeforeTheBody) {
    FakeHttpPeer peer(PeerScript::endless("HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n"
                                          "Connection: close\r\n\r\n"));
    RequestBounds bounds;
    bounds.maxBodyBytes = 1u << 20;
    const Exchanged got = Exchange(peer, Get(), bounds);
    EXPECT_FALSE(got.begun);
    EXPECT_EQ(got.outcome, Outcome::TooLong);
    EXPECT_EQ(got.bodyBytes, 0u);
}

// Drives the exchange directly, because the sink in Exchange never refuses. The outcome must be
// Stopped, which tells the caller's own refusal from a reply that was cut.
TEST(HttpExchange, ASinkThatRefusesStopsTheExchange) {
    FakeHttpPeer peer(PeerScript::reply(httpResponse(200, std::string(100000, 's'))));
    const NeSessionPtr session = OpenHttpSession(*ParseDavUrl(peer.url()), {});
    HttpExchange exchange(session.get(), Get(), {});
    ASSERT_TRUE(exchange.Begin());
    EXPECT_FALSE(exchange.ReadBody([](const char*, std::size_t) { return false; }));
    EXPECT_EQ(exchange.Result(), Outcome::Stopped);
}

// Cancel used to do nothing while a stalled server kept the request: it
// ran until its deadline, 60 s, or the 30 s stall.
TEST(HttpExchange, CancelEndsTheRequestInFlight) {
    // The two cases catch the cancel at different stages: the silent server holds the exchange in
    // Begin, the stalled body in ReadBody after the headers have come.
    const struct {
        const char* name;
        PeerScript script;
    } cases[] = {
        {"silent server", PeerScript::silent()},
        {"stalled body", PeerScript::trickle(std::string(1000, 'b'), std::chrono::seconds(30),
                                             "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpPeer peer(c.script);
        std::atomic<bool> cancel{false};
        RequestBounds bounds;
        bounds.cancel = &cancel;
        // The user cancels once the server has the request.
        std::thread user([&cancel, &peer] {
            // An EXPECT, not an ASSERT, which would return from the thread and leave the cancel
            // unset if the wait ran out.
            EXPECT_TRUE(peer.waitForRequests(1, std::chrono::seconds(30)));
            cancel = true;
        });
        const auto start = Clock::now();
        const Exchanged got = Exchange(peer, Get(), bounds);
        const auto took = Clock::now() - start;
        // The thread holds references to the flag and the peer, so it must end before either
        // leaves scope.
        user.join();
        EXPECT_EQ(got.outcome, Outcome::Cancelled);
        // The limit lies under the 30 s between two bytes of the stalled body, so passing shows
        // that the cancel ended the wait and not the next byte.
        EXPECT_LT(took, std::chrono::seconds(20)) << "the request ran on after the cancel";
    }
}

// The flag is up before the exchange exists. The outcome must be Cancelled, not NotSent, although
// nothing went out.
TEST(HttpExchange, ACancelledExchangeSendsNothing) {
    FakeHttpPeer peer;
    std::atomic<bool> cancel{true};
    RequestBounds bounds;
    bounds.cancel = &cancel;
    EXPECT_EQ(Exchange(peer, Get(), bounds).outcome, Outcome::Cancelled);
    // The peer takes one connection at a time, in order: once it has
    // answered a later one, it has seen any the cancelled exchange made.
    EXPECT_EQ(Exchange(peer, Get("/later.txt")).status, 200);
    // Counts connections as well as requests: the cancelled exchange may not even have connected.
    EXPECT_EQ(peer.connections(), 1u);
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].target, "/later.txt");
}

// No request is made; only whether a session comes back is checked. All four URLs must parse, as
// the results are dereferenced, so it is OpenHttpSession that turns the other schemes away with a
// null session.
TEST(HttpSession, OnlyHttpAndHttps) {
    EXPECT_TRUE(OpenHttpSession(*ParseDavUrl("http://127.0.0.1/"), {}));
    EXPECT_TRUE(OpenHttpSession(*ParseDavUrl("https://127.0.0.1/"), {}));
    EXPECT_FALSE(OpenHttpSession(*ParseDavUrl("ftp://127.0.0.1/"), {}));
    EXPECT_FALSE(OpenHttpSession(*ParseDavUrl("file://127.0.0.1/etc"), {}));
}

} // namespace
} // namespace service
