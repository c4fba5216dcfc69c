#pragma once
// The utility object's deployment settings, in the local-machine hive under
// "SOFTWARE\OrbenValto\ValtoUtility" (code page 932 texts):
//
//   "UpdateUser", "UpdatePassword"  the login of the update servers
//                                   (default the service's own)
//   "UpdateServers"                 the update servers that may be asked,
//                                   "host[:port]" separated by ";"; the
//                                   school server of the installation
//                                   ("kSR:AccessSite") always may
//   "ReportHost"                    the installation-report server,
//                                   "host[:port]" (no default: no report)
//   "InstallerPublisherKey"         the public key (PEM) whose signature an
//                                   installer must carry (no default: no
//                                   installer is started); the folder
//                                   client's update takes programs by it too
//                                   (service::install::ReadPublisherKey)

#include "service/dav/credentials.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support::utility {

inline constexpr char kUtilitySettingsKey[] = "SOFTWARE\\OrbenValto\\ValtoUtility";

struct UtilitySettings {
    service::Credentials updateLogin{"PG_HTVDPY", "Quilbrant"};
    std::vector<std::string> updateServers;
    std::string reportHost;
    std::string installerPublisherKey;

    // Whether an update server ("host[:port]") may be asked: one of the
    // listed ones (a host without a port is at port 80).
    bool IsUpdateServer(std::string_view hostPort) const;
};

// The settings, with the installation's school server among the update
// servers.
UtilitySettings ReadUtilitySettings();

// A value the installer recorded, read as the utility reads it: as text into
// a buffer of 260 bytes.
std::optional<std::string> ReadInstallValue(std::string_view name);

} // namespace support::utility
