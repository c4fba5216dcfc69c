#pragma once
// The wait cursor over every window of the program for a scope, as a
// program shows it while its window thread is busy.

#include <QCursor>
#include <QGuiApplication>

namespace platform {

class ScopedWaitCursor {
public:
    ScopedWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ScopedWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

} // namespace platform
