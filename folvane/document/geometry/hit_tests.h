#pragma once
// The primitives of the objects' hit tests: a point in a box or a triangle,
// two segments meeting, a convex quadrilateral.

#include "folvane/document/geometry/geometry.h"

namespace folvane {

// box[0] is the top-left and box[2] the bottom-right corner; edges included.
bool PointInBox(const IntPoint box[3], IntPoint point);
bool PointInTriangle(FloatPoint a, FloatPoint b, FloatPoint point, FloatPoint c);
// Whether segment p0-p1 meets segment q0-q1 (touching counts; collinear never).
bool SegmentsIntersect(IntPoint p0, IntPoint q0, IntPoint q1, IntPoint p1);
bool SegmentsIntersectF(FloatPoint p0, FloatPoint q0, FloatPoint q1, FloatPoint p1);
bool IsConvexQuad(const FloatPoint points[4]);

} // namespace folvane
