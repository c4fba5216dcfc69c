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

// A server named to the process and what it starts (PULSE_SERVER,
// PULSE_COOKIE) while the object lives; the names are put back as they were
// when it goes.
class ServerNaming {
public:
    explicit ServerNaming(const SoundServer& server);
    ~ServerNaming();
    ServerNaming(const ServerNaming&) = delete;
    ServerNaming& operator=(const ServerNaming&) = delete;

private:
    void SetEnv(const char* name, const std::string& value);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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
    SoundServer* server_ = nullptr;
    std::unique_ptr<ServerNaming> naming_;
    std::unique_ptr<MonitorRecorder> recorder_;
};

// A server of the test's own, named to the process while it lives, for a
// test that stops, starts or suspends it; the server every other test hears
// is named again at the end. Throws as SoundServer does.
class OwnSoundServer {
public:
    OwnSoundServer() : naming_(server_) {}

    SoundServer& operator*() { return server_; }
    SoundServer* operator->() { return &server_; }

private:
    SoundServer server_;
    ServerNaming naming_;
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
