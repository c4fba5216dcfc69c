// The tests' sound server, started while another thread of the process sets
// its environment: the daemon's child does nothing between fork and exec
// that takes a lock another thread may hold. The streams it says play.

#include "outside/sound-server/sound_server.h"
#include "platform/testing/poll_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace outside {
namespace {

TEST(SoundServer, StartsWhileAnotherThreadSetsTheEnvironment) {
    // Set once here, so that the thread only replaces its value and never
    // moves the environment under a reader.
    ::setenv("VALTO_BUSY", "", 1);
    std::atomic<bool> running{true};
    std::thread busy([&running] {
        for (int i = 0; running; ++i)
            ::setenv("VALTO_BUSY", i % 2 != 0 ? "a" : "bb", 1);
    });
    for (int i = 0; i < 4; ++i) {
        try {
            SoundServer server;
            server.Stop();
            server.Start();
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << "start " << i << ": " << e.what();
            break;
        }
    }
    running = false;
    busy.join();
    ::unsetenv("VALTO_BUSY");
}

TEST(SoundServer, StreamsAreWhatPlaysOnItsSink) {
    SoundServer server;
    EXPECT_EQ(server.Streams(), std::vector<std::string>{});
    {
        MonitorRecorder recorder(server);
        ASSERT_TRUE(recorder.WaitUntilFlowing()) << recorder.Error();
        EXPECT_EQ(server.Streams(), std::vector<std::string>{"keep running"});
    }
    // Gone with its client, once the server has seen it go.
    platform::test_support::pollUntil(
        [&server] { return server.Streams() == std::vector<std::string>{}; });
    EXPECT_EQ(server.Streams(), std::vector<std::string>{});
    server.Suspend();
    EXPECT_EQ(server.Streams(std::chrono::milliseconds(300)), std::nullopt) << "a hung server";
    server.Resume();
    server.Stop();
    EXPECT_EQ(server.Streams(), std::nullopt) << "no server";
}

} // namespace
} // namespace outside
