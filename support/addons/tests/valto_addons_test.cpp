#include "support/addons/valto_addons.h"

#include "outside/installer/installer.h"
#include "platform/com/testing/scoped_registry.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "service/install/installation_values.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace support::addons {
namespace {

using platform::Hive;
using platform::RegistryKey;
using platform::com::test_support::ScopedPrivateRegistry;
using platform::test_support::TempDir;

const std::string kSettings = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const std::string kRanges = kSettings + "\\ZoneMap\\Ranges";
const std::string kDomains = kSettings + "\\ZoneMap\\Domains";
const std::string kPreferences = "Software\\Microsoft\\MediaPlayer\\Preferences";
const std::string kStats = "Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\";
const std::string kCipherClass = kStats + "{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}\\iexplore";
const std::string kUtilityClass = kStats + "{0E341B41-A691-4714-A106-8C83E00BA7B5}\\iexplore";

// Every key of a hive with its values ("name=type:data", in order).
using HiveDump = std::map<std::string, std::vector<std::string>>;

void dumpInto(Hive hive, const std::string& path, HiveDump& out) {
    const auto key = RegistryKey::open(hive, path);
    if (!key)
        return;
    auto& values = out[path];
    for (const auto& v : key->values())
        values.push_back(v.name + "=" + std::to_string(static_cast<int>(v.type)) + ":" + v.data);
    for (const std::string& child : key->subkeys())
        dumpInto(hive, path.empty() ? child : path + "\\" + child, out);
}

HiveDump dump(Hive hive) {
    HiveDump out;
    dumpInto(hive, "", out);
    return out;
}

// A machine with its own registry store and a folder for the INI.
class Machine {
public:
    // Everything the tool needs to go all the way: both gate keys, the
    // server's address, a browser of version 11, the zone keys.
    explicit Machine(std::optional<std::string> address = "srv.dept.local") {
        EXPECT_TRUE(outside::recordInstallation({address, "5.1.0", "/opt/valto/"}));
        EXPECT_TRUE(RegistryKey::create(Hive::LocalMachine, service::install::kCipherComponentKey));
        setBrowserVersion("11.0.19041.1");
        EXPECT_TRUE(RegistryKey::create(Hive::CurrentUser, kRanges));
        EXPECT_TRUE(RegistryKey::create(Hive::CurrentUser, kDomains));
    }

    void setBrowserVersion(const std::string& version) {
        auto key =
            RegistryKey::create(Hive::LocalMachine, "Software\\Microsoft\\Internet Explorer");
        ASSERT_TRUE(key && key->writeText("Version", version));
    }
    void setIni(std::string_view section, std::string_view key, const std::string& value) {
        ASSERT_TRUE(platform::writeIniString(iniPath(), section, key, value));
    }
    // Internet Settings with "ProxyEnable" and, unless nullopt, "ProxyOverride".
    void setProxy(std::uint32_t enable, const std::optional<std::string>& bypassList) {
        auto key = RegistryKey::create(Hive::CurrentUser, kSettings);
        ASSERT_TRUE(key && key->writeDword("ProxyEnable", enable));
        if (bypassList) {
            ASSERT_TRUE(key->writeText("ProxyOverride", *bypassList));
        }
    }

    std::string iniPath() const { return folder_.file("ValtoAddonCtrl.ini"); }
    bool run() const { return CValtoAddons00App(iniPath()).InitInstance(); }

    static std::optional<std::string> text(const std::string& key, std::string_view name) {
        const auto k = RegistryKey::open(Hive::CurrentUser, key);
        return k ? k->readText(name) : std::nullopt;
    }
    static std::optional<std::uint32_t> dword(const std::string& key, std::string_view name) {
        const auto k = RegistryKey::open(Hive::CurrentUser, key);
        return k ? k->readDword(name) : std::nullopt;
    }
    static bool exists(const std::string& key) {
        return RegistryKey::open(Hive::CurrentUser, key).has_value();
    }

private:
    ScopedPrivateRegistry registry_;
    TempDir folder_{"addons"};
};

TEST(ValtoAddons, DoesNothingWithoutBothGateKeys) {
    for (const bool removeCipherKey : {true, false}) {
        SCOPED_TRACE(removeCipherKey ? "no cipher component" : "no installation");
        Machine machine;
        machine.setIni("ProxyOverRideSetting", "ProxyOverride", "2");
        machine.setIni("WMPSetting", "UseHTTP", "1");
        machine.setProxy(1, std::nullopt);
        ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, kPreferences));
        ASSERT_TRUE(removeCipherKey ? RegistryKey::deleteTree(Hive::LocalMachine,
                                                              service::install::kCipherComponentKey)
                                    : outside::removeInstallation());
        const HiveDump before = dump(Hive::CurrentUser);
        EXPECT_FALSE(machine.run());
        EXPECT_EQ(dump(Hive::CurrentUser), before);
    }
}

