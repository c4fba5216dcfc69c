/*
 * Gathers the deployment settings and answers whether a given server may be asked for updates.
 * ReadUtilitySettings starts from the defaults, lays the registry values over them, then adds the
 * publisher key and the installation's own site. IsUpdateServer searches the list built there.
 */
#include "support/utility/utility_settings.h"

#include "platform/ascii.h"
#include "platform/registry.h"
#include "service/dav/dav_url.h"
#include "service/install/installation_values.h"
#include "service/install/installer_signature.h"
#include "service/text/text_util.h"

namespace support::utility {
namespace {

// Update servers are asked over http: a server named without a port is at 80.
int PortOf(const service::HostPort& server) {
    return server.port != 0 ? server.port : 80;
}

} // namespace

// Both sides are parsed before they are compared, so a listed "srv" admits "SRV:80" but not
// "srv:8080". An entry that does not parse is passed over, and an empty list admits nothing.
bool UtilitySettings::IsUpdateServer(std::string_view hostPort) const {
    const auto asked = service::ParseHostPort(hostPort);
    if (!asked) {
        return false;
    }
    for (const std::string& entry : updateServers) {
        const auto allowed = service::ParseHostPort(entry);
        if (allowed && platform::equalsIgnoringAsciiCase(allowed->host, asked->host) &&
            PortOf(*allowed) == PortOf(*asked)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ReadInstallValue(std::string_view name) {
    return service::install::ReadInstallationValue(name, 260);
}

UtilitySettings ReadUtilitySettings() {
    UtilitySettings settings;
    // Without the key the defaults stay, but the publisher key and the site below are still read.
    if (const auto key =
            platform::RegistryKey::open(platform::Hive::LocalMachine, kUtilitySettingsKey)) {
        if (auto user = key->readText("UpdateUser")) {
            settings.updateLogin.userName = std::move(*user);
        }
        if (auto password = key->readText("UpdatePassword")) {
            settings.updateLogin.password = std::move(*password);
        }
        std::vector<std::string> servers;
        service::SplitString(key->readText("UpdateServers").value_or(""), ";", servers);
        for (const std::string& server : servers) {
            // Blank pieces are dropped: "a; b;" lists "a" and "b".
            if (std::string trimmed = service::TrimBlanks(server); !trimmed.empty()) {
                settings.updateServers.push_back(std::move(trimmed));
            }
        }
        settings.reportHost = key->readText("ReportHost").value_or("");
    }
    settings.installerPublisherKey = service::install::ReadPublisherKey();
    if (auto site = ReadInstallValue(service::install::kAccessSite); site && !site->empty()) {
        settings.updateServers.push_back(std::move(*site));
    }
    return settings;
}

} // namespace support::utility
