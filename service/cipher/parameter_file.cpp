/*
 * Holds the pieces from which parameter files are written and read. For writing,
 * ParameterEntryText builds an entry and AppendTextMode turns its line feeds into CR LF. For
 * reading, OpenRegularFileForReading supplies the file, TextModeReader undoes the CR LF and
 * SplitParameterEntry takes a deciphered entry apart. Enciphering is left to the caller.
 */
#include "service/cipher/parameter_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace service {

std::string ParameterFileMagic(std::string_view magicText) {
    const std::size_t end = magicText.find('\0');
    // Without a zero byte find gives npos, the largest value, so the length or the limit decides.
    return std::string(magicText.substr(0, std::min({end, magicText.size(), kMaxParameterMagic})));
}

std::string ParameterEntryText(std::string_view key, std::string_view value) {
    std::string text;
    text.reserve(key.size() + value.size() + 4);
    text.append(key);
    text += "=\"";
    text.append(value);
    text += "\",";
    return text;
}

std::pair<std::string, std::string> SplitParameterEntry(std::string_view plain) {
    const std::size_t eq = plain.find('=');
    std::string key(eq == std::string_view::npos ? plain : plain.substr(0, eq));
    std::string value(eq == std::string_view::npos ? plain : plain.substr(eq + 1));
    // Only one of each is removed, so a value's own marks survive: the value , is stored as ",",
    // and loses first the last comma, then the two quotation marks.
    for (const char strip : {'\n', ','}) {
        if (!value.empty() && value.back() == strip)
            value.pop_back();
    }
    if (!value.empty() && value.front() == '"')
        value.erase(0, 1);
    if (!value.empty() && value.back() == '"')
        value.pop_back();
    return {std::move(key), std::move(value)};
}

void AppendTextMode(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
}

void StripPathQuotes(std::string& path) {
    if (!path.empty() && path.back() == '"')
        path.pop_back();
    if (!path.empty() && path.front() == '"')
        path.erase(0, 1);
}

FilePtr OpenRegularFileForReading(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the type is
    // checked on the open descriptor afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // On success the stream owns fd and fclose closes it; only a failed fdopen leaves it to be
    // closed here.
    std::FILE* const file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return FilePtr(file);
}

int TextModeReader::Get() {
    if (ended)
        return EOF;
    int c = std::getc(file);
    if (c == '\r') {
        const int next = std::getc(file);
        if (next == '\n')
            c = '\n';
        else if (next != EOF)
            std::ungetc(next, file);
    }
    if (c == EOF || c == 0x1A) {
        // Remembered because bytes may follow 0x1A, and a later call must not return them.
        ended = true;
        return EOF;
    }
    return c;
}

// A line of maxChars or more characters comes back without its line feed, and the next call goes
// on with the rest.
bool TextModeReader::ReadLine(std::size_t maxChars, std::string& line) {
    line.clear();
    while (line.size() < maxChars) {
        const int c = Get();
        if (c == EOF)
            return false;
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return true;
}

} // namespace service
