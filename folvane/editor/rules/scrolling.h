#pragma once
// The scrolling of the page list and the page pad as the window system's
// scroll bars do it: codes, a bar's range, page and position, and what a
// code or a wheel turn makes of the position.

#include <optional>

namespace folvane {

// The scroll bar codes of the window system.
enum class ScrollCode {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
};

struct ScrollState {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};

// A wheel turn of `delta` over a scroll bar in that state: away from the
// user (delta > 0) scrolls up while the position is above the minimum,
// towards the user down while it is below maximum minus page; a line for a
// step of at most 120, a page for more. Nothing for a delta of 0 or when the
// bar is at that end.
std::optional<ScrollCode> WheelScrollCode(int delta, const ScrollState& bar);

// The position a scroll code gives: a line by `line`, a page by half the
// page, the ends, or the given thumb position; kept between the minimum and
// the maximum less the page.
int ScrolledPosition(const ScrollState& bar, ScrollCode code, int thumb, int line);

} // namespace folvane
