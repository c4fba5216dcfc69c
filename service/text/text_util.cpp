/*
 * Works on code page 932 text by walking it from its first byte, one whole character at a time.
 * The start matters: a lone 5C may be a backslash or the second half of a character, and only a
 * walk from a known boundary tells which. Trimming, searching and splitting rest on this walk, and
 * the formatter and the bounded copy shorten a cut rather than leave half a character. URL
 * encoding goes byte by byte instead. No state is kept between calls; results are returned or put
 * into the caller's objects.
 */
#include "service/text/text_util.h"

#include "platform/ascii.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace service {
namespace {

// The first occurrence of `needle` at or after `from` that starts on a
// character boundary, or npos.
std::size_t FindAtCharBoundary(std::string_view text, std::string_view needle, std::size_t from) {
    // An empty needle would match everywhere without moving on. Reporting it as not found makes
    // SplitString return the text as one part and keeps its loop finite.
    if (needle.empty()) {
        return std::string_view::npos;
    }
    // The walk starts at 0 and not at `from`, so that pos is sure to be a character boundary.
    std::size_t pos = 0;
    while (pos < from) {
        pos += platform::charLength(text, pos);
    }
    while (pos + needle.size() <= text.size()) {
        if (text.compare(pos, needle.size(), needle) == 0) {
            return pos;
        }
        pos += platform::charLength(text, pos);
    }
    return std::string_view::npos;
}

// The set is read byte by byte, so it must hold single-byte characters only. The length test keeps
// a double-byte character of the text from matching by its first byte.
bool IsSingleByteIn(std::string_view text, std::size_t pos, std::string_view set) {
    return platform::charLength(text, pos) == 1 && set.find(text[pos]) != std::string_view::npos;
}

} // namespace

// One forward pass finds both ends, since walking backwards could not tell a second byte from a
// character. `end` moves behind each character outside the set: for " \ta b\t " first is 2, end
// goes from 3 to 5, and substr(2, 3) gives "a b".
std::string TrimText(std::string_view text, std::string_view set) {
    std::size_t first = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = platform::charLength(text, pos);
        if (!IsSingleByteIn(text, pos, set)) {
            if (first == std::string_view::npos) {
                first = pos;
            }
            end = pos + len;
        }
        pos += len;
    }
    if (first == std::string_view::npos) {
        return std::string(text); // only set characters: left as it is
    }
    return std::string(text.substr(first, end - first));
}

std::string TrimBlanks(std::string_view text) {
    return TrimText(text, " \t");
}

std::string TrimBlanksAndBreaks(std::string_view text) {
    return TrimText(text, " \t\n");
}

std::string TrimSpacesMbcs(std::string_view text) {
    std::size_t first = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = platform::charLength(text, pos);
        const std::string_view character = text.substr(pos, length);
        // Compares the whole character, so 81 40 counts only where 81 is a lead byte, not where it
        // ends the character before.
        if (character != " " && character != "\x81\x40") {
            if (first == std::string_view::npos) {
                first = pos;
            }
            end = pos + length;
        }
        pos += length;
    }
    if (first == std::string_view::npos) {
        return std::string(text);
    }
    return std::string(text.substr(first, end - first));
}

bool TitleHoldsText(std::string_view title, std::string_view text) {
    // The cut comes before the trim: blanks at the front of a long title use up part of the 255
    // bytes.
    const std::string haystack = TrimSpacesMbcs(title.substr(0, kWindowTitleBufferBytes - 1));
    const std::string needle = TrimSpacesMbcs(text);
    // An empty needle matches at once, even in an empty title, because 0 + 0 <= 0 lets the loop
    // run once.
    for (std::size_t pos = 0; pos + needle.size() <= haystack.size();
         pos += platform::charLength(haystack, pos)) {
        if (std::string_view(haystack).substr(pos, needle.size()) == needle) {
            return true;
        }
    }
    return false;
}

