#pragma once
// Hearing what plays in a GoogleTest test: a sound server of the test
// process's own (sound_server.h), named to the process and what it starts
// by PULSE_SERVER and PULSE_COOKIE, and a recorder of its sink, flowing
// before the test body runs. The server is started once for the process and
// lives to its end (a daemon's start takes a while on a loaded machine);
// each test has a fresh recorder.
//
// A daemon that cannot start fails the test with its reason: these tests
// run wherever tools/setup.sh was run, CI included. On a machine where no
// daemon can run at all (some sandboxes), VALTO_SOUND_TESTS=skip skips them,
// saying why.

#include "outside/sound-server/sound_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace outside {

// The process's server, a recorder and the environment that names them,
// put back as it was when the object goes.
class ListeningSink {
public:
    // Throws std::runtime_error when the daemon does not come up or its
    // monitor gives nothing.
    ListeningSink();
    ~ListeningSink();
    ListeningSink(const ListeningSink&) = delete;
    ListeningSink& operator=(const ListeningSink&) = delete;

    SoundServer& Server() { return *server_; }
    MonitorRecorder& Recorder() { return *recorder_; }

private:
    void SetEnv(const char* name, const std::string& value);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    SoundServer* server_ = nullptr;
    std::unique_ptr<MonitorRecorder> recorder_;
};

// For a fixture's SetUp: makes the sink, or fails or skips the test and
// leaves it null (ASSERT_NO_FATAL_FAILURE, then check IsSkipped()).
void StartListeningSink(std::unique_ptr<ListeningSink>& sink);

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { sink_.reset(); }

    SoundServer& Server() { return sink_->Server(); }
    MonitorRecorder& Recorder() { return sink_->Recorder(); }

private:
    std::unique_ptr<ListeningSink> sink_;
};

} // namespace outside
