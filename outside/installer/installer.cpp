#include "outside/installer/installer.h"

#include "platform/registry.h"
#include "service/install/installation_values.h"

#include <string_view>
#include <utility>

namespace outside {

bool recordInstallation(const InstallationRecord& record) {
    auto key = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                             service::install::uninstallKeyPath());
    if (!key)
        return false;
    const std::pair<std::string_view, const std::optional<std::string>*> values[] = {
        {service::install::kAccessSite, &record.accessSite},
        {service::install::kSetupVersion, &record.setupVersion},
        {service::install::kInstallLocation, &record.installLocation},
    };
    for (const auto& [name, value] : values) {
        if (*value && !key->writeText(name, **value))
            return false;
    }
    return true;
}

bool removeInstallation() {
    return platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                             service::install::uninstallKeyPath());
}

} // namespace outside
