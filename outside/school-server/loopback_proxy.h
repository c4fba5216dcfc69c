#pragma once
// A small forward HTTP proxy on 127.0.0.1 for tests: it relays each request
// to its origin (127.0.0.1 only) on a connection of its own, counts what
// passes, and can fail the first requests with "502 Bad Gateway".

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace outside {

class LoopbackProxy {
public:
    explicit LoopbackProxy(int failFirst = 0);
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    int Port() const { return port_; }
    // "127.0.0.1:<port>".
    std::string HostPort() const;
    int RequestCount() const { return count_.load(); }
    // The request lines received, as sent ("PROPFIND http://... HTTP/1.1").
    std::vector<std::string> RequestLines() const;

private:
    void AcceptLoop();
    void Serve(int client);

    int listenFd_ = -1;
    int port_ = 0;
    int failFirst_ = 0;
    std::atomic<int> count_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

} // namespace outside
