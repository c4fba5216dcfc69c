#pragma once
// The private folders of one test process: a fresh registry
// (VALTO_REGISTRY_DIR), data folder (VALTO_DATA_DIR) and window directory
// (VALTO_WINDOW_DIR) below a temporary folder, removed when the process ends,
// no sound server (PULSE_SERVER names a socket that is not there), no
// session bus (DBUS_SESSION_BUS_ADDRESS "disabled:"), a home and a runtime
// folder of its own (HOME, the XDG_*_HOME folders, XDG_RUNTIME_DIR) and none
// of the desktop session's variables (its name, theme, input method,
// scaling, screens), so that a test runs alike on a server and on a desktop.
// Child processes inherit them; a test process started by another one (a
// death test, a test that runs its own executable) keeps its parent's instead
// of making its own.

#include "platform/testing/temp_dir.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::test_support {

class PrivateTestHome {
public:
    // Names the home folder for processes started inside it.
    static constexpr const char* kVariable = "VALTO_TEST_HOME";

    PrivateTestHome();
    ~PrivateTestHome();
    PrivateTestHome(const PrivateTestHome&) = delete;
    PrivateTestHome& operator=(const PrivateTestHome&) = delete;

    // The home folder, holding registry/ and data/.
    const std::string& path() const { return path_; }
    // False when the home came from an enclosing test process.
    bool owned() const { return dir_.has_value(); }

private:
    std::optional<TempDir> dir_;
    std::string path_;
    pid_t owner_ = 0;
};

} // namespace platform::test_support
