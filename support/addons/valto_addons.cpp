#include "support/addons/valto_addons.h"

#include "platform/ascii.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "service/install/installation_values.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

namespace support::addons {
namespace {

using platform::Hive;
using platform::RegistryKey;

constexpr std::string_view kInternetSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr std::string_view kRangesKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap\\Ranges";
constexpr std::string_view kDomainsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap\\Domains";
constexpr std::string_view kMediaPlayerKey = "Software\\Microsoft\\MediaPlayer\\Preferences";
constexpr std::string_view kBrowserKey = "Software\\Microsoft\\Internet Explorer";

// The classes allowed to run for the server's pages, in this order: the
// cipher component, then ValtoUtility.FileUtility.
constexpr std::string_view kAllowedClassKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\"
    "{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}\\iexplore",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\"
    "{0E341B41-A691-4714-A106-8C83E00BA7B5}\\iexplore",
};

constexpr std::uint32_t kTrustedSitesZone = 2;
constexpr std::size_t kAddressBufferBytes = 1024;
constexpr std::size_t kVersionBufferBytes = 256;

std::optional<std::string> readAddress() {
    return service::install::ReadInstallationValue(service::install::kAccessSite,
                                                   kAddressBufferBytes);
}

// The leading decimal digits; large numbers stay large without overflowing.
long long leadingNumber(std::string_view text) {
    long long n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        n = std::min(n * 10 + (c - '0'), static_cast<long long>(INT_MAX));
    }
    return n;
}

// The text without its ASCII and full-width spaces.
std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = platform::charLength(text, pos);
        const std::string_view c = text.substr(pos, length);
        if (c != " " && c != "\x81\x40")
            out += c;
        pos += length;
    }
    return out;
}

// The address becomes a key name below the zone and allow-list keys: one
// that holds a key separator ("\" and "/" in the registry store, a "\" also
// as the second byte of a double-byte character) or a control character
// would reach other keys.
bool isPlainName(std::string_view address) {
    return !address.empty() && std::none_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\\' || byte == '/' || byte < 0x20 || byte == 0x7F;
    });
}

// Four decimal numbers of 0 to 255, separated by ".".
bool isNumericAddress(std::string_view address) {
    int pieces = 0;
    for (std::size_t start = 0;; ++pieces) {
        const std::size_t dot = std::min(address.find('.', start), address.size());
        const std::string_view piece = address.substr(start, dot - start);
        if (piece.empty() || piece.size() > 3 ||
            !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            leadingNumber(piece) > 255)
            return false;
        if (dot == address.size())
            return pieces == 3;
        start = dot + 1;
    }
}

std::string subkeyPath(std::string_view key, std::string_view name) {
    return std::string(key) + "\\" + std::string(name);
}

// Enters a numeric address among the trusted ranges unless a range holds it
// already; false when there is no ranges key, which ends the run.
bool enterTrustedRange(const std::string& address) {
    const auto ranges = RegistryKey::open(Hive::CurrentUser, kRangesKey);
    if (!ranges)
        return false;
    constexpr std::string_view kPrefix = "Range";
    long long highest = 0;
    for (const std::string& name : ranges->subkeys()) {
        const auto range = RegistryKey::open(Hive::CurrentUser, subkeyPath(kRangesKey, name));
        const std::string held = range ? range->readText(":Range").value_or("") : "";
        if (platform::equalsIgnoringAsciiCase(held, address))
            return true;
        if (platform::startsWithIgnoringAsciiCase(name, kPrefix))
            highest =
                std::max(highest, leadingNumber(std::string_view(name).substr(kPrefix.size())));
    }
    auto range = RegistryKey::create(
        Hive::CurrentUser,
        subkeyPath(kRangesKey, std::string(kPrefix) + std::to_string(highest + 1)));
    if (range) {
        range->writeText(":Range", address);
        range->writeDword("http", kTrustedSitesZone);
    }
    return true;
}

