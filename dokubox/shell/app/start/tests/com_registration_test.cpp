// The COM switches and the application-id keys.

#include "dokubox/shell/app/start/com_registration.h"
#include "platform/com/testing/scoped_registry.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

// The cases cover both marks, differing case, a switch after a blank and the near misses: text
// after the switch, a switch word inside a path, a word without its mark and an empty line.
TEST(ComSwitchTest, ASwitchMustBeTheWholeRestOfTheLine) {
    const std::vector<std::pair<std::string, ComSwitch>> cases = {
        {"/RegServer", ComSwitch::RegServer},     {"-regserver", ComSwitch::RegServer},
        {"-UnregServer", ComSwitch::UnregServer}, {"/unregserver", ComSwitch::UnregServer},
        {"-Embedding", ComSwitch::ServerMode},    {"/Automation", ComSwitch::ServerMode},
        {"x -RegServer", ComSwitch::RegServer},   {"/RegServer now", ComSwitch::None},
        {"/tmp/RegServer", ComSwitch::None},      {"/tmp/start.kSR3kdb", ComSwitch::None},
        {"RegServer", ComSwitch::None},           {"", ComSwitch::None},
    };
    for (const auto& [line, expected] : cases) {
        // The line is printed on failure, since every case runs through this one check.
        EXPECT_EQ(ScanComSwitch(line), expected) << line;
    }
}

TEST(ComRegistrationTest, RegisterWritesTheAppIdAndUnregisterKeepsItsRoot) {
    // Has to exist before the first registry call and to last until the end of the test, so that
    // the keys are written to and removed from the test's own store.
    const platform::com::test_support::ScopedPrivateRegistry registry;
    using platform::Hive;
    using platform::RegistryKey;
    const std::string idPath = std::string("Software\\Classes\\AppID\\") + kAppId;
    const std::string exePath = "Software\\Classes\\AppID\\dokubix3b.EXE";
    // A failed registration ends the test here, as the reads below would have nothing to look at.
    ASSERT_EQ(RegisterAppId(), 0);
    const auto id = RegistryKey::open(Hive::LocalMachine, idPath);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->readText(""), "dokubix3b");
    const auto exe = RegistryKey::open(Hive::LocalMachine, exePath);
    ASSERT_TRUE(exe);
    // readText gives an optional, so a missing value fails the comparison just as a wrong one
    // does.
    EXPECT_EQ(exe->readText("AppID"), kAppId);

    ASSERT_EQ(UnregisterAppId(), 0);
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, idPath));
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, exePath));
    // The parent key is shared by the application ids of other programs, so it must outlast the
    // removal.
    EXPECT_TRUE(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\AppID"));
    EXPECT_EQ(UnregisterAppId(), 0); // nothing left to remove
}

} // namespace
} // namespace dokubox