int SplitString(std::string_view text, std::string_view delimiter,
                std::vector<std::string>& parts) {
    std::size_t pos = FindAtCharBoundary(text, delimiter, 0);
    if (pos == std::string_view::npos) {
        if (!text.empty()) {
            parts.emplace_back(text);
        }
        return 0;
    }
    int count = 0;
    std::size_t start = 0;
    while (pos != std::string_view::npos) {
        parts.emplace_back(text.substr(start, pos - start));
        ++count;
        // Searching goes on behind the whole delimiter, so matches do not overlap. In "a\n\nb" the
        // second search starts at 2 and matches there, which gives the empty part.
        start = pos + delimiter.size();
        pos = FindAtCharBoundary(text, delimiter, start);
    }
    parts.emplace_back(text.substr(start));
    return count;
}

std::string JoinStrings(const std::vector<std::string>& parts, char separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Tests the index and not whether result is empty, so an empty first element still gets
        // its separator: {"", "a"} gives ",a".
        if (i > 0) {
            result += separator;
        }
        result += parts[i];
    }
    return result;
}

// The caller keeps the duty to call va_end and must not read args again, as their value is
// undefined after vsnprintf.
std::string FormatStringV(const char* format, va_list args, bool* truncated) {
    char buffer[kFormatBufferSize];
    const int needed = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (needed < 0) {
        if (truncated) {
            *truncated = true;
        }
        return {};
    }
    // vsnprintf returns the length without the terminator, so 2047 still fits and 2048 is a cut.
    const bool cut = static_cast<std::size_t>(needed) >= sizeof buffer;
    if (truncated) {
        *truncated = cut;
    }
    if (!cut) {
        return std::string(buffer, static_cast<std::size_t>(needed));
    }
    // The result goes on behind the buffer: a lead byte in the last place
    // lost its second byte and goes too.
    const std::string_view text(buffer, sizeof buffer - 1);
    // Looking at the last byte alone would not do, as a second byte can have the value of a lead
    // byte.
    std::size_t end = 0;
    while (end < text.size()) {
        const auto c = static_cast<unsigned char>(text[end]);
        if (platform::isLeadByte(c) && end + 1 == text.size()) {
            break;
        }
        end += platform::charLength(text, end);
    }
    return std::string(text.substr(0, end));
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

std::optional<std::string> TryFormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool truncated = false;
    std::string result = FormatStringV(format, args, &truncated);
    va_end(args);
    // Also set when vsnprintf fails, so a format error gives nothing rather than an empty text.
    if (truncated) {
        return std::nullopt;
    }
    return result;
}

char* ToLowerAscii(char* text) {
    const std::string lowered = platform::toLowerAsciiCp932(text);
    // Writes no terminator: the one already in text stays in place, which needs a result as long
    // as the input.
    std::memcpy(text, lowered.data(), lowered.size());
    return text;
}

std::string& ToLowerAscii(std::string& text) {
    text = platform::toLowerAsciiCp932(text);
    return text;
}

char* CopyStringSafe(char* destination, std::string_view source, std::size_t size) {
    if (size == 0) {
        return destination;
    }
    // One byte is held back for the terminator. For "aaaa" + 95 5C and size 6 the limit is 5, the
    // cut falls to 4, and the memset below writes the last 2 bytes.
    const std::size_t length = platform::safeCutLength(source, std::min(source.size(), size - 1));
    // Source and destination must not overlap.
    std::memcpy(destination, source.data(), length);
    std::memset(destination + length, 0, size - length);
    return destination;
}

std::string IntToString(int value) {
    return std::to_string(value);
}

bool IsAllDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Must run once per text: "%" is encoded as well, so "%41" would become "%2541".
void UrlEncode(std::string& text) {
    std::string out;
    // The worst case is three bytes for each input byte.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            // The test for 0 is needed because strchr also finds the terminator of its set, which
            // would let a NUL byte pass unencoded.
            out += '+';
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   (c != 0 && std::strchr("$-_.!*'(),", c) != nullptr)) {
            out += ch;
        } else {
            out += '%';
            out += platform::hexDigit(c >> 4);
            out += platform::hexDigit(c & 0x0F);
        }
    }
    text = std::move(out);
}

} // namespace service
