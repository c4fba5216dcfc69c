/*
 * Checks which folder runtimeDir() picks and what mode it leaves it in. The fixture points TMPDIR
 * at one temporary folder and VALTO_DATA_DIR at another, so the returned path tells which choice
 * was taken. A folder under TMPDIR is used when it belongs to the caller; a symbolic link, another
 * owner or a plain file there sends the answer to the data folder.
 */
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class RuntimeDirTest : public ::testing::Test {
protected:
    test_support::TempDir tmp_{"runtime-test"};
    test_support::TempDir data_{"runtime-data"};
    // Members are initialised in declaration order, so the folders must stand above the variables
    // and paths built from them.
    test_support::ScopedEnv tmpdir_{"TMPDIR", tmp_.path()};
    test_support::ScopedEnv xdg_{"XDG_RUNTIME_DIR", std::nullopt};
    test_support::ScopedEnv dataDir_{"VALTO_DATA_DIR", data_.path()};
    std::string shared_ = tmp_.file("valto-" + std::to_string(::geteuid()));
    std::string fallback_ = data_.file("runtime");
};

} // namespace

TEST_F(RuntimeDirTest, OurOwnFolderIsMadeOrTightened) {
    EXPECT_EQ(runtimeDir(), shared_);
    // The mask 07777 takes in the setuid, setgid and sticky bits, so the mode must be exactly
    // 0700.
    EXPECT_EQ(test_support::statOf(shared_).st_mode & 07777, 0700u);
    ::chmod(shared_.c_str(), 0777);
    EXPECT_EQ(runtimeDir(), shared_);
    EXPECT_EQ(test_support::statOf(shared_).st_mode & 07777, 0700u);

    // XDG_RUNTIME_DIR now wins over TMPDIR, its trailing slash is not doubled, and the name
    // carries no user id.
    const test_support::ScopedEnv xdg("XDG_RUNTIME_DIR", tmp_.path() + "/");
    EXPECT_EQ(runtimeDir(), tmp_.file("valto"));
    EXPECT_EQ(test_support::statOf(tmp_.file("valto")).st_mode & 07777, 0700u);
}

TEST_F(RuntimeDirTest, AFolderThatIsNotOursIsPassedOver) {
    const std::string elsewhere = tmp_.file("planted");
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0777);
    ASSERT_EQ(::symlink(elsewhere.c_str(), shared_.c_str()), 0);
    EXPECT_EQ(runtimeDir(), fallback_) << "a symbolic link";
    EXPECT_EQ(test_support::statOf(elsewhere).st_mode & 07777, 0777u) << "its target is left alone";
    EXPECT_EQ(test_support::statOf(fallback_).st_mode & 07777, 0700u);
    // Removes the link, not its target; otherwise the chmod below would follow it to the planted
    // folder.
    std::filesystem::remove(shared_);

    std::filesystem::create_directory(shared_);
    ::chmod(shared_.c_str(), 0700);
    const passwd* nobody = ::getpwnam("nobody");
    // Comes after the link checks, so they run for an ordinary user too.
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "another owner needs root and the user nobody";
    ASSERT_EQ(::chown(shared_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_EQ(runtimeDir(), fallback_) << "another user's folder";
    EXPECT_EQ(test_support::statOf(shared_).st_uid, nobody->pw_uid);
}

TEST_F(RuntimeDirTest, AFileInThePlaceOfTheFolderIsPassedOver) {
    {
        std::FILE* f = std::fopen(shared_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_EQ(runtimeDir(), fallback_);
}

} // namespace platform
