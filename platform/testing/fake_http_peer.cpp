/*
 * Serves scripted HTTP answers on a loopback port from one thread, so that tests can see how a
 * client copes with replies that are cut off, slow, endless, early or absent. serve() accepts a
 * connection, handle() takes the next queued script or else a copy of the fallback, and a
 * PeerConnection reads the request and sends the bytes. A request is stored through keep() before
 * its scripted answer goes out, so a client that has the answer can count on the request being in
 * requests(). mutex_ guards the queue, the stored requests, the counts and stop_, and changed_
 * wakes waiting tests.
 */
#include "platform/testing/fake_http_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>

namespace platform::test_support {
namespace {

// Bounds what is buffered while looking for a line end or the end of a head, so that a client that
// never sends one cannot grow the buffer without limit. The test comes before each read, so the
// last read may go past it.
constexpr std::size_t kMaxHead = 1 << 20;

const char* reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 207:
        return "Multi-Status";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 412:
        return "Precondition Failed";
    case 423:
        return "Locked";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 507:
        return "Insufficient Storage";
    // Other codes, such as 418, still get a phrase, so the status line keeps its three parts.
    default:
        return "Status";
    }
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The '\r' matters for a head cut off between '\r' and '\n', whose last line is not split at a
    // line end.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// Also gets heads that broke off early, so each part is optional: what did not arrive leaves its
// field as it was.
void parseHead(HttpRequest& request) {
    std::string_view rest(request.head);
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        // A last line without a line end uses up the rest, which ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        if (line.empty())
            break;
        if (first) {
            first = false;
            request.requestLine = std::string(line);
            // For "GET /a HTTP/1.1", a is 3 and b is 6, so the target is the two characters from
            // 4. With one space only, b is npos and substr() takes the rest of the line; with
            // none, the whole line becomes the method.
            const std::size_t a = line.find(' ');
            const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
            request.method = std::string(line.substr(0, a));
            if (a != std::string_view::npos)
                request.target = std::string(line.substr(a + 1, b - a - 1));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            request.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
}

// The body length the head declares; 0 without one or with a malformed one.
std::size_t declaredLength(const HttpRequest& request) {
    if (const auto field = request.header("Content-Length")) {
        try {
            return std::stoul(*field);
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// "METHOD /target HTTP/1.x".
bool isRequestLine(const HttpRequest& request) {
    // The parts must fill the line exactly. In "PUT /a HTTP/1.1" the version starts at 6, which is
    // 3 for the method, 1 for the space and 2 for the target. Body bytes left over in front of a
    // request make this fail.
    const std::string& line = request.requestLine;
    const std::size_t version = line.rfind(" HTTP/1.");
    return !request.method.empty() &&
           std::all_of(request.method.begin(), request.method.end(),
                       [](char c) { return c >= 'A' && c <= 'Z'; }) &&
           request.target.rfind('/', 0) == 0 && version != std::string::npos &&
           version == request.method.size() + 1 + request.target.size();
}

} // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    // Names match without regard to case, and the first of several equal ones wins. Comparing
    // sizes first keeps "Content" from matching "Content-Length", and the bounded compare is
    // needed because a string_view has no terminating zero.
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    }
    return std::nullopt;
}

PeerScript PeerScript::reply(std::string bytes) {
    return PeerScript(Kind::Reply, std::move(bytes));
}

PeerScript PeerScript::cutOff(std::string bytes, std::size_t n) {
    // Without the min(), an n beyond the end would pad the reply with zero bytes.
    bytes.resize(std::min(n, bytes.size()));
    return PeerScript(Kind::Reply, std::move(bytes));
}

PeerScript PeerScript::endless(std::string head, std::string chunk) {
    PeerScript script(Kind::Endless, std::move(head));
    // Adding an empty chunk would never end the loop below. A 3-byte chunk is repeated until the
    // buffer holds 65538 bytes.
    if (chunk.empty())
        chunk = "x";
    // Sent whole again and again: a short one is repeated to fill a write.
    while (script.chunk_.size() < (1 << 16))
        script.chunk_ += chunk;
    return script;
}

PeerScript PeerScript::trickle(std::string bytes, std::chrono::milliseconds interval,
                               std::string head) {
    PeerScript script(Kind::Trickle, std::move(bytes));
    script.interval_ = interval;
    // In this kind chunk_ is the head, sent in one go, and only bytes_ goes out byte by byte.
    script.chunk_ = std::move(head);
    return script;
}

PeerScript PeerScript::garbage(std::size_t n) {
    std::string bytes(n, '\0');
    // A fixed start value gives the same bytes on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the top byte is taken because the low bits of such a
    // generator repeat soonest.
    unsigned state = 0x9e3779b9u;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    if (!bytes.empty())
        bytes[0] = '\xff'; // never the start of a status line
    return PeerScript(Kind::Reply, std::move(bytes));
}

PeerScript PeerScript::silent() {
    return PeerScript(Kind::Silent, {});
}

PeerScript PeerScript::closeAtOnce() {
    return PeerScript(Kind::CloseAtOnce, {});
}

PeerScript PeerScript::stallReading(std::size_t n, std::chrono::milliseconds pause,
                                    std::string bytes) {
    PeerScript script(Kind::StallReading, std::move(bytes));
    // The pause shares interval_ with trickle(); bytes_ is the answer given once the whole request
    // has been read.
    script.stallAt_ = n;
    script.interval_ = pause;
    return script;
}

PeerScript PeerScript::answerBeforeBody(std::string early, std::string then) {
    PeerScript script(Kind::BeforeBody, std::move(early));
    // bytes_ is sent after the head of the first request, chunk_ after the second request on the
    // same connection.
    script.chunk_ = std::move(then);
    return script;
}

// extraHeaders goes in as it is, so each line in it must end in "\r\n". A declaredLength above the
// body's size makes a reply that ends too soon: 10 declared with a body of "abc" leaves the client
// waiting for 7 bytes.
std::string httpResponse(int status, std::string_view body, std::string_view extraHeaders,
                         std::optional<std::size_t> declaredLength) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    out += extraHeaders;
    out += "Content-Length: " + std::to_string(declaredLength.value_or(body.size())) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

// What the serving thread does with one connection. Every wait also watches
// the wake pipe, so that destroying the peer never hangs on a client.
class PeerConnection {
public:
    // Takes over fd but only borrows wake. The socket is non-blocking so that all waiting happens
    // in poll(), where the wake pipe is seen too; TCP_NODELAY lets the single bytes of a trickle
    // leave without being gathered.
    PeerConnection(int fd, int wake) : fd_(fd), wake_(wake) {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~PeerConnection() {
        ::shutdown(fd_, SHUT_WR);
        // The loop takes only what has already arrived: on a non-blocking socket recv() then
        // fails, so closing does not wait for a client that stays connected.
        char buffer[4096];
        // What the client still sent would turn the close into a reset that
        // can throw away the reply before the client read it.
        while (::recv(fd_, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(fd_);
    }
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // False when the peer is stopping.
    bool wait(short events) {
        // poll() also reports errors and hang-ups on fd_ unasked. They count as ready here, and
        // the recv() or send() that follows finds out what happened.
        pollfd fds[2] = {{fd_, events, 0}, {wake_, POLLIN, 0}};
        while (true) {
            const int n = ::poll(fds, 2, -1);
            if (n < 0 && errno == EINTR)
                continue;
            return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
        }
    }

    // Sleeps; false when the peer stops or the client hangs up meanwhile
    // (the next connection need not wait for a pause nobody hears).
    bool pause(std::chrono::milliseconds interval) {
        // POLLRDHUP also fires when the client has merely shut down its sending side, so that ends
        // a pause as well.
        pollfd fds[2] = {{wake_, POLLIN, 0}, {fd_, POLLRDHUP, 0}};
        while (true) {
            const int n = ::poll(fds, 2, static_cast<int>(interval.count()));
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the full interval passed with no event; an interrupted poll starts the
            // interval again.
            return n == 0;
        }
    }

    // Appends what arrives to `into`; false at the end of the stream.
    bool receive(std::string& into) {
        if (!wait(POLLIN))
            return false;
        char buffer[16384];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // Nothing was added but the stream goes on, so callers must test what they have and call
        // again.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        if (n <= 0)
            return false;
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    bool send(std::string_view data) {
        while (!data.empty()) {
            if (!wait(POLLOUT))
                return false;
            // MSG_NOSIGNAL turns a write to a client that has gone into an error; the default
            // SIGPIPE would end the whole test program. A short write is normal, and the loop
            // sends the remainder.
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Reads the head of a request; false when the connection ended first
    // (the head holds what came).
    bool readHead(HttpRequest& request) {
        std::size_t headEnd;
        while ((headEnd = data_.find("\r\n\r\n")) == std::string::npos) {
            if (data_.size() > kMaxHead || !receive(data_)) {
                request.head = std::exchange(data_, {});
                parseHead(request);
                return false;
            }
        }
        // The blank line belongs to the head. What arrived behind it stays in data_ as the start
        // of the body or of the next request.
        request.head = data_.substr(0, headEnd + 4);
        parseHead(request);
        data_.erase(0, headEnd + 4);
        return true;
    }

    // Takes n bytes of what the client sends, or all until it stops.
    void skip(std::size_t n) {
        while (data_.size() < n && receive(data_)) {
        }
        data_.erase(0, std::min(n, data_.size()));
    }

    // Reads one request: the head, then a Content-Length or chunked body;
    // with a stall, it stops reading for that long once stallAt bytes of a
    // Content-Length body are there, and tells stalled first.
    HttpRequest readRequest(std::size_t stallAt = std::string::npos,
                            std::chrono::milliseconds stall = {},
                            const std::function<void()>& stalled = {}) {
        HttpRequest request;
        if (!readHead(request))
            return request;
        // As an HTTP/1.1 server does: a client that waits before its body
        // is told to send it.
        if (const auto expect = request.header("Expect");
            expect && ::strcasecmp(expect->c_str(), "100-continue") == 0) {
            send("HTTP/1.1 100 Continue\r\n\r\n");
        }

        const auto coding = request.header("Transfer-Encoding");
        // Tested before Content-Length, so chunked coding wins when both are given. Only the exact
        // value "chunked" counts, in either case.
        if (coding && ::strcasecmp(coding->c_str(), "chunked") == 0) {
            request.complete = readChunked(data_, request.body);
            return request;
        }
        const std::size_t length = declaredLength(request);
        // With a length of 5000 and stallAt 1000, reading pauses once when at least 1000 bytes are
        // there, then goes on to 5000. Resetting stallAt to npos keeps it to one pause.
        while (data_.size() < length) {
            if (data_.size() >= stallAt) {
                stallAt = std::string::npos;
                if (stalled)
                    stalled();
                // A client that hangs up during the pause leaves the request incomplete, and
                // handle() then sends it no answer.
                if (!pause(stall))
                    break;
            }
            if (!receive(data_))
                break;
        }
        request.complete = data_.size() >= length;
        // Holds what came when the stream broke off. Bytes beyond the declared length stay in
        // data_ for a following request.
        request.body = data_.substr(0, length);
        data_.erase(0, std::min(length, data_.size()));
        return request;
    }

private:
    bool readLine(std::string& data, std::string& line) {
        std::size_t end;
        while ((end = data.find("\r\n")) == std::string::npos) {
            if (data.size() > kMaxHead || !receive(data))
                return false;
        }
        line = data.substr(0, end);
        data.erase(0, end + 2);
        return true;
    }

    // For "5\r\nhello\r\n0\r\n\r\n" it reads the size 5, waits for 7 bytes, keeps 5 and drops the
    // line end with them; the 0 and the blank line then give true. A stream that ends anywhere
    // earlier gives false, with the chunks so far in body.
    bool readChunked(std::string& data, std::string& body) {
        std::string line;
        while (readLine(data, line)) {
            std::size_t size = 0;
            try {
                // Sizes are hexadecimal, "1a" being 26. Parsing stops at the first other
                // character, so an extension after ';' is ignored.
                size = std::stoul(line, nullptr, 16);
            } catch (const std::exception&) {
                return false;
            }
            if (size == 0) {
                while (readLine(data, line)) { // trailers, up to the blank line
                    if (line.empty())
                        return true;
                }
                return false;
            }
            while (data.size() < size + 2) {
                if (!receive(data))
                    return false;
            }
            body.append(data, 0, size);
            data.erase(0, size + 2);
        }
        return false;
    }

    int fd_;
    int wake_;
    std::string data_; // arrived, not read as a request yet
};

FakeHttpPeer::FakeHttpPeer(PeerScript fallback) : fallback_(std::move(fallback)) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("fake HTTP peer: no pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    // The port stays 0, so the system picks a free one and peers in parallel tests do not collide;
    // getsockname() then tells which.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listener_);
        ::close(wakeRead_);
        ::close(wakeWrite_);
        throw std::runtime_error("fake HTTP peer: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    // Started last because serve() uses the descriptors set above. Clients may connect before it
    // runs, as the listening socket already queues them.
    thread_ = std::thread([this] { serve(); });
}

FakeHttpPeer::~FakeHttpPeer() {
    {
        // stop_ is set before the byte is written, so the woken thread finds it true. Nothing
        // reads the byte, so the pipe stays readable and each later wait ends at once too.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    const char byte = 0;
    (void)!::write(wakeWrite_, &byte, 1);
    // The thread polls these descriptors, so they may be closed only after it has ended.
    thread_.join();
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

FakeHttpPeer& FakeHttpPeer::then(PeerScript script) {
    // Scripts are used up in the order given, one for each connection, also while the thread is
    // serving. Returning the peer allows calls to be chained.
    std::lock_guard lock(mutex_);
    scripted_.push_back(std::move(script));
    return *this;
}

std::string FakeHttpPeer::hostPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string FakeHttpPeer::url(std::string_view path) const {
    return "http://" + hostPort() + std::string(path);
}

std::vector<HttpRequest> FakeHttpPeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeHttpPeer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool FakeHttpPeer::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Also true at once when enough requests came before the call; false when the time runs out
    // first.
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

bool FakeHttpPeer::waitForStall(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return stalls_ > 0; });
}

// Called on the serving thread just before its pause, so a test woken by it can act while reading
// is halted. The count is never reset, so one stall satisfies each later wait.
void FakeHttpPeer::noteStall() {
    {
        std::lock_guard lock(mutex_);
        ++stalls_;
    }
    changed_.notify_all();
}

bool FakeHttpPeer::stopping() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

// One connection is served to its end before the next is accepted; others wait in the listen
// queue. A failed or woken poll goes back to the stopping() test.
void FakeHttpPeer::serve() {
    while (!stopping()) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0 || fds[1].revents != 0)
            continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            handle(fd);
    }
}

void FakeHttpPeer::handle(int fd) {
    std::optional<PeerScript> script;
    {
        // The script is moved or copied out under the lock, so then() can add more while this one
        // plays. The connection counts even when it is closed at once.
        std::lock_guard lock(mutex_);
        ++connections_;
        if (!scripted_.empty()) {
            script.emplace(std::move(scripted_.front()));
            scripted_.pop_front();
        } else {
            script.emplace(fallback_);
        }
    }
    // No PeerConnection owns the descriptor yet, so it is closed by hand and no request is read or
    // stored.
    if (script->kind_ == PeerScript::Kind::CloseAtOnce) {
        ::close(fd);
        return;
    }
    PeerConnection connection(fd, wakeRead_);
    if (script->kind_ == PeerScript::Kind::BeforeBody) {
        HttpRequest first;
        if (!connection.readHead(first)) {
            if (!first.head.empty())
                keep(std::move(first));
            return;
        }
        const std::size_t length = declaredLength(first);
        // Stored with its head alone, as the body is skipped below; the length had to be taken
        // before the move.
        keep(std::move(first));
        if (!connection.send(script->bytes_))
            return;
        connection.skip(length); // the body it still waits for
        HttpRequest next = connection.readRequest();
        if (next.head.empty()) // the client went away
            return;
        // Shows whether the client kept the connection in step after the early answer. If it sent
        // fewer body bytes than declared, skip() eats into its next request, and the 400 makes
        // that visible.
        const bool isRequest = isRequestLine(next);
        keep(std::move(next));
        connection.send(isRequest ? script->chunk_ : httpResponse(400, ""));
        return;
    }
    HttpRequest request =
        script->kind_ == PeerScript::Kind::StallReading
            ? connection.readRequest(script->stallAt_, script->interval_, [this] { noteStall(); })
            : connection.readRequest();
    // Read before request is moved away, as the StallReading case still needs it.
    const bool requestComplete = request.complete;
    if (!request.head.empty()) // a client that sent nothing made no request
        keep(std::move(request));

    switch (script->kind_) {
    case PeerScript::Kind::Reply:
        connection.send(script->bytes_);
        break;
    case PeerScript::Kind::Endless:
        if (connection.send(script->bytes_)) {
            // Ends when a send fails, because the client has closed or the peer is stopping.
            while (connection.send(script->chunk_)) {
            }
        }
        break;
    case PeerScript::Kind::Trickle:
        if (!connection.send(script->chunk_))
            break;
        for (const char c : script->bytes_) {
            if (!connection.send(std::string_view(&c, 1)))
                break;
            if (!connection.pause(script->interval_))
                break;
        }
        break;
    case PeerScript::Kind::StallReading:
        if (requestComplete)
            connection.send(script->bytes_);
        break;
    case PeerScript::Kind::Silent: {
        // Input is read and thrown away until the client hangs up or the peer stops; clearing it
        // each time keeps memory level.
        std::string ignored;
        while (connection.receive(ignored))
            ignored.clear();
        break;
    }
    case PeerScript::Kind::CloseAtOnce:
    case PeerScript::Kind::BeforeBody:
        break;
    }
}

// Notifies after the lock is released, so that a woken waitForRequests() can take the mutex at
// once.
void FakeHttpPeer::keep(HttpRequest request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

} // namespace platform::test_support
