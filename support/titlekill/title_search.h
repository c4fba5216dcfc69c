#pragma once
// Finding a window by a part of its title, as titlekill compares them: both
// texts without their leading and trailing spaces, the title cut to what a
// 256-byte buffer holds, case-sensitive.

#include "platform/window_directory/window_directory.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace support::titlekill {

// A title is read into a buffer of this many bytes, its zero byte included.
inline constexpr std::size_t kTitleBufferBytes = 256;

// What the enumeration fills: the first matching window.
struct TitleSearch {
    std::optional<platform::WindowInfo> window;
    std::string_view text; // code page 932
};

// The text without leading and trailing spaces (" " and the full-width
// "　"); a text of spaces alone comes back unchanged. Double-byte characters
// are stepped over whole.
std::string TrimTitleSpaces(std::string_view text);

// The comparison of one title: the trimmed title (of at most 255 bytes)
// holds the trimmed text, starting on a character boundary.
bool TitleHoldsText(std::string_view title, std::string_view text);

// The enumeration callback: stores a matching window in the search and
// returns false to stop; true to go on with the next window.
bool EnumTitleProc(const platform::WindowInfo& window, TitleSearch& search);

} // namespace support::titlekill
