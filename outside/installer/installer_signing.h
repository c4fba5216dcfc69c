#pragma once
// The publisher of the stand-in installer: a key pair for tests (signing
// itself is service::install::SignInstaller), the stand-in installer program
// and the installer's command (valto-installer).
// Library `installer_signing`.

#include <string>
#include <vector>

namespace outside {

struct PublisherKeys {
    std::string privateKeyPem;
    std::string publicKeyPem;
};

// A fresh EC (P-256) key pair; throws std::runtime_error when none can be made.
PublisherKeys MakePublisherKeys();

// The path of the stand-in installer program (valto-installer-stand-in).
std::string InstallerStandInPath();

// Runs the IT helper's command valto-installer with the arguments; its exit
// status, -1 when it could not be run or did not end by itself.
int RunInstallerTool(const std::vector<std::string>& arguments);

} // namespace outside
