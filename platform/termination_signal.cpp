#include "platform/termination_signal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes a byte into the pair; the notifier on its other
// end serves it on the event loop.
int g_pair[2] = {-1, -1};
volatile std::sig_atomic_t g_requested = 0;
// What each signal did before the watch, put back when it goes.
struct sigaction g_before[std::size(kSignals)];

void noteSignal(int) {
    const int saved = errno;
    g_requested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationWatch::TerminationWatch(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (g_pair[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pair) != 0) {
        return;
    }
    g_requested = 0;
    notifier_ = std::make_unique<QSocketNotifier>(g_pair[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        ssize_t got = 0;
        while ((got = ::read(g_pair[1], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < got; ++i) {
                onSignal_();
            }
        }
    });
    struct sigaction action {};
    action.sa_handler = &noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &g_before[i]);
        // A program started with the signal ignored (nohup, a job in the
        // background of a shell without job control) keeps ignoring it.
        if (g_before[i].sa_handler != SIG_IGN) {
            ::sigaction(kSignals[i], &action, nullptr);
        }
    }
}

TerminationWatch::~TerminationWatch() {
    if (!notifier_) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &g_before[i], nullptr);
    }
    notifier_.reset();
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

bool TerminationWatch::requested() const {
    return g_requested != 0;
}

} // namespace platform
