#pragma once
// The enciphered key/value parameter file that the folder client, the binder
// and the updater hand each other: the magic text, the byte 0x01, then one
// line per entry in ascending byte order of the keys, each the cipher text of
//   key="value",
// ended by a line feed that the file holds as CR LF (the text mode of the
// programs that first wrote these files). Each program's reader keeps its own
// rules for odd lines on top of these pieces.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace service {

// A magic text is cut at 255 characters and at a zero byte.
inline constexpr std::size_t kMaxParameterMagic = 255;
std::string ParameterFileMagic(std::string_view magicText);

// The plain text of one entry: key="value",
std::string ParameterEntryText(std::string_view key, std::string_view value);
// Key and value of a deciphered entry: split at the first "=" (without one,
// key and value are both the whole text); from the value, each only when it
// is there and in this order, one trailing line feed, one trailing ",", one
// leading and one trailing double quotation mark.
std::pair<std::string, std::string> SplitParameterEntry(std::string_view plain);

// Appends text with every line feed written as CR LF.
void AppendTextMode(std::string& out, std::string_view text);

// A path handed over in quotation marks: one trailing, then one leading
// double quotation mark removed.
void StripPathQuotes(std::string& path);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading; null for anything else (a folder, a
// device or a pipe never holds a parameter file, and a pipe would block).
FilePtr OpenRegularFileForReading(const std::string& path);

// Reads a file as the text mode of those programs did: CR LF arrives as LF
// and the byte 0x1A ends the input.
class TextModeReader {
public:
    explicit TextModeReader(std::FILE* input) : file(input) {}

    int Get();
    // One read of at most maxChars characters up to and including a line
    // feed; false when the end of the input was reached during the read.
    bool ReadLine(std::size_t maxChars, std::string& line);

private:
    std::FILE* file;
    bool ended = false;
};

} // namespace service
