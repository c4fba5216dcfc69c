/*
 * Turns times and file sizes into display text and compares names for sorting and refreshing. The
 * Long forms copy into the caller's buffer, while the short date is returned as a string.
 * Comparison has two layers: the platform's collation decides first, and names it holds level are
 * told apart by their bytes with ASCII letters lowered. LevelNamesLess skips the collation, so a
 * sort must ask CompareTextForSort first.
 */
#include "dokubox/server/util/display_text.h"

#include "platform/collate.h"
#include "platform/text.h"
#include "service/text/text_util.h"

#include <ctime>
#include <string>

namespace dokubox {
namespace {

bool ToLocalTime(std::int64_t time, std::tm& out) {
    const auto t = static_cast<std::time_t>(time);
    return localtime_r(&t, &out) != nullptr;
}

// Groups of three digits: 1536 -> "1,536".
std::string GroupedByteCount(std::uint64_t size) {
    std::string text = std::to_string(size);
    // Works from the right, so the positions still to come do not shift: 1234567 becomes
    // "1234,567", then "1,234,567".
    for (std::size_t at = text.size(); at > 3; at -= 3) {
        text.insert(at - 3, 1, ',');
    }
    return text;
}

} // namespace

void FormatDateTimeLong(std::int64_t time, char* buffer, std::size_t bufferSize) {
    std::tm tm{};
    std::string text;
    if (time <= 0 || !ToLocalTime(time, tm)) {
        text = platform::sjis("(不明)");
    } else {
        text = service::FormatString(platform::sjis("%04d年%02d月%02d日 %02d:%02d:%02d").c_str(),
                                     tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                     tm.tm_min, tm.tm_sec);
    }
    service::CopyStringSafe(buffer, text, bufferSize);
}

std::string FormatDateTimeShort(std::int64_t time) {
    std::tm tm{};
    if (time <= 0 || !ToLocalTime(time, tm)) {
        return "---";
    }
    return service::FormatString("%04d/%02d/%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                                 tm.tm_mday, tm.tm_hour, tm.tm_min);
}

void FormatFileSizeLong(std::uint64_t size, char* buffer, std::size_t bufferSize) {
    const std::string& bytes = platform::sjis("ﾊﾞｲﾄ");
    // Borrows the characters of bytes, which must therefore live until the text is formatted.
    const char* unit = bytes.c_str();
    // A size equal to a limit stays in the smaller unit: 1048576 is "1024.0 KB", one byte more is
    // "1.0 MB".
    std::uint64_t value = size;
    // A whole number of units (a shift), so the decimal is always 0.
    if (size > 1073741824u) {
        unit = "GB";
        value = size >> 30;
    } else if (size > 1048576u) {
        unit = "MB";
        value = size >> 20;
    } else if (size > 1024u) {
        unit = "KB";
        value = size >> 10;
    }
    std::string text;
    if (size > 1024u) {
        text = service::FormatString("%.*f %s (%s %s)", 1, static_cast<double>(value), unit,
                                     GroupedByteCount(size).c_str(), bytes.c_str());
    } else {
        text = service::FormatString("%.*f %s", 0, static_cast<double>(value), unit);
    }
    service::CopyStringSafe(buffer, text, bufferSize);
}

int CompareTextForSort(std::string_view a, std::string_view b) {
    const int result = platform::compareForSort(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

namespace {
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}
} // namespace

int CompareNamesForRefresh(std::string_view a, std::string_view b) {
    const int result = CompareTextForSort(a, b);
    if (result != 0) {
        return result;
    }
    // "a b" and "ab" collate level, but a space is below "b", so the first gets -1.
    return Sign(platform::toLowerAsciiCp932(a).compare(platform::toLowerAsciiCp932(b)));
}

bool LevelNamesLess(std::string_view a, std::string_view b) {
    const int folded = platform::toLowerAsciiCp932(a).compare(platform::toLowerAsciiCp932(b));
    // "File" and "file" are equal once lowered; by bytes "F" (0x46) comes before "f" (0x66). Only
    // identical names are less neither way.
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace dokubox
