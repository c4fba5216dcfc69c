// The points after which a test checks that the code's queued calls and
// timers did not do something.

#include "platform/testing/posted_events.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform::test_support {
namespace {

TEST(PostedEvents, WhatWasQueuedBeforeIsDelivered) {
    std::vector<int> delivered;
    for (int i = 0; i < 3; ++i) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&delivered, i] { delivered.push_back(i); },
            Qt::QueuedConnection);
    }
    ASSERT_TRUE(servePostedEvents());
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2}));
}

// Also when the thread was held up and the code's timer is overdue.
TEST(PostedEvents, TheTimersDueWithinTheTimeHaveFired) {
    for (const bool heldUp : {false, true}) {
        std::vector<int> fired;
        QTimer::singleShot(100, QCoreApplication::instance(), [&fired] { fired.push_back(100); });
        if (heldUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ASSERT_TRUE(serveTimersDueWithin(150)) << heldUp;
        EXPECT_EQ(fired, std::vector<int>{100}) << heldUp;
    }
}

} // namespace
} // namespace platform::test_support
