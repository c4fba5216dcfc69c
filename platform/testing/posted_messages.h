#pragma once
// A point after which a test may check that a message posted to a window of
// this thread did not do something: what was posted to the window before the
// call (by the test, by the code under test, by another program) has been
// handled, and what those handlers posted to the event queue has been
// delivered.
//
// A message sent to the window from another thread is answered only once
// this thread's event loop has read it. The window takes its connections in
// the order they came, and one turn of the loop reads every connection that
// has something to read: by the turn in which the sent message is answered,
// each message posted before it has been read and handled.

#include "platform/testing/posted_events.h"
#include "platform/window_directory/window_messages.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::test_support {

// Serves this thread's events until the window has handled what was posted
// to it so far; false when that did not happen within the time (a handler
// that never returns, a window that is gone).
inline bool servePostedMessages(WindowHandle window, int milliseconds = 30000) {
    std::atomic<bool> answered{false};
    std::atomic<bool> delivered{false};
    std::thread sender([&] {
        WindowMessage nothing; // WM_NULL: no window handles it
        delivered =
            sendWindowMessage(window, nothing, std::chrono::milliseconds(milliseconds)).ok();
        answered = true;
    });
    // The answer's turn of the loop has ended when the wait sees it.
    const bool served = QTest::qWaitFor([&] { return answered.load(); }, milliseconds);
    sender.join();
    return served && delivered && servePostedEvents(milliseconds);
}

} // namespace platform::test_support
