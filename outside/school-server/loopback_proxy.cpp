/*
 * An HTTP proxy for tests that listens on a loopback port, notes the first line of each request
 * and can answer the first few with a 502. One thread accepts connections and gives each a worker
 * thread, which reads a single request, turns its absolute URL into a path, sends it to the port
 * named in that URL and copies the answer back until the origin closes. A connection carries one
 * request only. The noted lines are guarded by mutex_, since workers write them while a test may
 * read them.
 */
#include "outside/school-server/loopback_proxy.h"

#include "outside/school-server/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace outside {
namespace {

// Bound on the bytes buffered while looking for the end of the head; a request that passes it
// without one is dropped.
constexpr std::size_t kMaxHead = 64 * 1024;

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to a
        // closed connection into an error instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SendAll(int fd, const std::string& text) {
    return SendAll(fd, text.data(), text.size());
}

// Reads until the blank line ending the head; the bytes behind it stay in `rest`.
bool ReadHead(int fd, std::string& head, std::string& rest) {
    std::string buffer;
    char chunk[4096];
    while (buffer.size() < kMaxHead) {
        const auto end = buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            // Keeps the line break of the last header, so that every line in head ends in CRLF;
            // Serve's loop over the headers relies on that.
            head = buffer.substr(0, end + 2);
            rest = buffer.substr(end + 4);
            return true;
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    return false;
}

// Header names may come in any case. Callers include the colon in the prefix, so a longer name
// that begins the same does not match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

const char kBadGateway[] =
    "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

} // namespace

LoopbackProxy::LoopbackProxy(int failFirst) : failFirst_(failFirst) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = LoopbackAddress(0);
    socklen_t len = sizeof addr;
    // getsockname overwrites addr with the port the system chose for the bind to port 0.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("cannot listen on the loopback");
    }
    port_ = ntohs(addr.sin_port);
    // Started last, when the listening socket and port_ are set.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackProxy::~LoopbackProxy() {
    // The order matters: the flag and the shutdown end AcceptLoop, and once the acceptor is joined
    // nobody adds to workers_, so it can be walked without a lock.
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptor_.join();
    for (auto& worker : workers_) {
        worker.join();
    }
    ::close(listenFd_);
}

std::string LoopbackProxy::HostPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackProxy::RequestLines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void LoopbackProxy::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // Waits 50 ms at most, so that stopping_ is looked at again even when no client comes.
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        workers_.emplace_back([this, client] {
            Serve(client);
            ::close(client);
        });
    }
}

void LoopbackProxy::Serve(int client) {
    // A client that stays silent for ten seconds makes recv fail, which ends the worker; otherwise
    // the destructor's join could wait for ever.
    timeval timeout{10, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string head;
    std::string body;
    if (!ReadHead(client, head, body)) {
        return;
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    const int number = ++count_;
    {
        // Noted before any refusal, so RequestLines also shows the requests that were answered
        // with a 502.
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    if (number <= failFirst_) {
        SendAll(client, kBadGateway);
        return;
    }
    // "METHOD http://127.0.0.1:port/path HTTP/1.1"
    const auto sp1 = line.find(' ');
    const auto sp2 = line.rfind(' ');
    const std::string method = line.substr(0, sp1);
    const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string prefix = "http://127.0.0.1:";
    // The cuts above do no harm to a line without spaces, as npos + 1 wraps to 0. Anything but an
    // absolute loopback URL is refused here, CONNECT with its "host:port" included.
    if (sp1 == std::string::npos || sp2 <= sp1 || target.rfind(prefix, 0) != 0) {
        SendAll(client, kBadGateway);
        return;
    }
    const auto slash = target.find('/', prefix.size());
    const int port = std::atoi(target.substr(prefix.size(), slash - prefix.size()).c_str());
    const std::string path = slash == std::string::npos ? "/" : target.substr(slash);

    std::string out = method + " " + path + line.substr(sp2) + "\r\n";
    std::size_t contentLength = 0;
    std::size_t pos = head.find("\r\n") + 2;
    while (pos < head.size()) {
        const auto end = head.find("\r\n", pos);
        const std::string header = head.substr(pos, end - pos);
        pos = end + 2;
        // These headers concern only the connection between client and proxy, and are replaced by
        // the one Connection header added below.
        if (StartsWithNoCase(header, "proxy-connection:") ||
            StartsWithNoCase(header, "connection:") || StartsWithNoCase(header, "keep-alive:")) {
            continue;
        }
        if (StartsWithNoCase(header, "content-length:")) {
            // 15 is the length of "content-length:"; strtoul skips the blank behind it.
            contentLength = std::strtoul(header.c_str() + 15, nullptr, 10);
        }
        out += header + "\r\n";
    }
    // Makes the origin close after its answer, which is how the copying loop below learns that the
    // answer is complete.
    out += "Connection: close\r\n\r\n";
    char chunk[16384];
    // body already holds what arrived together with the head, so only the remainder is read. The
    // origin is contacted once the body is whole.
    while (body.size() < contentLength) {
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return;
        }
        body.append(chunk, static_cast<std::size_t>(n));
    }
    const int origin = ConnectLoopback(port);
    if (origin < 0) {
        SendAll(client, kBadGateway);
        return;
    }
    if (SendAll(origin, out) && SendAll(origin, body)) {
        for (;;) {
            const ssize_t n = ::recv(origin, chunk, sizeof chunk, 0);
            if (n <= 0 || !SendAll(client, chunk, static_cast<std::size_t>(n))) {
                break;
            }
        }
    }
    ::close(origin);
}

} // namespace outside
