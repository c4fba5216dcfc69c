#pragma once
// What the service's installer records of an installation in the local
// machine's hive, for the modules that read it: the uninstall key and its
// values. The readers open the key for reading only and never write it.

#include <optional>
#include <string>
#include <string_view>

namespace service {

// HKEY_LOCAL_MACHINE
// "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ヴァルトカルミナソレイユ_is1",
// code page 932. Its presence marks an installed service.
const std::string& InstallerUninstallKeyPath();

// The installed set-up version, handed to pages unchanged.
inline constexpr char kSetupVersionValue[] = "kSR:SetupVersion";
// The install folder, with or without a trailing separator.
inline constexpr char kInstallLocationValue[] = "InstallLocation";
// The school server's address: a host name or a dotted numeric address.
inline constexpr char kAccessSiteValue[] = "kSR:AccessSite";

// The readers' buffer: 259 bytes and a terminator.
inline constexpr std::size_t kInstallValueBufferSize = 260;

// A value of the uninstall key as text, whatever type it is stored with;
// nullopt when the key or the value is missing, or when the text does not
// fit the readers' buffer.
std::optional<std::string> ReadInstallValue(std::string_view name);

} // namespace service
