// The settings the school's IT helper writes with the installer's command are
// the ones the utility reads.

#include "support/utility/utility_settings.h"

#include "outside/installer/installer_signing.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace support::utility {
namespace {

// Nothing is written to the settings directly: the ini file goes through the installer tool's
// command and ReadUtilitySettings picks up the result, so a key name or format changed on one side
// alone fails here.
TEST(UtilityDeployment, TheInstallersSettingsFileIsWhatTheUtilityReads) {
    const platform::test_support::TempDir dir;
    const outside::PublisherKeys keys = outside::MakePublisherKeys();
    std::ofstream(dir.file("publisher.pub.pem")) << keys.publicKeyPem;
    // The key is given by file name, yet it is compared below with the PEM text, so the file's
    // contents must have taken the name's place by then.
    std::ofstream(dir.file("school.ini"))
        << "[ValtoUtility]\nUpdateUser = school-updates\nUpdatePassword = s3cret\n"
           "UpdateServers = upd.example; backup.example:8080\nReportHost = report.example:443\n"
           "InstallerPublisherKey = publisher.pub.pem\n";
    ASSERT_EQ(outside::RunInstallerTool({"settings", dir.file("school.ini")}), 0);
    const UtilitySettings settings = ReadUtilitySettings();
    EXPECT_EQ(settings.updateLogin.userName, "school-updates");
    EXPECT_EQ(settings.updateLogin.password, "s3cret");
    EXPECT_EQ(settings.updateServers,
              (std::vector<std::string>{"upd.example", "backup.example:8080"}));
    EXPECT_EQ(settings.reportHost, "report.example:443");
    EXPECT_EQ(settings.installerPublisherKey, keys.publicKeyPem);

    // A fresh read must see the removal. The login has a fallback, the publisher key has none.
    ASSERT_EQ(outside::RunInstallerTool({"remove-settings"}), 0);
    EXPECT_EQ(ReadUtilitySettings().updateLogin.userName, "PG_HTVDPY") << "the service's own";
    EXPECT_TRUE(ReadUtilitySettings().installerPublisherKey.empty());
}

} // namespace
} // namespace support::utility
