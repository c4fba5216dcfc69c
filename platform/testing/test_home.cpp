#include "platform/testing/test_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace platform::test_support {

PrivateTestHome::PrivateTestHome() : owner_(::getpid()) {
    namespace fs = std::filesystem;
    if (const char* inherited = std::getenv(kVariable); inherited && fs::is_directory(inherited)) {
        path_ = inherited;
        return;
    }
    dir_.emplace("valto-test-home");
    path_ = dir_->path();
    std::error_code ec;
    if (path_.empty() || !fs::create_directory(path_ + "/registry", ec) ||
        !fs::create_directory(path_ + "/data", ec))
        throw std::runtime_error("cannot create the private folders of the test process");
    ::setenv(kVariable, path_.c_str(), 1);
    ::setenv("VALTO_REGISTRY_DIR", (path_ + "/registry").c_str(), 1);
    ::setenv("VALTO_DATA_DIR", (path_ + "/data").c_str(), 1);
    // Made on first use, by whoever registers a window first.
    ::setenv("VALTO_WINDOW_DIR", (path_ + "/windows").c_str(), 1);
    // No sound server: a socket that is not there, never the user's daemon,
    // so the programs the tests start play silently. A test that listens to
    // sounds names a server of its own (outside/sound-server/).
    ::setenv("PULSE_SERVER", ("unix:" + path_ + "/no-sound-server").c_str(), 1);
    ::setenv("PULSE_COOKIE", (path_ + "/pulse-cookie").c_str(), 1);
    // No session bus of the desktop the tests run on: its portal, input
    // method and accessibility bus never answer a test. A test that needs a
    // bus starts its own (PrivateSessionBus) and names it to what it starts.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

PrivateTestHome::~PrivateTestHome() {
    // A forked child that ends through here leaves its parent's home alone.
    if (dir_ && ::getpid() != owner_)
        dir_->release();
}

} // namespace platform::test_support
