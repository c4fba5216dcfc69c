#pragma once
// Dragging the selection: the application asks the page's arrangement for
// one TrackerItem per selected object (PageArrangement::BuildTrackerItems),
// moves, resizes or turns those while the mouse moves, and hands them back
// when the button is released (PageArrangement::ApplyTrackerItems for moves
// and resizes, PageArrangement::ApplyTrackerMatrices for rotations).

#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/page/page_slots.h"

#include <array>

namespace folvane {

// Room for every slot of a page and the end entry.
using TrackerList = std::array<TrackerItem, kPageSlots + 1>;

// The point a resize by the handle hit keeps fixed (the opposite side or
// corner): points[0] of the starting geometry, points[1] of the dragged one.
void GetTrackerHandlePoint(int32_t hit, const TrackerItem& item, IntPoint points[2]);

// What a finished drag makes of one entry, in page units: the geometry
// (centre x, centre y, width, height) and a balloon's tail tip or a shape's
// points. A resize is moved so that, on a rotated object, the side or
// corner opposite the handle stays where it was.
struct TrackerResult {
    IntRect geometry;
    IntPoint points[4]{};
};
TrackerResult TrackerGeometry(const TrackerItem& item, float zoom, int32_t hit);

// The offset of that correction in surface pixels (0, 0 for a move), for
// drawing a resize in progress where it will land.
FloatPoint TrackerResizeOffset(const TrackerItem& item, int32_t hit);

} // namespace folvane
