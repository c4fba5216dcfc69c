// The point after which a test checks what messages posted to a window of
// its own thread did not do.

#include "platform/testing/posted_messages.h"
#include "platform/window_directory/window_host.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>

namespace platform::test_support {
namespace {

TEST(PostedMessages, WhatWasPostedBeforeIsHandledAndWhatItQueuedDelivered) {
    WindowHost host;
    int handled = 0;
    int queued = 0;
    constexpr std::uint32_t kCount = kWmUser + 1;
    host.setHandler(kCount, [&](const ReceivedMessage&) {
        ++handled;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&queued] { ++queued; }, Qt::QueuedConnection);
        return std::int64_t{0};
    });
    ASSERT_TRUE(host.open("posted messages"));
    WindowMessage count;
    count.message = kCount;
    // Posts of this thread and of another one; none is read before the
    // event loop runs.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(postWindowMessage(host.handle(), count), MessageStatus::Delivered);
    }
    std::thread other([&] {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(postWindowMessage(host.handle(), count), MessageStatus::Delivered);
        }
    });
    other.join();
    ASSERT_EQ(handled, 0);

    ASSERT_TRUE(servePostedMessages(host.handle()));
    EXPECT_EQ(handled, 40);
    EXPECT_EQ(queued, 40);
}

TEST(PostedMessages, AWindowThatIsGoneIsNoPoint) {
    WindowHost host;
    ASSERT_TRUE(host.open("gone"));
    const WindowHandle handle = host.handle();
    host.close();
    EXPECT_FALSE(servePostedMessages(handle));
}

} // namespace
} // namespace platform::test_support
