// The scripted HTTP peer against a raw socket client: what each connection
// gets, in order, and what the peer kept of each request.

#include "platform/testing/fake_http_peer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace platform::test_support {
namespace {

using namespace std::chrono_literals;

// One connection to the peer, as a client sees it.
class Client {
public:
    // Nothing is thrown on failure: without a socket fd_ is -1, connect fails on it and
    // connected() stays false. Port and address both go in network byte order.
    explicit Client(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Client() { ::close(fd_); }

    bool connected() const { return connected_; }
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE and
    // end the whole test program; CloseAtOnceReadsNothing does write so late.
    void send(std::string_view data) { ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL); }
    // Closes the sending half only: the peer sees the end of the request, while receive() can
    // still read the answer.
    void finishSending() { ::shutdown(fd_, SHUT_WR); }
    // True when something (data or the end) arrives within the time.
    bool readable(std::chrono::milliseconds within) {
        // poll also reports a hang-up or an error, which is how the end counts as readable. A
        // timeout gives 0 and a failure -1, both false.
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(within.count())) > 0;
    }
    // Reads up to limit bytes or the end of the stream; counts the reads.
    std::string receive(std::size_t limit = std::string::npos) {
        std::string data;
        char buffer[65536];
        // The 10 seconds run anew for each read, so a slow but steady peer is never cut off. The
        // limit is checked before a read, so the result can pass it by up to 65535 bytes.
        while (data.size() < limit && readable(10s)) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // The end of the stream (0) and an error (-1) both stop here, and the caller gets what
            // had arrived so far.
            if (n <= 0)
                break;
            ++reads;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        return data;
    }

    // Counts only the reads that brought data, so a test can tell a trickle from a single block.
    int reads = 0;

private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST(FakeHttpPeer, KeepsWhatEachRequestCarried) {
    // The sized body is exactly 11 bytes and stays undecoded, %2B included. Chunk sizes are
    // hexadecimal: 4 and A give 4 + 10 = 14 bytes, joined without their size lines. The last case
    // announces 10 bytes and sends 3.
    const struct {
        const char* name;
        std::string sent;
        std::string requestLine;
        std::string target;
        std::string agent; // from a header spelt in any case
        std::string body;
        bool complete;
    } cases[] = {
        {"plain GET", "GET /a/b?x=1 HTTP/1.1\r\nHost: h\r\nuser-agent: T1\r\n\r\n",
         "GET /a/b?x=1 HTTP/1.1", "/a/b?x=1", "T1", "", true},
        {"sized body",
         "POST /cgi/x.cgi HTTP/1.1\r\nUser-Agent:  T2 \r\nContent-Length: 11\r\n\r\ncrypt=ab%2B",
         "POST /cgi/x.cgi HTTP/1.1", "/cgi/x.cgi", "T2", "crypt=ab%2B", true},
        {"chunked body",
         "PUT /f HTTP/1.1\r\nUSER-AGENT: T3\r\nTransfer-Encoding: chunked\r\n\r\n"
         "4\r\nabcd\r\nA\r\n0123456789\r\n0\r\n\r\n",
         "PUT /f HTTP/1.1", "/f", "T3", "abcd0123456789", true},
        {"body cut short", "POST /p HTTP/1.1\r\nUser-Agent: T4\r\nContent-Length: 10\r\n\r\nabc",
         "POST /p HTTP/1.1", "/p", "T4", "abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = httpResponse(200, "done");
        FakeHttpPeer peer(PeerScript::reply(reply));
        Client client(peer.port());
        ASSERT_TRUE(client.connected());
        client.send(c.sent);
        // Needed by the body cut short: after 3 of 10 bytes only the end of the stream tells the
        // peer that no more will come.
        client.finishSending();
        // Even the request cut short gets the whole reply from this script. Reading to the end
        // comes first, because requests() is then read without waiting.
        EXPECT_EQ(client.receive(), reply);
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), 1u);
        const HttpRequest& r = requests[0];
        EXPECT_EQ(r.requestLine, c.requestLine);
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.header("User-Agent"), c.agent);
        // A header that was not sent is nullopt, not an empty string.
        EXPECT_EQ(r.header("X-Missing"), std::nullopt);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.head.substr(0, r.requestLine.size()), r.requestLine);
    }
}

TEST(FakeHttpPeer, EachConnectionGetsItsScriptInTurnThenTheFallback) {
    const std::string whole = httpResponse(404, "gone", "X-A: 1\r\n");
    // The last argument is the announced Content-Length: 100, while the body has only the 5 bytes
    // of "short".
    const std::string promised = httpResponse(200, "short", {}, 100);
    FakeHttpPeer peer(PeerScript::reply("fallback"));
    peer.then(PeerScript::reply(whole))
        .then(PeerScript::cutOff(promised, 20))
        .then(PeerScript::garbage(64))
        .then(PeerScript::reply(promised));

    std::vector<std::string> got;
    // Six connections meet four queued scripts, so numbers 4 and 5 get the fallback. Each client
    // reads to the end before the next connects, which keeps the order certain.
    for (int i = 0; i < 6; ++i) {
        Client client(peer.port());
        client.send("GET /" + std::to_string(i) + " HTTP/1.1\r\n\r\n");
        got.push_back(client.receive());
    }
    EXPECT_EQ(got[0], "HTTP/1.1 404 Not Found\r\nX-A: 1\r\nContent-Length: 4\r\n"
                      "Connection: close\r\n\r\ngone");
    EXPECT_EQ(got[1], promised.substr(0, 20));
    EXPECT_EQ(got[2].size(), 64u);
    EXPECT_NE(got[2].substr(0, 4), "HTTP");
    EXPECT_NE(got[3].find("Content-Length: 100\r\n"), std::string::npos);
    EXPECT_EQ(got[3].substr(got[3].size() - 5), "short");
    EXPECT_EQ(got[4], "fallback");
    EXPECT_EQ(got[5], "fallback");
    EXPECT_EQ(peer.connections(), 6u);
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[3].target, "/3");
}

