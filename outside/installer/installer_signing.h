#pragma once
// The publisher of the stand-in installer: a key pair for tests (signing
// itself is service::install::SignInstaller) and the stand-in installer program.
// Library `installer_signing`.

#include <string>

namespace outside {

struct PublisherKeys {
    std::string privateKeyPem;
    std::string publicKeyPem;
};

// A fresh EC (P-256) key pair; throws std::runtime_error when none can be made.
PublisherKeys MakePublisherKeys();

// The path of the stand-in installer program (valto-installer-stand-in).
std::string InstallerStandInPath();

} // namespace outside
