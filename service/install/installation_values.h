#pragma once
// What the service's installer leaves of an installation in the local
// machine's registry, and the key by which the cipher component marks itself
// installed. Readers open these keys for reading only and never write them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace service::install {

// The installer's uninstall key (code page 932); its presence marks an
// installed service.
const std::string& UninstallKeyPath();

// The cipher component's key; only its presence is looked at.
inline constexpr std::string_view kCipherComponentKey = "SOFTWARE\\OrbenValto\\ValtoCrypt";

// Values of the uninstall key.
inline constexpr std::string_view kAccessSite = "kSR:AccessSite";       // the school server
inline constexpr std::string_view kSetupVersion = "kSR:SetupVersion";   // handed on unchanged
inline constexpr std::string_view kInstallLocation = "InstallLocation"; // trailing "\" or not

bool IsServiceInstalled();
bool IsCipherComponentInstalled();

// A value of the uninstall key read as text into a buffer of bufferBytes
// bytes, whatever type it is stored with, as the readers do: nullopt when the
// key or the value is missing or the value does not
// fit (with a zero byte after it). A text holding a zero byte ends there.
std::optional<std::string> ReadInstallationValue(std::string_view name, std::size_t bufferBytes);

} // namespace service::install
