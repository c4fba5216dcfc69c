// The private folders every test process gets from its main.

#include "platform/testing/temp_dir.h"
#include "platform/testing/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::test_support {
namespace {

namespace fs = std::filesystem;

// An unset variable and one set to nothing both come back as "", so the check that a variable is
// really gone calls getenv itself.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

TEST(PrivateTestHome, TheMainGaveThisProcessItsOwnFolders) {
    const std::string home = env(PrivateTestHome::kVariable);
    ASSERT_FALSE(home.empty());
    // Searching backwards from position 0 can match at index 0 alone, so this is a test for a
    // prefix: the same text further along the path would give npos.
    EXPECT_EQ(home.rfind(fs::temp_directory_path().string() + "/valto-test-home-", 0), 0u) << home;
    EXPECT_EQ(env("VALTO_REGISTRY_DIR"), home + "/registry");
    EXPECT_EQ(env("VALTO_DATA_DIR"), home + "/data");
    EXPECT_EQ(env("VALTO_WINDOW_DIR"), home + "/windows");
    EXPECT_TRUE(fs::is_directory(home + "/registry"));
    // The mask keeps the nine permission bits, and the home must have exactly 0700 among them.
    EXPECT_EQ(fs::status(home).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(PrivateTestHome, ANestedTestProcessKeepsItsParentsFolders) {
    const std::string before = env("VALTO_REGISTRY_DIR");
    // The variable the main set is still in the environment, so this object is expected to take
    // over that home and leave the folder variables as they were.
    const PrivateTestHome nested;
    EXPECT_FALSE(nested.owned());
    EXPECT_EQ(nested.path(), env(PrivateTestHome::kVariable));
    EXPECT_EQ(env("VALTO_REGISTRY_DIR"), before);
}

TEST(PrivateTestHome, AFreshHomeIsRemovedByItsOwnerOnly) {
    // Without this variable there is no home to take over, so the object below has to make one.
    // The folder variables are cleared too, so that the value of VALTO_DATA_DIR checked below can
    // only come from the new home.
    const ScopedEnv noHome(PrivateTestHome::kVariable, std::nullopt);
    const ScopedEnv registry("VALTO_REGISTRY_DIR", std::nullopt);
    const ScopedEnv data("VALTO_DATA_DIR", std::nullopt);
    const ScopedEnv windows("VALTO_WINDOW_DIR", std::nullopt);
    std::string path;
    {
        // Held by pointer so that the forked child can run the destructor early with reset(),
        // while the parent's copy lives on to the end of the block.
        auto home = std::make_unique<PrivateTestHome>();
        ASSERT_TRUE(home->owned());
        path = home->path();
        EXPECT_EQ(env("VALTO_DATA_DIR"), path + "/data");
        EXPECT_TRUE(fs::is_directory(path + "/data"));
        // A forked child that ends through the destructor leaves it.
        const pid_t pid = ::fork();
        // The child answers through its exit code, 0 if the folder outlived its destructor and 1
        // if not. Leaving by _exit keeps it from unwinding the parent's scopes or running the rest
        // of the tests.
        if (pid == 0) {
            home.reset();
            ::_exit(fs::exists(path + "/data") ? 0 : 1);
        }
        // Waiting first means the child's destructor has run before the parent looks at the
        // folder. The exit code has a meaning only if the child was not ended by a signal, hence
        // both conditions.
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(fs::is_directory(path + "/data"));
    }
    // The end of the block ran the destructor in the process that made the home, and that one
    // removes it.
    EXPECT_FALSE(fs::exists(path));
}

// Started from a desktop's session: nothing of the desktop reaches the
// tests (on GNOME, Qt would load GTK's platform theme, which opens no
// offscreen screen and leaks; the user's file dialog state and fonts would
// change what the tests see).
TEST(PrivateTestHome, ADesktopSessionsVariablesAndHomeAreLeftOutside) {
    const ScopedEnv noHome(PrivateTestHome::kVariable, std::nullopt);
    const std::pair<const char*, const char*> desktop[] = {
        {"XDG_CURRENT_DESKTOP", "GNOME"},
        {"QT_QPA_PLATFORMTHEME", "gtk3"},
        {"QT_IM_MODULE", "ibus"},
        {"QT_SCALE_FACTOR", "2"},
        {"WAYLAND_DISPLAY", "wayland-0"},
        {"DISPLAY", ":0"},
        {"SESSION_MANAGER", "local/host:@/tmp/.ICE-unix/1"},
        {"HOME", "/home/teacher"},
        {"XDG_CONFIG_HOME", "/home/teacher/.config"},
        {"XDG_RUNTIME_DIR", "/run/user/1000"},
    };
    // Declared before the home, so the home is destroyed first, while these settings still stand.
    std::vector<std::unique_ptr<ScopedEnv>> kept;
    for (const auto& [name, value] : desktop)
        kept.push_back(std::make_unique<ScopedEnv>(name, value));
    const PrivateTestHome home;
    ASSERT_TRUE(home.owned());
    for (const char* gone : {"XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME", "QT_IM_MODULE",
                             "QT_SCALE_FACTOR", "WAYLAND_DISPLAY", "DISPLAY", "SESSION_MANAGER"})
        EXPECT_EQ(std::getenv(gone), nullptr) << gone;
    // These are redirected and not removed: programs still find a home, a configuration folder and
    // a runtime folder, but all three lie under the private path.
    EXPECT_EQ(env("HOME"), home.path() + "/home");
    EXPECT_EQ(env("XDG_CONFIG_HOME"), home.path() + "/home/.config");
    EXPECT_EQ(env("XDG_RUNTIME_DIR"), home.path() + "/runtime");
    EXPECT_EQ(fs::status(home.path() + "/runtime").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

} // namespace
} // namespace platform::test_support
