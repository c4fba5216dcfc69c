#pragma once
// Texts of dates and file sizes shown to the user, and the collation by
// which names are sorted. Results are code page 932.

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
// The order in which a refresh pairs the nodes of a folder with the entries
// of its listing: the collation's, and for names it takes as level their
// bytes with "A"-"Z" lowered. 0 only for the same name or one equal to it
// but for ASCII case, as the server's rules take names; names that only
// collate level ("がっこう" and "かっこう", "a b" and "ab") are other files.
int CompareNamesForRefresh(std::string_view a, std::string_view b);
// Of two names the collation takes as level, whether a sorts first: by
// CompareNamesForRefresh's rule, then by their bytes. Sorts of nodes and of
// listings break their ties by it, so that both come in one order.
bool LevelNamesLess(std::string_view a, std::string_view b);

} // namespace dokubox
