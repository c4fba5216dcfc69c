#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

class RegistryTest : public ::testing::Test {
protected:
    test_support::TempDir dir_{"reg-test"};
    test_support::ScopedEnv registry_{"VALTO_REGISTRY_DIR", dir_.path()};
};

TEST_F(RegistryTest, KeysValuesAndEnumeration) {
    EXPECT_FALSE(RegistryKey::open(Hive::CurrentUser, "Software\\Valto").has_value());
    auto key = RegistryKey::create(Hive::CurrentUser, "Software\\Valto\\Settings");
    ASSERT_TRUE(key);
    EXPECT_TRUE(RegistryKey::open(Hive::CurrentUser, "software\\valto").has_value());
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Software\\Valto").has_value());

    EXPECT_TRUE(key->writeText("ProxyServer", "proxyhost:3128"));
    EXPECT_TRUE(key->writeDword("ProxyEnable", 1));
    EXPECT_TRUE(key->writeText(sjis("名前"), sjis("表示")));
    EXPECT_EQ(key->readText("proxyserver"), "proxyhost:3128");
    EXPECT_EQ(key->readText("ProxyEnable"), "1"); // text whatever its type
    EXPECT_EQ(key->readDword("ProxyEnable"), 1u);
    EXPECT_EQ(key->readText(sjis("名前")), sjis("表示"));
    EXPECT_EQ(key->read("ProxyEnable")->type, ValueType::Dword);
    EXPECT_FALSE(key->readText("Missing").has_value());
    EXPECT_EQ(key->values().size(), 3u);

    EXPECT_TRUE(key->writeText("ProxyServer", "other:80"));
    EXPECT_EQ(key->readText("ProxyServer"), "other:80");
    EXPECT_TRUE(key->deleteValue("ProxyServer"));
    EXPECT_FALSE(key->deleteValue("ProxyServer"));

    RegistryKey::create(Hive::CurrentUser, "Software\\Valto\\Other\\Deep");
    RegistryKey::create(Hive::CurrentUser, "Software\\Valto_x");
    auto parent = RegistryKey::open(Hive::CurrentUser, "Software\\Valto");
    EXPECT_EQ(parent->subkeys(), (std::vector<std::string>{"Other", "Settings"}));

    EXPECT_TRUE(RegistryKey::deleteTree(Hive::CurrentUser, "Software\\Valto"));
    EXPECT_FALSE(RegistryKey::open(Hive::CurrentUser, "Software\\Valto\\Other\\Deep"));
    EXPECT_TRUE(RegistryKey::open(Hive::CurrentUser, "Software\\Valto_x")); // '_' is no wildcard
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "Shared"));
    constexpr int kPerProcess = 100;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto key = RegistryKey::open(Hive::LocalMachine, "Shared");
            bool ok = key.has_value();
            for (int i = 0; i < kPerProcess && ok; ++i)
                ok = key->writeDword("p" + std::to_string(p) + "_" + std::to_string(i),
                                     static_cast<std::uint32_t>(i));
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, "Shared")->values().size(),
              static_cast<std::size_t>(2 * kPerProcess));
}
