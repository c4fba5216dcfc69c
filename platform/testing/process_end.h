#pragma once
// Waiting for a child program's end in a test. QProcess::waitForFinished
// says false for a child that ended already, while the test's event loop
// ran (a wait for a window, a message, a file): that end counts here.

#include <QProcess>

namespace platform::test_support {

inline bool waitForEnd(QProcess& process, int milliseconds) {
    if (process.state() == QProcess::NotRunning)
        return process.error() != QProcess::FailedToStart;
    return process.waitForFinished(milliseconds);
}

} // namespace platform::test_support
