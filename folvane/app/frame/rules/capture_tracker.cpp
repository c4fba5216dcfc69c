/*
 * Keeps the band as a signed rectangle, so its direction survives until NormalizedRect sorts the
 * edges. Track replaces only the free corner, then limits the result.
 */
#include "folvane/app/frame/rules/capture_tracker.h"

#include <algorithm>
#include <cstdlib>

namespace folvane {

void CmyRectTracker::Begin(int x, int y) {
    rect_ = {x, y, x, y};
}

void CmyRectTracker::Track(int x, int y) {
    rect_.right = x;
    rect_.bottom = y;
    AdjustRect(rect_);
}

FrameRect CmyRectTracker::NormalizedRect() const {
    return {std::min(rect_.left, rect_.right), std::min(rect_.top, rect_.bottom),
            std::max(rect_.left, rect_.right), std::max(rect_.top, rect_.bottom)};
}

void CmyRectTracker::AdjustRect(FrameRect& rect) {
    if (std::abs(rect.bottom - rect.top) >= kMaxHeight) {
        if (rect.top < rect.bottom) {
            rect.bottom = rect.top + kMaxHeight;
        } else {
            rect.top = rect.bottom + kMaxHeight;
        }
    }
    // From left 100, a right of 2000 becomes 1380; from left 1500, a right of 100 moves left to
    // 1380.
    if (std::abs(rect.right - rect.left) >= kMaxWidth) {
        if (rect.left < rect.right) {
            rect.right = rect.left + kMaxWidth;
        } else {
            rect.left = rect.right + kMaxWidth;
        }
    }
}

} // namespace folvane
