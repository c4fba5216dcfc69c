#include "platform/ini_file.h"

#include "platform/file_replace.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform {
namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string> readLines(const std::string& path, bool* exists = nullptr) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (exists)
        *exists = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    return !replaceFile(path, bytes);
}

std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[') {
        const auto close = line.find(']');
        if (close != std::string_view::npos)
            return trim(line.substr(1, close - 1));
    }
    return std::nullopt;
}

// Splits "key=value"; nullopt for lines without "=".
std::optional<std::pair<std::string_view, std::string_view>> keyValue(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
}

struct Location {
    std::ptrdiff_t sectionLine = -1; // index of "[section]"
    std::ptrdiff_t sectionEnd = -1;  // index one past the section's last line
    std::ptrdiff_t keyLine = -1;
};

Location locate(const std::vector<std::string>& lines, std::string_view section,
                std::string_view key) {
    Location loc;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            if (inSection) {
                loc.sectionEnd = static_cast<std::ptrdiff_t>(i);
                return loc;
            }
            inSection = equalsNoCase(*name, section);
            if (inSection)
                loc.sectionLine = static_cast<std::ptrdiff_t>(i);
            continue;
        }
        if (inSection && loc.keyLine < 0 && !key.empty()) {
            if (auto kv = keyValue(lines[i]); kv && equalsNoCase(kv->first, key))
                loc.keyLine = static_cast<std::ptrdiff_t>(i);
        }
    }
    if (inSection)
        loc.sectionEnd = static_cast<std::ptrdiff_t>(lines.size());
    return loc;
}

} // namespace

std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    const auto lines = readLines(path);
    const Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return std::string(trim(defaultValue));
    std::string_view value = keyValue(lines[static_cast<std::size_t>(loc.keyLine)])->second;
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                              (value.front() == '\'' && value.back() == '\'')))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int readIniInt(const std::string& path, std::string_view section, std::string_view key,
               int defaultValue) {
    const std::string text = readIniString(path, section, key, "");
    if (text.empty())
        return defaultValue;
    const char* p = text.c_str();
    int base = 10;
    const char* digits = p;
    if (*digits == '-' || *digits == '+')
        ++digits;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        base = 16;
    if (!std::isxdigit(static_cast<unsigned char>(*digits)) ||
        (base == 10 && !std::isdigit(static_cast<unsigned char>(*digits))))
        return defaultValue;
    return static_cast<int>(std::strtol(p, nullptr, base));
}

bool writeIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value) {
    auto lines = readLines(path);
    const Location loc = locate(lines, section, key);
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (loc.keyLine >= 0) {
        lines[static_cast<std::size_t>(loc.keyLine)] = entry;
    } else if (loc.sectionLine >= 0) {
        // After the section's last non-empty line.
        std::ptrdiff_t at = loc.sectionEnd;
        while (at - 1 > loc.sectionLine && trim(lines[static_cast<std::size_t>(at - 1)]).empty())
            --at;
        lines.insert(lines.begin() + at, entry);
    } else {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }
    return writeLines(path, lines);
}

bool removeIniKey(const std::string& path, std::string_view section, std::string_view key) {
    auto lines = readLines(path);
    const Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return true;
    lines.erase(lines.begin() + loc.keyLine);
    return writeLines(path, lines);
}

bool removeIniSection(const std::string& path, std::string_view section) {
    auto lines = readLines(path);
    const Location loc = locate(lines, section, "");
    if (loc.sectionLine < 0)
        return true;
    lines.erase(lines.begin() + loc.sectionLine, lines.begin() + loc.sectionEnd);
    return writeLines(path, lines);
}

std::vector<std::string> iniSectionKeys(const std::string& path, std::string_view section) {
    const auto lines = readLines(path);
    const Location loc = locate(lines, section, "");
    std::vector<std::string> keys;
    if (loc.sectionLine < 0)
        return keys;
    for (auto i = loc.sectionLine + 1; i < loc.sectionEnd; ++i) {
        if (auto kv = keyValue(lines[static_cast<std::size_t>(i)]))
            keys.emplace_back(kv->first);
    }
    return keys;
}

} // namespace platform
