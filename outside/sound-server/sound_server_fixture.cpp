#include "outside/sound-server/sound_server_fixture.h"

#include <cstdlib>
#include <stdexcept>

namespace outside {

namespace {

// Started at the first call; a server that failed to start is not tried
// again.
SoundServer& processServer() {
    static std::unique_ptr<SoundServer> server;
    static std::string failure;
    if (!server && failure.empty()) {
        try {
            server = std::make_unique<SoundServer>();
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
    }
    if (!server)
        throw std::runtime_error(failure);
    return *server;
}

} // namespace

ServerNaming::ServerNaming(const SoundServer& server) {
    SetEnv("PULSE_SERVER", server.Address());
    SetEnv("PULSE_COOKIE", server.CookieFile());
}

ServerNaming::~ServerNaming() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void ServerNaming::SetEnv(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
}

ListeningSink::ListeningSink() {
    server_ = &processServer();
    naming_ = std::make_unique<ServerNaming>(*server_);
    recorder_ = std::make_unique<MonitorRecorder>(*server_);
    if (!recorder_->WaitUntilFlowing())
        throw std::runtime_error(recorder_->Error());
}

ListeningSink::~ListeningSink() = default;

void StartListeningSink(std::unique_ptr<ListeningSink>& sink) {
    const char* mode = std::getenv("VALTO_SOUND_TESTS");
    const bool maySkip = mode && std::string(mode) == "skip";
    try {
        sink = std::make_unique<ListeningSink>();
    } catch (const std::runtime_error& e) {
        if (maySkip)
            GTEST_SKIP() << "VALTO_SOUND_TESTS=skip and no sound server here: " << e.what();
        FAIL() << e.what()
               << "\n(where no daemon can run at all, VALTO_SOUND_TESTS=skip skips these tests)";
    }
}

void SoundServerTest::SetUp() {
    StartListeningSink(sink_);
}

} // namespace outside

// The audio stack keeps a PulseAudio context and GLib buffers of its own
// until the process ends, which LeakSanitizer reports from the tests that
// listen. Only those tests link this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so.0\nleak:libglib-2.0.so.0\n";
}
