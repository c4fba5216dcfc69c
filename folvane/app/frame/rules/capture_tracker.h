#pragma once
// CmyRectTracker: the rubber band of a screen capture. It runs from the
// press point (the anchor) to the mouse, never more than a picture frame's
// largest picture: 1280 pixels across and 1024 down.

#include "folvane/app/frame/rules/frame_rules.h"

namespace folvane {

class CmyRectTracker {
public:
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMaxHeight = 1024;

    // Tracking starts at the press point.
    void Begin(int x, int y);
    // The mouse moved to (x, y): the band's free corner follows it, held
    // to the limits.
    void Track(int x, int y);
    // The band as dragged: left and top at the anchor, right and bottom at
    // the free corner (either may lie before the anchor).
    const FrameRect& Rect() const { return rect_; }
    // The band with left <= right and top <= bottom.
    FrameRect NormalizedRect() const;

    // A band that reaches a limit is held to it, whichever way it was
    // dragged: right (bottom) is put back when it lies beyond left (top);
    // dragged the other way, left (top) is, so the band keeps its largest
    // size and moves along with the mouse.
    static void AdjustRect(FrameRect& rect);

private:
    FrameRect rect_;
};

} // namespace folvane