TEST(ValtoAddons, AddsTheServerToTheProxyBypassList) {
    struct Case {
        const char* mode; // nullptr: no INI
        std::uint32_t enable;
        std::optional<std::string> old; // nullopt: no list
        std::optional<std::string> expected;
        std::string address = "srv";
    };
    const std::string longList(3000, 'h');
    const Case cases[] = {
        {"1", 1, " srv;a", " srv;a"},
        {"1", 1, "srv;a", "srv;a"},
        {"1", 1, platform::sjis("　s r v　;a"), platform::sjis("　s r v　;a")},
        {"1", 1, "a;srv", "srv;a;srv"},
        {"1", 1, "srv", "srv;srv"},
        {"1", 1, "srvx;a", "srv;srvx;a"},
        {"1", 1, "SRV;a", "srv;SRV;a"},
        {"2", 1, std::nullopt, "srv;"},
        {"2", 1, "a", "srv;a"},
        {"2", 1, longList, "srv;" + longList},
        {"1", 1, std::nullopt, std::nullopt},
        {"1", 0, "a", "a"},
        {"2", 0, std::nullopt, std::nullopt},
        {"3", 1, "a", "a"},
        {"-1", 1, "a", "a"},
        {nullptr, 1, "a", "a"},
        {"2", 1, "a", "a", "sr"},
        {"2", 1, "a", "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + (c.mode ? c.mode : "none") + ", enable " +
                     std::to_string(c.enable) + ", list " + c.old.value_or("none").substr(0, 20) +
                     ", address " + c.address);
        Machine machine(c.address);
        if (c.mode)
            machine.setIni("ProxyOverRideSetting", "ProxyOverride", c.mode);
        machine.setProxy(c.enable, c.old);
        machine.run();
        EXPECT_EQ(Machine::text(kSettings, "ProxyOverride"), c.expected);
    }
}

TEST(ValtoAddons, SetsTheMediaPlayersHttpPreference) {
    struct Case {
        const char* useHttp; // nullptr: no INI
        bool preferencesKey;
        std::optional<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"5", true, 1}, {"1", true, 1},     {"-1", true, 1},  {"0", true, 0},
        {"2", true, 7}, {nullptr, true, 7}, {"1", false, {}}, {"0", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("switch ") + (c.useHttp ? c.useHttp : "none") +
                     (c.preferencesKey ? "" : ", no Preferences key"));
        Machine machine;
        if (c.useHttp)
            machine.setIni("WMPSetting", "UseHTTP", c.useHttp);
        if (c.preferencesKey) {
            auto key = RegistryKey::create(Hive::CurrentUser, kPreferences);
            ASSERT_TRUE(key && key->writeDword("UseHTTP", 7));
        }
        machine.run();
        EXPECT_EQ(Machine::dword(kPreferences, "UseHTTP"), c.expected);
        EXPECT_EQ(Machine::exists(kPreferences), c.preferencesKey);
    }
}

TEST(ValtoAddons, EntersANumericAddressAsTheNextRange) {
    Machine machine("192.168.10.20");
    for (const auto& [name, range] : {std::pair<std::string, std::string>{"Range1", "10.1.1.1"},
                                      {"Range3", "10.1.1.3"},
                                      {"range9", "10.1.1.9"},
                                      {"Rangefoo", "10.1.1.10"},
                                      {"Other12", "10.1.1.12"}}) {
        auto key = RegistryKey::create(Hive::CurrentUser, kRanges + "\\" + name);
        ASSERT_TRUE(key && key->writeText(":Range", range));
    }
    machine.run();
    EXPECT_EQ(RegistryKey::open(Hive::CurrentUser, kRanges)->subkeys().size(), 6u);
    EXPECT_EQ(Machine::text(kRanges + "\\Range10", ":Range"), "192.168.10.20");
    EXPECT_EQ(Machine::dword(kRanges + "\\Range10", "http"), 2u);
    EXPECT_FALSE(Machine::exists(kDomains + "\\168.10.20"));
    EXPECT_TRUE(Machine::exists(kUtilityClass + "\\AllowedDomains\\192.168.10.20"));
}

