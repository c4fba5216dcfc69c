/*
 * Turns wheel steps into scroll codes and scroll codes into positions without keeping state: the
 * caller holds the ScrollState and stores the new position itself.
 */
#include "folvane/editor/rules/scrolling.h"

#include <algorithm>
#include <cstdlib>

namespace folvane {

std::optional<ScrollCode> WheelScrollCode(int delta, const ScrollState& bar) {
    if (delta == 0) {
        return std::nullopt;
    }
    const bool line = std::abs(delta) <= 120;
    if (delta > 0) {
        if (bar.position <= bar.minimum) {
            return std::nullopt;
        }
        return line ? ScrollCode::LineUp : ScrollCode::PageUp;
    }
    if (bar.position >= bar.maximum - bar.page) {
        return std::nullopt;
    }
    return line ? ScrollCode::LineDown : ScrollCode::PageDown;
}

int ScrolledPosition(const ScrollState& bar, ScrollCode code, int thumb, int line) {
    int position = bar.position;
    switch (code) {
    case ScrollCode::LineUp:
        position -= line;
        break;
    case ScrollCode::LineDown:
        position += line;
        break;
    case ScrollCode::PageUp:
        position -= bar.page / 2;
        break;
    case ScrollCode::PageDown:
        position += bar.page / 2;
        break;
    case ScrollCode::Top:
        position = bar.minimum;
        break;
    case ScrollCode::Bottom:
        // The clamp below brings this back by a page: maximum 1000 and page 300 end at 700.
        position = bar.maximum;
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        position = thumb;
        break;
    }
    // The minimum is applied last so that it wins when the page exceeds the range: 0 to 100 with
    // page 300 gives -200, then 0.
    position = std::min(position, bar.maximum - bar.page);
    return std::max(position, bar.minimum);
}

} // namespace folvane
