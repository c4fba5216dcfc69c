/*
 * Runs a test server as a child process and handles the text files it needs. Spawn forks the
 * program and returns its pid, AwaitListening polls both that process and its port, and Stop kills
 * the group and polls the port until it is refused. The pid passes through all three: -1 means the
 * process has been reaped, so its number must not be signalled again.
 */
#include "outside/school-server/server_process.h"

#include "outside/school-server/loopback_socket.h"

#include <crypt.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace outside::server_process {
namespace {

bool PortAccepts(int port) {
    const int fd = ConnectLoopback(port);
    if (fd >= 0) {
        ::close(fd);
    }
    return fd >= 0;
}

// Whether 127.0.0.1:port turns a connection away. An attempt that gets no
// answer within a moment does not count: a listener that is going away can
// drop it, and the kernel would only try again a second later.
bool PortRefuses(int port) {
    // Non-blocking, so that the poll below limits the wait to 20 ms. On a timeout error stays
    // EINPROGRESS, which counts as not refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    const sockaddr_in addr = LoopbackAddress(port);
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        error = errno;
        pollfd p{fd, POLLOUT, 0};
        if (error == EINPROGRESS && ::poll(&p, 1, 20) == 1) {
            socklen_t len = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        }
    }
    ::close(fd);
    return error == ECONNREFUSED;
}

} // namespace

// A missing file gives an empty string, the same as an empty file.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWhole(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open leaves the stream in a failed state, so this test covers that case too.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string Substitute(std::string text, const std::map<std::string, std::string>& vars) {
    for (const auto& [name, value] : vars) {
        const std::string key = "@" + name + "@";
        // The search resumes behind the inserted value, so a value holding its own key cannot
        // loop. Names are taken in sorted order: with A="@B@" and B="x", "@A@" ends as "x", but
        // with A="x" and B="@A@", "@B@" ends as "@A@".
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

std::string BasicLine(const char* user, const char* password) {
    crypt_data data{};
    const char* hash = crypt_r(password, "$6$schoolsalt$", &data);
    // crypt_r reports failure either by null or by a string that starts with '*'.
    if (hash == nullptr || hash[0] == '*') {
        throw std::runtime_error("crypt failed");
    }
    return std::string(user) + ":" + hash + "\n";
}

int Spawn(const std::vector<std::string>& argv, const std::string& logFile,
          const std::map<std::string, std::string>& environment) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // Taken before the fork: if the parent dies before the child's prctl call, no death signal
    // will come, and the changed parent id is the only sign.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // The server goes down with the test process, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::setpgid(0, 0);
        // Close-on-exec applies to this descriptor only; the copies dup2 makes on 1 and 2 stay
        // open in the program.
        const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (in >= 0) {
            ::dup2(in, 0);
        }
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

Listening AwaitListening(int& pid, int port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // waitpid has reaped the process, so the number may be reused; -1 keeps a later Stop
            // from killing a stranger.
            pid = -1;
            return Listening::Exited;
        }
        if (PortAccepts(port)) {
            return Listening::Yes;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Listening::Silent;
}

void Stop(int& pid, int port) {
    // Negated below, 0 would signal the caller's own group and -1 would signal process 1.
    if (pid <= 0) {
        return;
    }
    // Nothing of a test server needs a clean shutdown (its folder goes
    // next), so the whole group goes at once.
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
    // Children hold the listening socket too; they are gone within moments
    // of the signal.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!PortRefuses(port) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace outside::server_process
