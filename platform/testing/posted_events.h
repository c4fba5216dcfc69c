#pragma once
// A point after which a test may check that something did not happen: what
// the code under test posted to this thread's event queue before it (a
// queued close, a queued call, a message handed to the event loop) has been
// delivered, in the order posted, so a close that was queued has closed by
// then and one that was not will not come from it; or what the timers that
// came due meanwhile did.

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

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

// Serves this thread's events until a timer started now for `milliseconds`
// has fired: every timer of this thread that was to fire before it (one the
// code under test started earlier for a shorter time) has fired by then, as
// a thread's timers fire in the order they come due. A coarse timer may come
// 5% late: give it that much more. False when the timer did not fire within
// 30 s more (a handler that never returns).
inline bool serveTimersDueWithin(int milliseconds) {
    const auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(),
                       [fired] { *fired = true; });
    return QTest::qWaitFor([&fired] { return *fired; }, milliseconds + 30000);
}

} // namespace platform::test_support