// Enters a host name among the trusted domains: "srv.dept.local" as the key
// dept.local\srv. A name without a host or domain part is entered whole.
void enterTrustedDomain(const std::string& address) {
    const std::size_t dot = address.find('.');
    const bool split = dot != std::string::npos && dot > 0 && dot + 1 < address.size();
    const std::string path =
        split ? subkeyPath(subkeyPath(kDomainsKey, address.substr(dot + 1)), address.substr(0, dot))
              : subkeyPath(kDomainsKey, address);
    if (auto domain = RegistryKey::create(Hive::CurrentUser, path))
        domain->writeDword("http", kTrustedSitesZone);
}

// Allows each class for the server's pages, a class already allowed left as
// it is; a key that cannot be made ends the run.
void allowClasses(const std::string& address) {
    for (const std::string_view classKey : kAllowedClassKeys) {
        const std::string allowed = subkeyPath(subkeyPath(classKey, "AllowedDomains"), address);
        if (RegistryKey::open(Hive::CurrentUser, allowed))
            continue;
        if (!RegistryKey::create(Hive::CurrentUser, allowed))
            return;
        auto key = RegistryKey::open(Hive::CurrentUser, classKey);
        if (!key)
            return;
        for (const auto& [name, value] : {std::pair<std::string_view, std::uint32_t>{"Type", 1},
                                          {"Flags", 0},
                                          {"Count", 0},
                                          {"Blocked", 0}})
            key->writeDword(name, value);
    }
}

} // namespace

int ReadIEMajorVersion() {
    const auto browser = RegistryKey::open(Hive::LocalMachine, kBrowserKey);
    const auto version = browser ? browser->readText("Version") : std::nullopt;
    if (!version || version->size() >= kVersionBufferBytes)
        return 0;
    return static_cast<int>(leadingNumber(*version));
}

int ReadProxyEnable() {
    const auto settings = RegistryKey::open(Hive::CurrentUser, kInternetSettingsKey);
    const auto enable = settings ? settings->readDword("ProxyEnable") : std::nullopt;
    return enable ? static_cast<int>(*enable) : 0;
}

CValtoAddons00App::CValtoAddons00App(std::string path) : iniPath(std::move(path)) {}

std::string CValtoAddons00App::defaultIniPath() {
    return platform::programDir() + "/" + std::string(kIniName);
}

bool CValtoAddons00App::InitInstance() {
    if (!service::install::IsCipherComponentInstalled() || !service::install::IsServiceInstalled())
        return false;
    const std::string address = readAddress().value_or("");
    if (address.size() > 2)
        updateProxyBypassList(address);
    updateMediaPlayer();

    if (ReadIEMajorVersion() < 8)
        return false;
    const auto site = readAddress();
    if (!site || !isPlainName(*site))
        return false;
    if (isNumericAddress(*site)) {
        if (!enterTrustedRange(*site))
            return false;
    } else {
        enterTrustedDomain(*site);
    }
    allowClasses(*site);
    return false;
}

void CValtoAddons00App::updateProxyBypassList(const std::string& address) const {
    const int mode = platform::readIniInt(iniPath, "ProxyOverRideSetting", "ProxyOverride", -1);
    if (mode != 1 && mode != 2)
        return;
    auto settings = RegistryKey::open(Hive::CurrentUser, kInternetSettingsKey);
    if (!settings || ReadProxyEnable() != 1)
        return;
    // Read whole, however long: a list is never replaced by less than it held.
    const std::optional<std::string> old = settings->readText("ProxyOverride");
    if (!old && mode == 1)
        return;
    if (old && withoutSpaces(*old).starts_with(address + ";"))
        return;
    settings->writeText("ProxyOverride", old ? address + ";" + *old : address + ";");
}

void CValtoAddons00App::updateMediaPlayer() const {
    const int useHttp = platform::readIniInt(iniPath, "WMPSetting", "UseHTTP", 2);
    if (useHttp == 2)
        return;
    if (auto preferences = RegistryKey::open(Hive::CurrentUser, kMediaPlayerKey))
        preferences->writeDword("UseHTTP", useHttp != 0 ? 1 : 0);
}

} // namespace support::addons
