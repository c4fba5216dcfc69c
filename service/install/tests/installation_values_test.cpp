/*
 * Checks the presence tests and the value reader against registries made for the test. A new one
 * starts out empty and hides the one made before it, which lets a test return to a state with
 * nothing installed.
 */
#include "service/install/installation_values.h"

#include "platform/com/testing/scoped_registry.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace service::install {
namespace {

using platform::Hive;
using platform::RegistryKey;
using platform::com::test_support::ScopedPrivateRegistry;

TEST(InstallationValues, PresenceOfTheTwoKeys) {
    const ScopedPrivateRegistry registry;
    EXPECT_FALSE(IsServiceInstalled());
    EXPECT_FALSE(IsCipherComponentInstalled());
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, UninstallKeyPath()));
    EXPECT_TRUE(IsServiceInstalled());
    // Each key answers only for itself: the uninstall key does not make the cipher component
    // present.
    EXPECT_FALSE(IsCipherComponentInstalled());
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, kCipherComponentKey));
    EXPECT_TRUE(IsCipherComponentInstalled());
    // The current user's part of the registry does not count.
    const ScopedPrivateRegistry other;
    ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, UninstallKeyPath()));
    EXPECT_FALSE(IsServiceInstalled());
}

TEST(InstallationValues, ReadAsTextIntoTheReadersBuffer) {
    struct Case {
        const char* name;
        std::optional<std::string> stored; // nullopt: value missing
        bool dword;
        std::optional<std::string> expected;
    };
    // The sizes are meant for a buffer of 16 bytes: 15 letters and a zero byte fill it, 16 letters
    // leave no room for the zero. The explicit length of 8 keeps the bytes behind the inner zero,
    // which the reader then cuts off.
    const Case cases[] = {
        {"text", "srv.local", false, "srv.local"},
        {"missing value", std::nullopt, false, std::nullopt},
        {"a DWORD as its decimal text", "260", true, "260"},
        {"fills the buffer but its zero byte", std::string(15, 'a'), false, std::string(15, 'a')},
        {"one byte too long", std::string(16, 'a'), false, std::nullopt},
        {"ends at a zero byte", std::string("srv\0rest", 8), false, "srv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case; otherwise "missing value" would find the text the case before
        // it stored.
        const ScopedPrivateRegistry registry;
        auto key = RegistryKey::create(Hive::LocalMachine, UninstallKeyPath());
        ASSERT_TRUE(key);
        if (c.stored) {
            ASSERT_TRUE(c.dword ? key->writeDword(kAccessSite, std::stoul(*c.stored))
                                : key->writeText(kAccessSite, *c.stored));
        }
        EXPECT_EQ(ReadInstallationValue(kAccessSite, 16), c.expected);
    }
    // Here the key itself is missing, while in "missing value" the key exists without the value.
    const ScopedPrivateRegistry empty;
    EXPECT_EQ(ReadInstallationValue(kAccessSite, 1024), std::nullopt);
}

} // namespace
} // namespace service::install
