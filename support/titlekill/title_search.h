#pragma once
// Finding a window by a part of its title, as titlekill compares them
// (service::TitleHoldsText: both texts without their leading and trailing
// spaces, the title cut to what a 256-byte buffer holds, case-sensitive).

#include "platform/window_directory/window_directory.h"

#include <optional>
#include <string_view>

namespace support::titlekill {

// What the enumeration fills: the first matching window.
struct TitleSearch {
    std::optional<platform::WindowInfo> window;
    std::string_view text; // code page 932
};

// The enumeration callback: stores a matching window in the search and
// returns false to stop; true to go on with the next window.
bool EnumTitleProc(const platform::WindowInfo& window, TitleSearch& search);

} // namespace support::titlekill
