// SIGTERM, SIGHUP and SIGINT served on the event loop while a watch lives,
// and what they did before back when it goes.

#include "platform/termination_signal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace platform {
namespace {

constexpr int kWatched[] = {SIGTERM, SIGHUP, SIGINT};

void (*HandlerOf(int signal))(int) {
    struct sigaction now {};
    EXPECT_EQ(::sigaction(signal, nullptr, &now), 0);
    return now.sa_handler;
}

TEST(TerminationWatch, SignalsAreServedOnTheEventLoopWhileItLives) {
    // As a program started from a desktop or a terminal has them.
    for (const int signal : kWatched) {
        std::signal(signal, SIG_DFL);
    }
    int served = 0;
    {
        const TerminationWatch watch([&served] { ++served; });
        EXPECT_FALSE(watch.requested());
        for (const int signal : kWatched) {
            const int before = served;
            ASSERT_EQ(::raise(signal), 0) << signal; // the process lives on
            EXPECT_TRUE(watch.requested());
            EXPECT_EQ(served, before); // not from inside the handler
            EXPECT_TRUE(QTest::qWaitFor([&] { return served == before + 1; })) << signal;
        }
    }
    for (const int signal : kWatched) {
        EXPECT_EQ(HandlerOf(signal), SIG_DFL) << signal;
    }
    // A new watch starts without the old request.
    const TerminationWatch again([] {});
    EXPECT_FALSE(again.requested());
}

// Started under nohup, or in the background of a shell without job control:
// the hang-up or Ctrl+C meant for others ends nothing.
TEST(TerminationWatch, ASignalTheProgramWasStartedIgnoringStaysIgnored) {
    for (const int ignored : {SIGHUP, SIGINT}) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(ignored, SIG_IGN);
        int served = 0;
        {
            const TerminationWatch watch([&served] { ++served; });
            EXPECT_EQ(HandlerOf(ignored), SIG_IGN);
            ASSERT_EQ(::raise(ignored), 0);
            EXPECT_FALSE(watch.requested()) << ignored;
            ASSERT_EQ(::raise(SIGTERM), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return served == 1; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(served, 1) << ignored;
        }
        EXPECT_EQ(HandlerOf(ignored), SIG_IGN) << ignored;
        EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
        std::signal(ignored, SIG_DFL);
    }
}

} // namespace
} // namespace platform
