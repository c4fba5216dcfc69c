#include "platform/testing/test_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace platform::test_support {
namespace {

// What a desktop session gives its programs and a test must not take: the
// desktop's name (by which Qt loads its platform theme: GTK's on GNOME and
// Xfce, KDE's on Plasma), its session manager, input method, scaling,
// screens, accessibility bus and the user's own settings (Qt's file dialog
// state, fontconfig, the MIME types and default programs of the home). The
// home and the runtime folder are the test's own; a test that needs a
// screen, a bus or an input method starts its own and names it.
void leaveTheDesktop(const std::string& privateHome) {
    for (const char* variable : {"XDG_CURRENT_DESKTOP",
                                 "XDG_SESSION_DESKTOP",
                                 "DESKTOP_SESSION",
                                 "XDG_SESSION_TYPE",
                                 "GNOME_DESKTOP_SESSION_ID",
                                 "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION",
                                 "SESSION_MANAGER",
                                 "QT_QPA_PLATFORMTHEME",
                                 "QT_STYLE_OVERRIDE",
                                 "QT_IM_MODULE",
                                 "GTK_IM_MODULE",
                                 "XMODIFIERS",
                                 "QT_SCALE_FACTOR",
                                 "QT_SCREEN_SCALE_FACTORS",
                                 "QT_AUTO_SCREEN_SCALE_FACTOR",
                                 "QT_ENABLE_HIGHDPI_SCALING",
                                 "QT_SCALE_FACTOR_ROUNDING_POLICY",
                                 "QT_FONT_DPI",
                                 "DISPLAY",
                                 "WAYLAND_DISPLAY",
                                 "AT_SPI_BUS_ADDRESS",
                                 "GTK_MODULES"})
        ::unsetenv(variable);
    const std::string home = privateHome + "/home";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (privateHome + "/runtime").c_str(), 1);
}

} // namespace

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
        !fs::create_directory(path_ + "/data", ec) || !fs::create_directory(path_ + "/home", ec) ||
        !fs::create_directory(path_ + "/runtime", ec))
        throw std::runtime_error("cannot create the private folders of the test process");
    fs::permissions(path_ + "/runtime", fs::perms::owner_all, ec);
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
    leaveTheDesktop(path_);
}

PrivateTestHome::~PrivateTestHome() {
    // A forked child that ends through here leaves its parent's home alone.
    if (dir_ && ::getpid() != owner_)
        dir_->release();
}

} // namespace platform::test_support
