#include "support/titlekill/window_process_end.h"

#include "platform/window_directory/window_messages.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
extern "C" { // glibc 2.36 declares these without C linkage
#include <sys/pidfd.h>
}
#include <sys/stat.h>
#include <unistd.h>

namespace support::titlekill {
namespace {

// A process descriptor becomes readable when the process has ended.
bool waitForEnd(int pidfd, std::chrono::milliseconds grace) {
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{pidfd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool ownedByThisUser(pid_t pid) {
    struct stat st {};
    return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

// The process behind the descriptor is ended only when it holds the
// window's entry: a stale entry may name a pid that now belongs to an
// unrelated program. It is asked first through each window it holds.
bool endOwner(int pidfd, const platform::WindowInfo& window, const EndGrace& grace) {
    if (!platform::findWindow(window.handle))
        return true; // gone meanwhile
    if (!ownedByThisUser(window.pid))
        return false;
    const std::vector<platform::WindowHandle> held = platform::windowsHeldBy(window.pid);
    // Alive after the look: the pid was not given to another process meanwhile.
    if (std::find(held.begin(), held.end(), window.handle) == held.end() ||
        ::pidfd_send_signal(pidfd, 0, nullptr, 0) != 0)
        return false;

    platform::WindowMessage close;
    close.message = platform::kWmClose;
    // In the directory's order, oldest first, as the program opened them.
    for (const platform::WindowInfo& other : platform::listWindows()) {
        if (std::find(held.begin(), held.end(), other.handle) != held.end())
            platform::postWindowMessage(other.handle, close);
    }
    if (waitForEnd(pidfd, grace.close))
        return true;
    for (const auto& [signal, wait] :
         {std::pair{SIGTERM, grace.terminate}, {SIGKILL, grace.kill}}) {
        if (::pidfd_send_signal(pidfd, signal, nullptr, 0) != 0)
            return errno == ESRCH;
        if (waitForEnd(pidfd, wait))
            return true;
    }
    return false;
}

} // namespace

bool endWindowProcess(const platform::WindowInfo& window, const EndGrace& grace) {
    if (window.pid <= 0 || window.pid == ::getpid())
        return false;
    const int pidfd = ::pidfd_open(window.pid, 0);
    if (pidfd < 0)
        return errno == ESRCH;
    const bool ended = endOwner(pidfd, window, grace);
    ::close(pidfd);
    return ended;
}

} // namespace support::titlekill
