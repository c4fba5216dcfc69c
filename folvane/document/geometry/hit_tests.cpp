/*
 * Answers hit tests mostly from the sign of a cross product, which tells on which side of a
 * directed line a point lies. The segment tests compare the sides of end points, and the triangle
 * and quad tests ask whether all their signs agree. The box test just compares coordinates.
 */
#include "folvane/document/geometry/hit_tests.h"

namespace folvane {

namespace {

// Twice the signed area of o, a, b. Widening to double before subtracting keeps int32 coordinates
// that lie far apart from overflowing.
template <typename P> double cross(P o, P a, P b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// -1, 0 or 1: the side of c relative to the directed line a -> b.
template <typename P> int side(P a, P b, P c) {
    const double v = cross(a, b, c);
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

template <typename P> bool segmentsIntersect(P p0, P q0, P q1, P p1) {
    if (q0 == q1 || p0 == p1) {
        return false;
    }
    const int s0 = side(p0, p1, q0);
    const int s1 = side(p0, p1, q1);
    if (s0 == 0 && s1 == 0) {
        return false; // on one line: never counted as meeting
    }
    // Equal non-zero sides rule out a meeting. A 0 means an end point on the line, so touching
    // goes on to the second check.
    if (s0 != 0 && s0 == s1) {
        return false;
    }
    const int t0 = side(q0, q1, p0);
    const int t1 = side(q0, q1, p1);
    if (t0 != 0 && t0 == t1) {
        return false;
    }
    return true;
}

// "All negative, or all zero or positive."
bool sameSign(const double* values, int n) {
    // Zero joins the positives: for (0,0), (10,0), (0,10) the point (5,0) gives 0, 50, 50 and is
    // inside; with the corners in reverse order the 0 meets negatives and it is outside.
    bool negative = false;
    bool nonNegative = false;
    for (int i = 0; i < n; ++i) {
        (values[i] < 0 ? negative : nonNegative) = true;
    }
    return !(negative && nonNegative);
}

} // namespace

bool PointInBox(const IntPoint box[3], IntPoint point) {
    return box[0].x <= point.x && point.x <= box[2].x && box[0].y <= point.y && point.y <= box[2].y;
}

bool PointInTriangle(FloatPoint a, FloatPoint b, FloatPoint point, FloatPoint c) {
    const double v[3] = {cross(a, b, point), cross(b, c, point), cross(c, a, point)};
    return sameSign(v, 3);
}

bool SegmentsIntersect(IntPoint p0, IntPoint q0, IntPoint q1, IntPoint p1) {
    return segmentsIntersect(p0, q0, q1, p1);
}

bool SegmentsIntersectF(FloatPoint p0, FloatPoint q0, FloatPoint q1, FloatPoint p1) {
    return segmentsIntersect(p0, q0, q1, p1);
}

bool IsConvexQuad(const FloatPoint points[4]) {
    // One turn per corner; a corner that bends inwards turns the other way and mixes the signs.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = cross(points[i], points[(i + 1) % 4], points[(i + 2) % 4]);
    }
    return sameSign(v, 4);
}

} // namespace folvane
