// The settings the school's IT helper writes with the installer's command are
// the ones the self-test reads.

#include "support/pellion/dav_test_settings.h"

#include "outside/installer/installer_signing.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace support::pellion {
namespace {

TEST(PellionDeployment, TheInstallersSettingsFileIsWhatTheSelfTestReads) {
    const platform::test_support::TempDir dir;
    std::ofstream(dir.file("school.ini"))
        << "[Pellion]\nDefaultUser = davcheck\nDefaultPassword = 確認用\n"
           "DefaultServer = dav.school.example\nInitPassword = init-4711\n";
    ASSERT_EQ(outside::RunInstallerTool({"settings", dir.file("school.ini")}), 0);
    const DavTestDefaults defaults = ReadDavTestDefaults();
    EXPECT_EQ(defaults.userName, "davcheck");
    EXPECT_EQ(defaults.password, platform::sjis("確認用"));
    EXPECT_EQ(defaults.server, "dav.school.example");
    EXPECT_EQ(defaults.initPassword, "init-4711");

    ASSERT_EQ(outside::RunInstallerTool({"remove-settings"}), 0);
    EXPECT_EQ(ReadDavTestDefaults().server, "");
}

} // namespace
} // namespace support::pellion
