#pragma once
// The self-test's deployment settings: the login and server it falls back on
// where neither the page nor "pellio.ini" names one, and the password the
// server's init script expects. They are kept in the local-machine hive,
// key "SOFTWARE\OrbenValto\Pellion", values "DefaultUser",
// "DefaultPassword", "DefaultServer" and "InitPassword" (code page 932);
// without them there is no default login and no default server.

#include <string>

namespace support::pellion {

inline constexpr char kSettingsKey[] = "SOFTWARE\\OrbenValto\\Pellion";

struct DavTestDefaults {
    std::string userName;
    std::string password;
    std::string server;
    std::string initPassword = "qorwem";
};

DavTestDefaults ReadDavTestDefaults();

} // namespace support::pellion
