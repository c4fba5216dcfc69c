#pragma once
// Helpers of the kinds drawn as outlines (balloons and shapes): their pens,
// the small squares of their point handles, and the tests of placed
// outlines against points and rectangles.

#include "folvane/document/file/geometry.h"
#include "folvane/document/objects/prim.h"

#include <QPen>
#include <QPointF>

#include <cstdint>

class QPainter;

namespace folvane {

// An opaque pen of a colour reference; flat ends and mitred corners, as the
// binder's outlines have always been drawn.
QPen OutlinePen(uint32_t colorRef, double width);
// The pen of the selection marks of prim.
QPen SelectionPen(const PRIM& prim, double width);
// The closed outline of the 6 x 6 square around centre.
void DrawMarkSquare(QPainter& graphics, QPointF centre);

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

inline QPointF ToQPointF(FloatPoint p) {
    return {p.x, p.y};
}

} // namespace folvane
