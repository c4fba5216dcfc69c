#pragma once
// Waiting for a child program's end in a test. QProcess::waitForFinished
// says false for a child that ended already, while the test's event loop
// ran (a wait for a window, a message, a file): that end counts here.

#include <QProcess>

#include <csignal>

namespace platform::test_support {

inline bool waitForEnd(QProcess& process, int milliseconds) {
    if (process.state() == QProcess::NotRunning)
        return process.error() != QProcess::FailedToStart;
    return process.waitForFinished(milliseconds);
}

// The child starts with SIGTERM, SIGHUP and SIGINT as a program from the
// desktop or a terminal has them, whatever this test was started with
// (nohup, a job in the background of a shell without job control).
inline void withDefaultSignals(QProcess& process) {
    process.setChildProcessModifier([] {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            std::signal(signal, SIG_DFL);
    });
}

} // namespace platform::test_support
