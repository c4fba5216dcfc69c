/*
 * Seals short texts with a key kept for the current user and opens them again, then alters the
 * sealed text and the key file and expects a refusal. The fixture points VALTO_DATA_DIR at a fresh
 * temporary folder, so a test starts without a key and its first seal makes one. Sealing and
 * opening both rest on that file, so changing, linking or removing it decides what the next call
 * returns.
 */
#include "platform/data_protection.h"

#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using test_support::ScopedEnv;
using test_support::TempDir;

class DataProtection : public ::testing::Test {
protected:
    std::string keyFile() const { return home.path() + "/protect.key"; }

    // Must stay above data, whose initializer reads home.path(): members are initialised in the
    // order of their declaration.
    TempDir home;
    ScopedEnv data{"VALTO_DATA_DIR", home.path()};
};

TEST_F(DataProtection, SealsForTheUserWithAPrivateKeyMadeOnFirstUse) {
    const std::string secret = "pass\x81\x40word";
    const auto sealed = protectForCurrentUser(secret);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->find(secret), std::string::npos);
    EXPECT_EQ(unprotectForCurrentUser(*sealed), secret);
    // A fresh nonce for every seal.
    EXPECT_NE(protectForCurrentUser(secret), sealed);

    // lstat does not follow links, so a link in the key's place would fail the S_ISREG check.
    struct stat info {};
    ASSERT_EQ(::lstat(keyFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_EQ(unprotectForCurrentUser(*protectForCurrentUser("")), "");
}

TEST_F(DataProtection, AChangedCutOrForeignTextDoesNotOpen) {
    const std::string sealed = *protectForCurrentUser("LoginPass");
    // One flipped bit in each position in turn, so no part of the sealed text can change
    // unnoticed.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(unprotectForCurrentUser(changed)) << "byte " << i;
    }
    EXPECT_FALSE(unprotectForCurrentUser(sealed.substr(0, sealed.size() - 1)));
    EXPECT_FALSE(unprotectForCurrentUser(""));
    EXPECT_FALSE(unprotectForCurrentUser("LoginPass"));

    // Another user has another key.
    test_support::runUnprivileged([&sealed](const std::string&) {
        EXPECT_FALSE(unprotectForCurrentUser(sealed));
        const auto own = protectForCurrentUser("x");
        ASSERT_TRUE(own);
        EXPECT_EQ(unprotectForCurrentUser(*own), "x");
    });

    // So does this user once the key is gone: nothing sealed before opens.
    ASSERT_TRUE(std::filesystem::remove(keyFile()));
    EXPECT_FALSE(unprotectForCurrentUser(sealed));
}

TEST_F(DataProtection, AKeyFileOthersCanReadOrALinkIsNeverUsed) {
    { std::ofstream(keyFile(), std::ios::binary) << std::string(32, 'k'); }
    ::chmod(keyFile().c_str(), 0644);
    // The 32 bytes are a usable key, as the same file at 0600 shows below; only the mode 0644
    // causes this refusal.
    EXPECT_FALSE(protectForCurrentUser("x"));
    ::chmod(keyFile().c_str(), 0600);
    ASSERT_TRUE(protectForCurrentUser("x"));

    const std::string other = home.path() + "/other.key";
    std::filesystem::rename(keyFile(), other);
    std::filesystem::create_symlink(other, keyFile());
    // The link leads to the very file accepted a moment ago, still 0600, so it is refused for
    // being a link.
    EXPECT_FALSE(protectForCurrentUser("x"));
    // Nothing was made in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(keyFile()));

    if (test_support::runsAsRoot()) {
        std::filesystem::remove(keyFile());
        std::filesystem::rename(other, keyFile());
        // Content and mode stay good here; only the owner is wrong. Giving a file away takes root,
        // hence the condition.
        ASSERT_EQ(::chown(keyFile().c_str(), 65534, 65534), 0);
        EXPECT_FALSE(protectForCurrentUser("x"));
    }
}

} // namespace
} // namespace platform
