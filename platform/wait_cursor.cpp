/*
 * Sets Qt's override cursor in the constructor and takes it off in the destructor, both steered by
 * one look at the windows.
 */
#include "platform/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace platform {
namespace {

bool aWindowIsOnScreen() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWindow* window) { return window->isExposed(); });
}

} // namespace

// Decided once and kept: windows may appear or go during the scope, and each set needs exactly one
// restore.
ScopedWaitCursor::ScopedWaitCursor() : shown_(aWindowIsOnScreen()) {
    if (shown_)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

ScopedWaitCursor::~ScopedWaitCursor() {
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
