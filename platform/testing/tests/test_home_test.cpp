// The private folders every test process gets from its main.

#include "platform/testing/temp_dir.h"
#include "platform/testing/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::test_support {
namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

TEST(PrivateTestHome, TheMainGaveThisProcessItsOwnFolders) {
    const std::string home = env(PrivateTestHome::kVariable);
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.rfind(fs::temp_directory_path().string() + "/valto-test-home-", 0), 0u) << home;
    EXPECT_EQ(env("VALTO_REGISTRY_DIR"), home + "/registry");
    EXPECT_EQ(env("VALTO_DATA_DIR"), home + "/data");
    EXPECT_EQ(env("VALTO_WINDOW_DIR"), home + "/windows");
    EXPECT_TRUE(fs::is_directory(home + "/registry"));
    EXPECT_EQ(fs::status(home).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(PrivateTestHome, ANestedTestProcessKeepsItsParentsFolders) {
    const std::string before = env("VALTO_REGISTRY_DIR");
    const PrivateTestHome nested;
    EXPECT_FALSE(nested.owned());
    EXPECT_EQ(nested.path(), env(PrivateTestHome::kVariable));
    EXPECT_EQ(env("VALTO_REGISTRY_DIR"), before);
}

TEST(PrivateTestHome, AFreshHomeIsRemovedByItsOwnerOnly) {
    const ScopedEnv noHome(PrivateTestHome::kVariable, std::nullopt);
    const ScopedEnv registry("VALTO_REGISTRY_DIR", std::nullopt);
    const ScopedEnv data("VALTO_DATA_DIR", std::nullopt);
    const ScopedEnv windows("VALTO_WINDOW_DIR", std::nullopt);
    std::string path;
    {
        auto home = std::make_unique<PrivateTestHome>();
        ASSERT_TRUE(home->owned());
        path = home->path();
        EXPECT_EQ(env("VALTO_DATA_DIR"), path + "/data");
        EXPECT_TRUE(fs::is_directory(path + "/data"));
        // A forked child that ends through the destructor leaves it.
        const pid_t pid = ::fork();
        if (pid == 0) {
            home.reset();
            ::_exit(fs::exists(path + "/data") ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(fs::is_directory(path + "/data"));
    }
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
} // namespace platform::test_support
