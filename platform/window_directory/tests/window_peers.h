#pragma once
// Processes the window tests talk to: the test peer (window_test_peer.cpp)
// and the command-line tool.

#include "payload_digest.h"
#include "platform/window_directory/window_directory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::window_test {

// The test peer, started with a title (UTF-8); handle() once it is listed.
class Peer {
public:
    explicit Peer(const std::string& title) {
        process_.start(WINDOW_TEST_PEER, {QString::fromStdString(title)});
        const std::string first = nextLine();
        if (first.rfind("handle ", 0) == 0)
            handle_ = std::stoi(first.substr(7));
    }
    ~Peer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    WindowHandle handle() const { return handle_; }
    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }
    // The next line the peer printed, "" when none came within 10 s.
    std::string nextLine() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return {};
        }
        std::string line = process_.readLine().toStdString();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }
    void killNow() {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    WindowHandle handle_ = 0;
};

// Registered and listening, but nothing ever serves its socket: a hung
// program. handle() is 0 when it could not be made.
class HungWindow {
public:
    HungWindow() {
        if (!registration_.reserve())
            return;
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, registration_.socketPath().c_str(),
                     sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0 || !registration_.publish("hung"))
            registration_.release();
    }
    ~HungWindow() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;
    WindowHandle handle() const { return registration_.handle(); }

private:
    WindowRegistration registration_;
    int fd_ = -1;
};

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline ToolRun runTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(VALTO_WINMSG, arguments);
    ToolRun run;
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput().toStdString();
    run.err = tool.readAllStandardError().toStdString();
    return run;
}

// Runs work on a thread of its own while this thread serves its windows.
template <typename Work> auto whileServing(Work work) {
    using Result = decltype(work());
    Result result{};
    bool done = false;
    std::thread worker([&] {
        result = work();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&done] { done = true; });
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    worker.join();
    return result;
}

} // namespace platform::window_test
