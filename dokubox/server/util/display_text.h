#pragma once
// Texts of dates and file sizes shown to the user, and the collation by
// which names are sorted and matched. Results are code page 932.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dokubox {

// Local time as "2024年01月02日 03:04:05"; 0 or less gives "(不明)".
void FormatDateTimeLong(std::int64_t time, char* buffer, std::size_t bufferSize);
// Local time as "2024/01/02 03:04"; 0 or less gives "---".
std::string FormatDateTimeShort(std::int64_t time);

// "1.0 KB (1,536 ﾊﾞｲﾄ)" above 1024 bytes, "1024 ﾊﾞｲﾄ" up to it.
void FormatFileSizeLong(std::uint64_t size, char* buffer, std::size_t bufferSize);

// -1 when a sorts first, 1 when b does, 0 when they are level. Ignores case,
// kana type, width, symbols and non-spacing marks ("abc" and "ＡＢＣ" are level).
int CompareTextForSort(std::string_view a, std::string_view b);

} // namespace dokubox
