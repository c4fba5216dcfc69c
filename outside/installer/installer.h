#pragma once
// Stand-in of the service's installer: records an installation in the local
// machine's registry store (VALTO_REGISTRY_DIR) as the real one leaves it,
// so that tests and demos can prepare a machine.

#include <optional>
#include <string>

namespace outside {

// Texts in code page 932; a value left empty (nullopt) is not written.
struct InstallationRecord {
    std::optional<std::string> accessSite;
    std::optional<std::string> setupVersion;
    std::optional<std::string> installLocation;
};

// Creates the uninstall key and writes the values given; true on success.
bool recordInstallation(const InstallationRecord& record);
// Removes the uninstall key with everything in it.
bool removeInstallation();

// Associates files ending in `extension` (with its dot, ".ksrfvw") with
// a program as the installer does: the local machine's
// Software\Classes\<extension> names the class "Valto<extension>", whose
// shell\open\command is the program followed by the quoted file ("%1").
// Unless `replace`, an extension that is associated already keeps what it
// has (a package's set-up leaves the IT helper's choice alone). Texts in
// code page 932; true on success.
bool registerAssociation(const std::string& extension, const std::string& program,
                         bool replace = true);
// Takes the association out again: the extension's key, when it still names
// the installer's class, and the class; true when neither is left. With a
// program, only an association that opens the files with that program.
bool removeAssociation(const std::string& extension,
                       const std::optional<std::string>& onlyOf = std::nullopt);

// Signs the installer `input` with the publisher's private key (PEM, in the
// file `keyFile`) and writes the signed installer to `output` (which may be
// `input`), executable when the input was. Empty on success, else why not.
std::string signInstallerFile(const std::string& input, const std::string& keyFile,
                              const std::string& output);

} // namespace outside
