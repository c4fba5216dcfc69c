#pragma once
// SIGTERM and SIGHUP (a logout, the second step of titlekill) and SIGINT
// (Ctrl+C in a terminal) turned into a call on the event loop's thread, so
// that a program ends through its own exit steps, its files removed, instead
// of dying where it stood. A signal the process was started ignoring stays
// ignored. One watch at a time in a process; the signals do what they did
// before again when it goes.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class TerminationWatch {
public:
    // onSignal runs on the thread that makes the watch, from its event
    // loop, once for each signal that came.
    explicit TerminationWatch(std::function<void()> onSignal);
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    // Whether a signal came since the watch was made, also one the event
    // loop has not served yet.
    bool requested() const;

private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace platform