TEST(FakeHttpPeer, EndlessBodyRunsUntilTheClientLeaves) {
    FakeHttpPeer peer(PeerScript::reply("next"));
    peer.then(PeerScript::endless("HTTP/1.1 200 OK\r\n\r\n<a>", "7777"));
    {
        // The inner scope closes this client, which is what ends the endless body; the next
        // connection then shows that the peer has moved on.
        Client client(peer.port());
        client.send("GET / HTTP/1.1\r\n\r\n");
        // 4 << 20 is 4 MiB. The result may be somewhat longer, hence the comparison with "at
        // least" below.
        const std::string data = client.receive(4 << 20);
        ASSERT_GE(data.size(), 4u << 20);
        // 22 bytes: 15 of status line, 4 of line ends and 3 of "<a>".
        EXPECT_EQ(data.substr(0, 22), "HTTP/1.1 200 OK\r\n\r\n<a>");
        // The reading may stop anywhere inside a repeated "7777", so only the kind of byte is
        // checked, not the place.
        EXPECT_EQ(data.substr(data.size() - 8, 8).find_first_not_of('7'), std::string::npos);
    }
    Client after(peer.port());
    after.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(after.receive(), "next");
}

TEST(FakeHttpPeer, TrickleSendsTheBytesOneByOne) {
    FakeHttpPeer peer(PeerScript::trickle("HTTP/1.1 200", 20ms));
    Client client(peer.port());
    client.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.receive(), "HTTP/1.1 200");
    // Twelve bytes are sent, but the system may join neighbours into one read, so the test asks
    // for more than 2 reads and not for 12.
    EXPECT_GT(client.reads, 2); // not all at once
}

// The stall is what a test of a client's stop waits for; a client that goes
// meanwhile leaves its request incomplete, kept at once.
TEST(FakeHttpPeer, AStallOfReadingIsToldAndEndsWhenTheClientGoes) {
    FakeHttpPeer peer(PeerScript::stallReading(4, 30s, httpResponse(201, "")));
    Client client(peer.port());
    // Announces 10 bytes and sends 4, the very count after which the script stops reading.
    client.send("PUT /f HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123");
    ASSERT_TRUE(peer.waitForStall());
    // During the stall the request is still open, so it is not yet in the list.
    EXPECT_TRUE(peer.requests().empty());
    // Ending the sending half counts as the client's going, and leaves the other half open to
    // check that no answer comes.
    client.finishSending();
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_EQ(peer.requests()[0].body, "0123");
    EXPECT_FALSE(peer.requests()[0].complete);
    EXPECT_EQ(client.receive(), "") << "no answer to a request that did not come whole";
}

TEST(FakeHttpPeer, SilentPeerReadsTheRequestAndNeverAnswers) {
    // Held by pointer so that the peer can be destroyed while the client is still connected.
    auto peer = std::make_unique<FakeHttpPeer>(PeerScript::silent());
    Client client(peer->port());
    client.send("GET /quiet HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(peer->waitForRequests(1));
    EXPECT_EQ(peer->requests()[0].target, "/quiet");
    // Neither data nor an end may come: a closed connection would be readable too.
    EXPECT_FALSE(client.readable(200ms));
    peer.reset(); // does not wait for the client
    EXPECT_EQ(client.receive(), "");
}

TEST(FakeHttpPeer, CloseAtOnceReadsNothing) {
    FakeHttpPeer peer(PeerScript::closeAtOnce());
    Client client(peer.port());
    // Reading to the end first makes sure the peer has closed before the client sends anything.
    EXPECT_EQ(client.receive(), "");
    client.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(peer.connections(), 1u);
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_EQ(peer.url("/x"), "http://127.0.0.1:" + std::to_string(peer.port()) + "/x");
}

TEST(FakeHttpPeer, AClientThatSendsNothingMakesNoRequest) {
    FakeHttpPeer peer(PeerScript::reply("unasked"));
    {
        Client client(peer.port());
        client.finishSending();
        // The script answers although nothing was asked; only the list of requests leaves this
        // connection out.
        EXPECT_EQ(client.receive(), "unasked");
    }
    Client next(peer.port());
    next.send("GET /second HTTP/1.1\r\n\r\n");
    // The answer itself does not matter; reading it to the end lets the peer finish with the
    // request before the list is checked.
    next.receive();
    EXPECT_EQ(peer.connections(), 2u);
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].target, "/second");
}

} // namespace
} // namespace platform::test_support
