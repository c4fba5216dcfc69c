#include "support/pellion/dav_test_settings.h"

#include "platform/registry.h"

namespace support::pellion {

DavTestDefaults ReadDavTestDefaults() {
    DavTestDefaults defaults;
    const auto key = platform::RegistryKey::open(platform::Hive::LocalMachine, kSettingsKey);
    if (!key) {
        return defaults;
    }
    defaults.userName = key->readText("DefaultUser").value_or("");
    defaults.password = key->readText("DefaultPassword").value_or("");
    defaults.server = key->readText("DefaultServer").value_or("");
    if (auto init = key->readText("InitPassword")) {
        defaults.initPassword = std::move(*init);
    }
    return defaults;
}

} // namespace support::pellion
