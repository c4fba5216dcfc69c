#pragma once
// The text rules of the resource room's registration pages, without a
// window: the name an item is registered under, the keyword text sent with a
// registration, and the file that stands for a group. Texts are code page
// 932 unless said otherwise.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dokubox {

// The last element of an item's path after one trailing "/" is removed. A
// server URL ("http://...") is code page 932 already; a local path is UTF-8
// and its name is converted.
std::string RegisterItemName(std::string_view path);

// Leading, then trailing single-byte white space (blank, tab, CR, LF, VT,
// FF) removed. Double-byte characters are stepped over whole, so a
// full-width space stays and a trail byte is never taken for a blank.
std::string TrimRegisterBlanks(std::string_view text);

// The keyword text of a registration: the keywords trimmed as above, the
// empty ones left out, the others joined by a carriage return (0x0D). Trims
// the keywords in place, as the page keeps them.
inline constexpr int kKeywordCount = 5;
std::string JoinKeywordText(std::array<std::string, kKeywordCount>& keywords);

// The file that represents a group, among the item names in item order: the
// first "index.html" or "index.htm", else the first "folvane.html", else the
// first name ending in ".html" or ".htm" (letter case ignored throughout).
// -1 when none fits.
int ChooseRepresentative(const std::vector<std::string>& names);

} // namespace dokubox
