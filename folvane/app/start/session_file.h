#pragma once
// BinderSessionFile: "folvanesw.ini", the INI file that carries the login
// from one editor process to the next (the restart). [UserProfile] holds the
// 19 session keys, LoginPass and AuthPass sealed for the current user
// (platform/data_protection.h) and written as Base64, the others plain;
// [FileProfile] Open names the binder the next editor opens. The file is
// made with mode 0600 in the state folder; the next editor reads it and
// deletes it.

#include "folvane/app/start/session_parameters.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace folvane {

inline constexpr const char* kSessionFileName = "folvanesw.ini";
inline constexpr const char* kSessionUserSection = "UserProfile";
inline constexpr const char* kSessionFileSection = "FileProfile";
inline constexpr const char* kSessionOpenKey = "Open";
// A value is read into a buffer of 1024 bytes.
inline constexpr std::size_t kSessionValueBytes = 1023;

// Whether the key's value is kept sealed (LoginPass, AuthPass).
bool IsProtectedSessionKey(std::string_view key);

// Writes [UserProfile] with the 19 keys in their order; false when the file
// cannot be written or a password cannot be sealed (then no password is
// left in the clear).
bool WriteSessionProfile(const std::string& path, const SessionParameters& values);
// One value of [UserProfile], empty when absent, cut to kSessionValueBytes;
// a sealed value is opened, and reads empty when it does not open (another
// user's, changed). A file that is not this user's own regular file reads
// as absent.
std::string ReadSessionValue(const std::string& path, std::string_view key);

// [FileProfile] Open, read and written by the same rules.
std::string ReadSessionOpenPath(const std::string& path);
bool WriteSessionOpenPath(const std::string& path, const std::string& openPath);

} // namespace folvane
