// The set-up version for administrators only, and the modules' versions
// below the install folder.

#include "support/utility/versions.h"

#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "service/install/installation_values.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace support::utility {
namespace {

namespace fs = std::filesystem;
using platform::test_support::TempDir;

void SetInstallValue(std::string_view name, const std::string& value) {
    auto key = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                             service::install::uninstallKeyPath());
    ASSERT_TRUE(key);
    key->writeText(name, value);
}

class Versions : public ::testing::Test {
protected:
    void TearDown() override {
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                          service::install::uninstallKeyPath());
    }
};

TEST_F(Versions, TheSetupVersionForAdministrators) {
    if (!IsUserAdministrator()) {
        GTEST_SKIP() << "needs root or a member of the group sudo";
    }
    EXPECT_EQ(GetClientVersion(), "-1"); // nothing installed
    SetInstallValue(service::install::kSetupVersion, "2.3.0");
    EXPECT_EQ(GetClientVersion(), "2.3.0");
}

// An ordinary user gets "-1" although the version is there to read.
TEST_F(Versions, NoSetupVersionForOthers) {
    platform::test_support::runUnprivileged([](const std::string&) {
        if (IsUserAdministrator()) {
            GTEST_SKIP() << "this user is an administrator";
        }
        SetInstallValue(service::install::kSetupVersion, "2.3.0");
        EXPECT_EQ(GetClientVersion(), "-1");
    });
}

TEST_F(Versions, ModuleVersionsBelowTheInstallFolder) {
    EXPECT_EQ(GetModuleVersion(), ""); // no install folder
    const TempDir install;
    fs::create_directories(install.file("valto_Utility"));
    fs::create_directories(install.file("valto_dx"));
    fs::copy_file(PELLION_MODULE, install.file("valto_Utility/libPellion.so"));
    fs::copy_file(VALTO_UTILITY_MODULE, install.file("valto_Utility/libValtoUtility.so"));
    fs::copy_file("/bin/true", install.file("valto_dx/dokubox")); // no version note
    const std::string expected = "ValtoCrypt:\nDokubox:\nFolvane:\nFolvaneViewer:\n"
                                 "ValtoUtility:1.0.0.4\nPellion:1.0.0.2";
    for (const std::string& folder : {install.path(), install.path() + "/"}) {
        SCOPED_TRACE(folder);
        SetInstallValue(service::install::kInstallLocation, folder);
        EXPECT_EQ(GetModuleVersion(), expected);
    }
    // A folder whose paths do not fit gives empty versions.
    SetInstallValue(service::install::kInstallLocation, "/" + std::string(240, 'd'));
    EXPECT_EQ(GetModuleVersion(), "ValtoCrypt:\nDokubox:\nFolvane:\nFolvaneViewer:\n"
                                  "ValtoUtility:\nPellion:");
}

} // namespace
} // namespace support::utility
