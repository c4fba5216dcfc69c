/*
 * Reads and edits INI files as lists of lines. Each call loads the whole file, finds the section
 * and key by line index, then takes the value or changes those lines and writes everything back,
 * so the other lines keep their text and order. The three functions that change a file hold a
 * WriteLock from before the read until after the replacement; reading takes no lock.
 */
#include "platform/ini_file.h"

#include "platform/ascii.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// The result is a view into the caller's text and is valid only as long as that text. A CR is cut
// at the end only.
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
        // writeLines() adds CR LF to each line, so a CR kept here would be doubled.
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

// Serialises the read-modify-write of one INI file between the threads and
// processes of the user. The lock is on a file of its own in the runtime
// folder: a lock on the INI file would go with the inode that a replacement
// renames away.
class WriteLock {
public:
    // The lock belongs to this one opening of the file, so two threads exclude each other as two
    // processes do. For the same reason a thread that takes a second lock for the same path while
    // holding the first waits for itself forever.
    explicit WriteLock(const std::string& path) {
        std::error_code ec;
        // Different spellings of a path, relative or through a link, must lead to one lock. The
        // weak form also accepts a file that does not exist yet; on an error the path is hashed as
        // given.
        const std::string key = std::filesystem::weakly_canonical(path, ec).string();
        // Two paths with the same hash merely share a lock and wait for each other needlessly.
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a
        for (const unsigned char c : ec ? path : key)
            hash = (hash ^ c) * 1099511628211ull;
        char name[40];
        std::snprintf(name, sizeof name, "/ini.%016llx.lock",
                      static_cast<unsigned long long>(hash));
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, and with it
        // the lock.
        fd_ =
            ::open((runtimeDir() + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // Without a lock the write still happens, as it would unserialised.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // Closing the descriptor releases the lock. The lock file stays: were it deleted, a waiter
    // could lock the old inode while a newcomer locks a new one.
    ~WriteLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int fd_ = -1;
};

// "[ Main ] note" gives "Main": what follows the bracket is ignored. A line without the closing
// bracket is no header and belongs to the section around it.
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
    // The first "=" divides, so "a=b=c" gives the key "a" and the value "b=c".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
}

// Line indexes, -1 where nothing was found. sectionEnd is set whenever sectionLine is.
struct Location {
    std::ptrdiff_t sectionLine = -1; // index of "[section]"
    std::ptrdiff_t sectionEnd = -1;  // index one past the section's last line
    std::ptrdiff_t keyLine = -1;
};

// The first section of that name counts, and in it the first line with the key; later duplicates
// are not looked at. An empty key asks for the section alone. For "[A]", "x=1", "[B]", looking up
// x in A gives sectionLine 0, keyLine 1 and sectionEnd 2.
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
            inSection = equalsIgnoringAsciiCaseCp932(*name, section);
            if (inSection)
                loc.sectionLine = static_cast<std::ptrdiff_t>(i);
            continue;
        }
        if (inSection && loc.keyLine < 0 && !key.empty()) {
            if (auto kv = keyValue(lines[i]); kv && equalsIgnoringAsciiCaseCp932(kv->first, key))
                loc.keyLine = static_cast<std::ptrdiff_t>(i);
        }
    }
    // The last section has no header after it to close it.
    if (inSection)
        loc.sectionEnd = static_cast<std::ptrdiff_t>(lines.size());
    return loc;
}

} // namespace

std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    const auto lines = readLines(path);
    const Location loc = locate(lines, section, key);
    // The default is trimmed like a value, but keeps its quotes.
    if (loc.keyLine < 0)
        return std::string(trim(defaultValue));
    std::string_view value = keyValue(lines[static_cast<std::size_t>(loc.keyLine)])->second;
    // Only a matching pair goes, and blanks inside it survive. The length test keeps a value that
    // is a single quote mark whole.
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
    // The base is fixed instead of left to strtol, which would read "010" as octal 8; here it is
    // 10.
    int base = 10;
    const char* digits = p;
    if (*digits == '-' || *digits == '+')
        ++digits;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        base = 16;
    // strtol gives 0 for text without digits, which would look like a real 0. So "abc" gives the
    // default, while "-12px" gives -12 and "0x1F" gives 31.
    const int first = hexDigitValue(*digits);
    if (first < 0 || (base == 10 && first > 9))
        return defaultValue;
    return static_cast<int>(std::strtol(p, nullptr, base));
}

bool writeIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value) {
    // Taken before the read: a change another writer made between the read and the replacement
    // would otherwise be lost.
    const WriteLock lock(path);
    auto lines = readLines(path);
    const Location loc = locate(lines, section, key);
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (loc.keyLine >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and blanks around "="
        // go.
        lines[static_cast<std::size_t>(loc.keyLine)] = entry;
    } else if (loc.sectionLine >= 0) {
        // After the section's last non-empty line.
        std::ptrdiff_t at = loc.sectionEnd;
        // With "[A]", "x=1", an empty line and "[B]", the position moves from 3 back to 2, so the
        // empty line still parts the sections. It never passes the header.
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
    const WriteLock lock(path);
    auto lines = readLines(path);
    const Location loc = locate(lines, section, key);
    // A key that is not there counts as removed, and the file is not rewritten.
    if (loc.keyLine < 0)
        return true;
    lines.erase(lines.begin() + loc.keyLine);
    return writeLines(path, lines);
}

bool removeIniSection(const std::string& path, std::string_view section) {
    const WriteLock lock(path);
    auto lines = readLines(path);
    const Location loc = locate(lines, section, "");
    if (loc.sectionLine < 0)
        return true;
    // Everything up to the next header goes, comments and empty lines included.
    lines.erase(lines.begin() + loc.sectionLine, lines.begin() + loc.sectionEnd);
    return writeLines(path, lines);
}

// The keys come in file order and in the file's spelling, duplicates included; lines without "="
// are skipped.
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
