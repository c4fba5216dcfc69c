#pragma once
// The deployment settings of the self-test (Pellion) and the utility
// (ValtoUtility), which each module reads from a key of the local machine's
// registry, written from a small file the school's IT helper keeps:
//
//   # one "name = value" a line (UTF-8); blanks around both are dropped
//   [Pellion]
//   DefaultUser = ...
//   DefaultPassword = ...
//   DefaultServer = dav.school.example
//   InitPassword = ...
//   [ValtoUtility]
//   UpdateUser = ...
//   UpdatePassword = ...
//   UpdateServers = update.example;backup.example:8080
//   ReportHost = report.example
//   InstallerPublisherKey = publisher.pub.pem
//
// InstallerPublisherKey names a file (relative to the settings file's
// folder) holding the publisher's public key (PEM); its text is stored. Only
// the names above are known: a file with another one writes nothing.

#include <optional>
#include <string>
#include <vector>

namespace outside {

struct DeploymentValue {
    std::string key;   // the module's key (code page 932)
    std::string name;  // the value's name
    std::string value; // code page 932
};

struct DeploymentSettings {
    std::vector<DeploymentValue> values;
    std::string error; // "line 3: ..." when the file cannot be taken
};

// The values of a settings file; an error names the first line it cannot take.
DeploymentSettings ReadDeploymentSettings(const std::string& path);
// Writes them; the values already there that the file does not name stay.
bool WriteDeploymentSettings(const std::vector<DeploymentValue>& values);
// Removes both modules' keys with everything in them.
bool RemoveDeploymentSettings();

// The registry keys of the two modules.
std::vector<std::string> DeploymentKeys();

} // namespace outside