TEST(ValtoAddons, EntersEachAddressInItsZone) {
    struct Case {
        std::string address;
        std::string key; // where "http" = 2 is expected
    };
    const Case cases[] = {
        {"srv.dept.local", kDomains + "\\dept.local\\srv"},
        {"10.0.0.5", kRanges + "\\Range1"},
        {"192.168.10", kDomains + "\\168.10\\192"},
        {"300.1.1.1", kDomains + "\\1.1.1\\300"},
        {"schoolsrv", kDomains + "\\schoolsrv"},
        {"srv.", kDomains + "\\srv."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Machine machine(c.address);
        machine.run();
        EXPECT_EQ(Machine::dword(c.key, "http"), 2u);
        const bool numeric = c.key.starts_with(kRanges);
        EXPECT_EQ(Machine::text(c.key, ":Range"),
                  numeric ? std::optional<std::string>(c.address) : std::nullopt);
        EXPECT_EQ(
            RegistryKey::open(Hive::CurrentUser, numeric ? kDomains : kRanges)->subkeys().size(),
            0u);
    }
}

TEST(ValtoAddons, AllowsBothClassesForTheServer) {
    Machine machine;
    {
        // The first class allowed on an earlier run, the second not yet.
        ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser,
                                        kCipherClass + "\\AllowedDomains\\srv.dept.local"));
        auto earlier = RegistryKey::open(Hive::CurrentUser, kCipherClass);
        ASSERT_TRUE(earlier && earlier->writeDword("Count", 4));
    }
    machine.run();
    EXPECT_TRUE(Machine::exists(kUtilityClass + "\\AllowedDomains\\srv.dept.local"));
    for (const auto& [name, value] : {std::pair<const char*, std::uint32_t>{"Type", 1},
                                      {"Flags", 0},
                                      {"Count", 0},
                                      {"Blocked", 0}})
        EXPECT_EQ(Machine::dword(kUtilityClass, name), value) << name;
    EXPECT_EQ(Machine::dword(kCipherClass, "Count"), 4u);
    EXPECT_EQ(Machine::dword(kCipherClass, "Type"), std::nullopt);
}

TEST(ValtoAddons, StopsBeforeTheZoneWhereTheBrowserOrTheRangesAreMissing) {
    struct Case {
        const char* name;
        std::string address;
        std::optional<std::string> version; // nullopt: no version value
        bool rangesKey;
    };
    const Case cases[] = {
        {"browser 7", "srv.dept.local", "7.0.5730.13", true},
        {"version unreadable", "srv.dept.local", "", true},
        {"no version", "srv.dept.local", std::nullopt, true},
        {"version too long", "srv.dept.local", "11" + std::string(300, '.'), true},
        {"no ranges key", "10.0.0.5", "11.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine machine(c.address);
        if (c.version) {
            machine.setBrowserVersion(*c.version);
        } else {
            auto key =
                RegistryKey::open(Hive::LocalMachine, "Software\\Microsoft\\Internet Explorer");
            ASSERT_TRUE(key && key->deleteValue("Version"));
        }
        if (!c.rangesKey) {
            ASSERT_TRUE(RegistryKey::deleteTree(Hive::CurrentUser, kRanges));
        }
        machine.setIni("WMPSetting", "UseHTTP", "0");
        ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, kPreferences));
        const HiveDump before = dump(Hive::CurrentUser);
        machine.run();
        HiveDump after = dump(Hive::CurrentUser);
        // Only the media player's step ran.
        EXPECT_EQ(after[kPreferences], std::vector<std::string>{"UseHTTP=4:0"});
        after[kPreferences].clear();
        EXPECT_EQ(after, before);
    }
}

TEST(ValtoAddons, NeverSplicesAHostileAddressIntoAKeyPath) {
    for (const std::string& address :
         {std::string("srv\\..\\..\\Run"), std::string("a/b.c"), std::string("srv\n.local"),
          platform::sjis("表示.local"), std::string(1024, 'a')}) {
        SCOPED_TRACE(address.substr(0, 20));
        Machine machine(address);
        const HiveDump before = dump(Hive::CurrentUser);
        machine.run();
        EXPECT_EQ(dump(Hive::CurrentUser), before);
    }
}

TEST(ValtoAddons, ASecondRunChangesNothing) {
    for (const std::string address : {"192.168.10.20", "srv.dept.local"}) {
        SCOPED_TRACE(address);
        Machine machine(address);
        machine.setIni("ProxyOverRideSetting", "ProxyOverride", "2");
        machine.setIni("WMPSetting", "UseHTTP", "5");
        machine.setProxy(1, "proxy.local;<local>");
        ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, kPreferences));
        machine.run();
        const HiveDump first = dump(Hive::CurrentUser);
        EXPECT_EQ(Machine::text(kSettings, "ProxyOverride"), address + ";proxy.local;<local>");
        machine.run();
        EXPECT_EQ(dump(Hive::CurrentUser), first);
    }
}

TEST(ValtoAddons, TheProgramReadsItsSwitchesBesideItself) {
    const ScopedPrivateRegistry registry;
    ASSERT_TRUE(outside::recordInstallation({"srv.dept.local", std::nullopt, std::nullopt}));
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, service::install::kCipherComponentKey));
    auto settings = RegistryKey::create(Hive::CurrentUser, kSettings);
    ASSERT_TRUE(settings && settings->writeDword("ProxyEnable", 1));

    const TempDir folder("addons-program");
    const std::string program = folder.file("ValtoAddons00");
    std::filesystem::copy_file(VALTO_ADDONS00, program);
    ASSERT_TRUE(platform::writeIniString(folder.file("ValtoAddonCtrl.ini"), "ProxyOverRideSetting",
                                         "ProxyOverride", "2"));
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(program.c_str(), program.c_str(), "ignored", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Machine::text(kSettings, "ProxyOverride"), "srv.dept.local;");
}

} // namespace
} // namespace support::addons
