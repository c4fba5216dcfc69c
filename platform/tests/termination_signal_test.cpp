// SIGTERM and SIGHUP served on the event loop while a watch lives, and their
// default action back when it goes.

#include "platform/termination_signal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace platform {
namespace {

TEST(TerminationWatch, SignalsAreServedOnTheEventLoopWhileItLives) {
    int served = 0;
    {
        const TerminationWatch watch([&served] { ++served; });
        EXPECT_FALSE(watch.Requested());
        for (const int signal : {SIGTERM, SIGHUP}) {
            const int before = served;
            ASSERT_EQ(::raise(signal), 0); // the process lives on
            EXPECT_TRUE(watch.Requested());
            EXPECT_EQ(served, before); // not from inside the handler
            EXPECT_TRUE(QTest::qWaitFor([&] { return served == before + 1; }));
        }
    }
    for (const int signal : {SIGTERM, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
    // A new watch starts without the old request.
    const TerminationWatch again([] {});
    EXPECT_FALSE(again.Requested());
}

} // namespace
} // namespace platform
