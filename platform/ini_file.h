#pragma once
// Private INI files with the rules of the Windows profile functions: sections
// and keys compare without regard to ASCII case, a missing file, section or key
// gives the default, values are trimmed of blanks and one pair of surrounding
// quotes. Texts are code page 932 bytes; the path is a local (UTF-8) path.
// Lines end with CR LF when written; LF alone is read too.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue);
// The leading decimal number of the value (an optional sign, then digits;
// "0x" hexadecimal accepted); the default when the key is missing or has no
// digits at its start.
int readIniInt(const std::string& path, std::string_view section, std::string_view key,
               int defaultValue);
// Writes or replaces one value; creates the file and the section when needed.
bool writeIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value);
bool removeIniKey(const std::string& path, std::string_view section, std::string_view key);
bool removeIniSection(const std::string& path, std::string_view section);
std::vector<std::string> iniSectionKeys(const std::string& path, std::string_view section);

} // namespace platform
