// The wait cursor shows over the program's windows while a scope is busy,
// and only where a window of the program is on the screen to show it.

#include "platform/wait_cursor.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace platform {
namespace {

Qt::CursorShape Shown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;
}

TEST(ScopedWaitCursor, NoneBeforeAWindowIsOnTheScreen) {
    QWidget hidden;
    {
        const ScopedWaitCursor wait;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScopedWaitCursor, OverAShownWindowWhileTheScopesLastAndNotAfter) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        const ScopedWaitCursor outer;
        EXPECT_EQ(Shown(), Qt::WaitCursor);
        {
            const ScopedWaitCursor inner;
            EXPECT_EQ(Shown(), Qt::WaitCursor);
        }
        EXPECT_EQ(Shown(), Qt::WaitCursor) << "the outer scope still waits";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace platform
