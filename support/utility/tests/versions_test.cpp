// The set-up version for administrators only, and the modules' versions
// below the install folder.

#include "support/utility/versions.h"

#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "service/install/installation_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace support::utility {
namespace {

namespace fs = std::filesystem;
using platform::test_support::TempDir;

// Writes below the same key that the fixture's TearDown deletes, so a test using it needs no
// clean-up. The ASSERT leaves only this helper: after a failure the calling test still goes on.
void SetInstallValue(std::string_view name, const std::string& value) {
    auto key = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                             service::install::UninstallKeyPath());
    ASSERT_TRUE(key);
    key->writeText(name, value);
}

// Deleting the key after each test keeps the expectations for a missing installation true in
// whatever order the tests run.
class Versions : public ::testing::Test {
protected:
    void TearDown() override {
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                          service::install::UninstallKeyPath());
    }
};

TEST_F(Versions, TheSetupVersionForAdministrators) {
    // Without this skip the first expectation would hold for the wrong reason, as other users get
    // "-1" in any case, and the second would fail.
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
        // Written and asked for by the same ordinary user, so the "-1" cannot come from a value
        // that is missing.
        SetInstallValue(service::install::kSetupVersion, "2.3.0");
        EXPECT_EQ(GetClientVersion(), "-1");
    });
}

// Needs VALTO_BINARY_DIR in the environment; there is no fallback.
std::string Built(const std::string& file) {
    return std::string(std::getenv("VALTO_BINARY_DIR")) + "/bin/" + file;
}

// The deliverables of the build laid out as the installer lays them out.
TEST_F(Versions, TheReportListsEveryDeliverableOfTheInstallation) {
    // Without an install location the report is empty altogether, not a list of names without
    // versions.
    EXPECT_EQ(GetModuleVersion(), ""); // no install folder
    const TempDir install;
    const struct {
        const char* built; // in the build's program folder
        const char* installed;
    } layout[] = {
        {"libValtoCrypt.so", "ValtoCrypt/libValtoCrypt.so"},
        {"dokubox", "valto_dx/dokubox"},
        {"folvane", "valto_app/folvane"},
        {"libValtoUtility.so", "valto_Utility/libValtoUtility.so"},
        {"libPellion.so", "valto_Utility/libPellion.so"},
    };
    for (const auto& file : layout) {
        // Two of the files share valto_Utility, so a folder that already exists must be accepted,
        // which create_directories does.
        fs::create_directories(fs::path(install.file(file.installed)).parent_path());
        // A deliverable that was not built is left out here, and then shows up below as an entry
        // without its version instead of an exception from copy_file.
        if (fs::exists(Built(file.built))) {
            fs::copy_file(Built(file.built), install.file(file.installed));
        }
    }
    // The outside viewer without a version note of its own.
    fs::copy_file("/bin/true", install.file("valto_app/folvane_viewer"));
    // The viewer is present but has no version note, and its entry looks like that of a missing
    // file: the name, the colon and nothing more.
    const std::string expected = "ValtoCrypt:1.0.0.0\nDokubox:1.0.0.0\nFolvane:1.0.0.0\n"
                                 "FolvaneViewer:\nValtoUtility:1.0.0.4\nPellion:1.0.0.2";
    // The install location may be recorded with or without a trailing slash, and both must give
    // the same report.
    for (const std::string& folder : {install.path(), install.path() + "/"}) {
        SCOPED_TRACE(folder);
        SetInstallValue(service::install::kInstallLocation, folder);
        EXPECT_EQ(GetModuleVersion(), expected);
    }
    // A folder whose paths do not fit gives empty versions.
    SetInstallValue(service::install::kInstallLocation, "/" + std::string(240, 'd'));
    // Unlike the missing location at the start, a recorded but unusable one still lists all six
    // names.
    EXPECT_EQ(GetModuleVersion(), "ValtoCrypt:\nDokubox:\nFolvane:\nFolvaneViewer:\n"
                                  "ValtoUtility:\nPellion:");
}

// Each deliverable carries its version, wherever it is installed.
TEST(DeliverableVersions, EveryProgramAndLibraryCarriesItsNote) {
    const struct {
        const char* file;
        const char* version;
    } deliverables[] = {
        {"dokubox", "1.0.0.0"},         {"folvane", "1.0.0.0"},
        {"Plandra", "1.0.0.0"},         {"tarnis1", "1.0.0.0"},
        {"tarnis2", "1.0.0.0"},         {"zorlan", "1.0.0.0"},
        {"quenby", "1.0.0.0"},          {"tavrel", "1.0.0.0"},
        {"pimbit", "1.0.0.0"},          {"tangram", "1.0.0.0"},
        {"merovan", "1.0.0.0"},         {"rotvak", "1.0.0.0"},
        {"Brevik", "1.0.0.0"},          {"solvend", "1.0.0.0"},
        {"ValtoAddons00", "1.0.0.0"},   {"libPellion.so", "1.0.0.2"},
        {"titlekill", "1.0.0.0"},       {"libValtoUtility.so", "1.0.0.4"},
        {"libVCryptW32.so", "1.0.0.0"}, {"libValtoCrypt.so", "1.0.0.0"},
    };
    // The files are read where the build left them, without registry or install folder, hence no
    // fixture. The trace names the file, as all rounds share one expectation.
    for (const auto& d : deliverables) {
        SCOPED_TRACE(d.file);
        EXPECT_EQ(GetFileProductVersion(Built(d.file)), d.version);
    }
}

} // namespace
} // namespace support::utility
