#pragma once
// Geometry rules that every object kind shares: a finished drag written into
// a header, the overlap of an object with a rectangle, turning about a pivot,
// a new picture fitted into the page, the record of a dragged object, and
// the tests of placed outlines against points and rectangles.

#include "folvane/document/objects/prim.h"

#include <cstdint>

namespace folvane {

// One dragged object (the application keeps 438 of them and an end entry
// whose valid byte is 0). Geometry in surface pixels.
struct TrackerItem {
    uint8_t valid = 0;
    int32_t cx = 0, cy = 0, width = 0, height = 0;
    IntPoint points[4]{};
    PRIM_KIND kind = PRIM_KIND::None;
    int32_t shapeType = 0;
    int32_t slot = 0;
    PrimTransform transform;
    int32_t startCx = 0, startCy = 0, startWidth = 0, startHeight = 0;
    float spare = 0;
    float angle = 0;
};

// Turns an object's transform by degrees and, with a pivot, its centre
// about the pivot in the same direction. Locked objects stay.
void RotatePrim(PRIM& prim, PrimTransform& transform, float degrees, const FloatPoint* pivot);

// Shrinks and centres rect (centre form) so that a new picture fits the
// page with 15 pixels to spare on each side; true when it changed.
bool FitRectIntoPage(int32_t pageWidth, int32_t pageHeight, IntRect& rect);

// Points of an object's local frame placed on the page at zoom: through
// the transform, moved to the centre, multiplied by zoom.
void PlacePoints(const PRIM& prim, const PrimTransform& transform, float zoom, FloatPoint* points,
                 int count);
// A point of the page at zoom in the object's local frame.
FloatPoint LocalPoint(const PRIM& prim, const PrimTransform& transform, float zoom,
                      FloatPoint point);

// Whether point lies on the same side of every edge of the closed polygon
// (inside or on a convex one), the products of the side test rounded to
// whole units when asked. Edges of no length are passed over, so a polygon
// shrunk to a point holds only that point.
bool PointInConvex(const FloatPoint* polygon, int count, FloatPoint point, bool wholeUnits = false);
// rect is left, top, width, height; its borders belong to it.
bool PointInRect(const IntRect& rect, FloatPoint point);
// Whether an edge of the closed polygon meets an edge of rect.
bool EdgesCrossRect(const FloatPoint* polygon, int count, const IntRect& rect);
bool SegmentCrossesRect(FloatPoint a, FloatPoint b, const IntRect& rect);
// Whether the closed outline touches rect: one of its points inside, or an
// edge crossing one of rect's (a rect wholly inside the outline does not).
bool OutlineTouchesRect(const FloatPoint* polygon, int count, const IntRect& rect);

} // namespace folvane
