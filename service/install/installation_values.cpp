/*
 * Answers whether the service or the cipher component is installed by whether its local machine
 * key opens, and reads single text values from the uninstall key.
 */
#include "service/install/installation_values.h"

#include "platform/registry.h"
#include "platform/text.h"

namespace service::install {

const std::string& UninstallKeyPath() {
    return platform::sjis(
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ヴァルトカルミナソレイユ_is1");
}

bool IsServiceInstalled() {
    return platform::RegistryKey::open(platform::Hive::LocalMachine, UninstallKeyPath())
        .has_value();
}

bool IsCipherComponentInstalled() {
    return platform::RegistryKey::open(platform::Hive::LocalMachine, kCipherComponentKey)
        .has_value();
}

std::optional<std::string> ReadInstallationValue(std::string_view name, std::size_t bufferBytes) {
    const auto key = platform::RegistryKey::open(platform::Hive::LocalMachine, UninstallKeyPath());
    if (!key)
        return std::nullopt;
    std::optional<std::string> text = key->readText(name);
    if (!text)
        return std::nullopt;
    // The length is compared before the cut at a zero byte, so bytes behind that zero count too.
    // With bufferBytes 1024 a text of 1023 bytes passes and one of 1024 does not; with 0 nothing
    // passes.
    if (text->size() >= bufferBytes)
        return std::nullopt;
    if (const auto zero = text->find('\0'); zero != std::string::npos)
        text->resize(zero);
    return text;
}

} // namespace service::install
