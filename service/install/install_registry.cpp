/*
 * Opens the installer's uninstall key anew for each value asked for, so a call sees what the
 * registry holds at that moment.
 */
#include "service/install/install_registry.h"

#include "platform/registry.h"
#include "platform/text.h"

namespace service {

const std::string& InstallerUninstallKeyPath() {
    return platform::sjis(
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ヴァルトカルミナソレイユ_is1");
}

std::optional<std::string> ReadInstallValue(std::string_view name) {
    const auto key =
        platform::RegistryKey::open(platform::Hive::LocalMachine, InstallerUninstallKeyPath());
    if (!key) {
        return std::nullopt;
    }
    std::optional<std::string> value = key->readText(name);
    // The longest text that passes has 259 bytes; a longer one is refused, not cut.
    if (value && value->size() >= kInstallValueBufferSize) {
        return std::nullopt;
    }
    return value;
}

} // namespace service
