#pragma once
// The versions the utility object tells a page: the installed set-up
// version (to members of the administrators only) and the product versions
// of the installed modules.

#include <string>

namespace support::utility {

// Whether the calling process may read what the set-up recorded: it runs as
// root, or its user belongs to the administrators' group "sudo".
bool IsUserAdministrator();

// The set-up version, or "-1" for a caller who is no administrator or when
// the installation records none.
std::string GetClientVersion();

// "ValtoCrypt:<v>\nDokubox:<v>\n..." for the modules below the install
// folder, each version "a.b.c.d" or empty when the module has none; empty
// when the installation records no install folder.
std::string GetModuleVersion();

// The product version "a.b.c.d" of a file, empty when it has none.
std::string GetFileProductVersion(const std::string& path);

} // namespace support::utility
