#pragma once
// A scriptable HTTP peer on 127.0.0.1 for tests of clients: each connection
// gets what the test scripted for it (a whole reply, a reply cut off, an
// endless or trickling body, garbage, silence, an immediate close), and every
// request it read is kept for the test to look at. One request per
// connection (but for answerBeforeBody); the peer closes the connection
// after its reply. It serves on a thread of its own, one connection at a
// time.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform::test_support {

// One request as the peer read it.
struct HttpRequest {
    std::string requestLine; // "POST /cgi/x.cgi HTTP/1.1"
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // in order, as sent
    std::string head;      // request line and headers, up to and with the blank line
    std::string body;      // after Content-Length or chunked transfer coding
    bool complete = false; // the whole request arrived before the client stopped

    // The value of the first header of that name (case-blind).
    std::optional<std::string> header(std::string_view name) const;
};

// What one connection gets.
class PeerScript {
public:
    // The bytes, then a close.
    static PeerScript reply(std::string bytes);
    // The first n bytes of a reply, then a close.
    static PeerScript cutOff(std::string bytes, std::size_t n);
    // head, then chunk again and again until the client goes away.
    static PeerScript endless(std::string head, std::string chunk = std::string(1 << 16, 'x'));
    // head at once, then the bytes one at a time, one every interval.
    static PeerScript trickle(std::string bytes, std::chrono::milliseconds interval,
                              std::string head = {});
    // n bytes that are no HTTP (a fixed, reproducible pattern), then a close.
    static PeerScript garbage(std::size_t n = 4096);
    // Reads the request and never answers; the connection stays open until
    // the client gives up or the peer is destroyed.
    static PeerScript silent();
    // Closes the connection as soon as it is accepted, before reading.
    static PeerScript closeAtOnce();
    // Reads the head and about n bytes of the body, stops reading for the
    // pause (a server too busy to take the rest), then reads the rest and,
    // when the whole request arrived, answers with the bytes.
    static PeerScript stallReading(std::size_t n, std::chrono::milliseconds pause,
                                   std::string bytes);
    // As a server that refuses a request before its body (a challenge):
    // reads the head alone and answers with early at once, without "100
    // Continue", keeping the connection open; then takes as many bytes as
    // the head declared as that body, whatever they are, and reads the next
    // request of the connection, answered with then when it is one (else
    // with 400). The first request is kept without its body.
    static PeerScript answerBeforeBody(std::string early, std::string then);

private:
    friend class FakeHttpPeer;
    enum class Kind { Reply, Endless, Trickle, Silent, CloseAtOnce, StallReading, BeforeBody };
    PeerScript(Kind kind, std::string bytes) : kind_(kind), bytes_(std::move(bytes)) {}

    Kind kind_;
    std::string bytes_;
    std::string chunk_;
    std::chrono::milliseconds interval_{0};
    std::size_t stallAt_ = 0;
};

// "HTTP/1.1 <status> <reason>" with the extra header lines given (each ending
// in CR LF), Content-Length (the body's own unless declaredLength says
// otherwise), "Connection: close" and the body.
std::string httpResponse(int status, std::string_view body, std::string_view extraHeaders = {},
                         std::optional<std::size_t> declaredLength = std::nullopt);

class FakeHttpPeer {
public:
    // Every connection gets fallback unless one was scripted with then().
    explicit FakeHttpPeer(PeerScript fallback = PeerScript::reply(httpResponse(200, "")));
    ~FakeHttpPeer();
    FakeHttpPeer(const FakeHttpPeer&) = delete;
    FakeHttpPeer& operator=(const FakeHttpPeer&) = delete;

    // The next connection not yet scripted gets this; in order of the calls.
    FakeHttpPeer& then(PeerScript script);

    int port() const { return port_; }
    std::string hostPort() const; // "127.0.0.1:<port>"
    std::string url(std::string_view path = "/") const;

    // The requests read so far, in order.
    std::vector<HttpRequest> requests() const;
    // Connections accepted so far; one closed at once, or whose client sent
    // nothing, made no request.
    std::size_t connections() const;
    // Waits until n requests were read; false after the time-out.
    bool waitForRequests(std::size_t n,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits until a connection scripted with stallReading has stopped
    // reading (its client is sending the rest of the body meanwhile); false
    // after the time-out.
    bool waitForStall(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    void serve();
    void handle(int fd);
    void keep(HttpRequest request);
    void noteStall();
    bool stopping() const;

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    PeerScript fallback_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<PeerScript> scripted_;
    std::vector<HttpRequest> requests_;
    std::size_t connections_ = 0;
    std::size_t stalls_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace platform::test_support
