#pragma once
// A point after which a test may check that something did not happen: what
// the code under test posted to this thread's event queue before it (a
// queued close, a queued call, a message handed to the event loop) has been
// delivered, in the order posted, so a close that was queued has closed by
// then and one that was not will not come from it.

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace platform::test_support {

// Serves this thread's events until one posted now comes through; false
// when it did not within the time (a handler that never returns).
inline bool servePostedEvents(int milliseconds = 30000) {
    const auto served = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [served] { *served = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&served] { return *served; }, milliseconds);
}

} // namespace platform::test_support
