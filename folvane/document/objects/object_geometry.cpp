/*
 * Works out where objects lie on a page and changes their position, size and turn. A header holds
 * the centre and size, and the transform turns the frame around that centre, so a point goes
 * through the transform, then moves by the centre, then is multiplied by the zoom; LocalPoint
 * walks the same path backwards. Rectangles come in two forms that must not be mixed: centre form
 * (centre x, centre y, width, height) for drags and fitting, and left, top, width, height for the
 * overlap tests. No state is kept between calls.
 */
#include "folvane/document/objects/object_geometry.h"

#include "folvane/document/geometry/hit_tests.h"

#include <cmath>

namespace folvane {

namespace {

bool locked(const PRIM& prim) {
    return prim.lock == LOCK_MOVE || prim.lock == LOCK_FULL;
}

} // namespace

// rect is in centre form. A body drag takes only the centre from it and keeps the old size; a
// handle drag takes all four values. The range test needs the handle constants to stay numbered
// without gaps from HIT_TOP to HIT_BOTTOM_RIGHT.
void PRIM::ApplyTrackerRect(const IntRect& rect, int32_t hit) {
    if (locked(*this)) {
        return;
    }
    IntRect result{cx, cy, width, height};
    if (hit == HIT_BODY) {
        result.left = rect.left;
        result.top = rect.top;
    } else if (hit >= HIT_TOP && hit <= HIT_BOTTOM_RIGHT) {
        result = rect;
    } else {
        return;
    }
    // A size below 1 drops the whole drag, the new centre included, so the header is never half
    // changed.
    if (result.right < 1 || result.bottom < 1) {
        return;
    }
    cx = result.left;
    cy = result.top;
    width = result.right;
    height = result.bottom;
}

// The corners come in the order top left, top right, bottom right, bottom left of the unturned
// frame; OverlapsRect needs neighbours next to each other to form edges.
void PRIM::Corners(float zoom, const PrimTransform& transform, IntPoint out[4]) const {
    // The halves are whole numbers: a width of 5 gives 2, so the corners lie 4 apart.
    const float hw = static_cast<float>(width / 2);
    const float hh = static_cast<float>(height / 2);
    const FloatPoint local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        const FloatPoint p = transform.Map(local[i]);
        out[i] = {RoundHalfAway((static_cast<double>(p.x) + cx) * zoom),
                  RoundHalfAway((static_cast<double>(p.y) + cy) * zoom)};
    }
}

// Three cases count as overlap: rect inside the object, the object inside rect, or two edges that
// meet. The containment tests are needed because nested shapes have no crossing edges.
bool PRIM::OverlapsRect(const IntRect& rect, float zoom, const PrimTransform& transform) const {
    // rect is left, top, width, height here.
    IntPoint p[4];
    Corners(zoom, transform, p);
    const IntPoint r[4] = {{rect.left, rect.top},
                           {rect.left + rect.right, rect.top},
                           {rect.left + rect.right, rect.top + rect.bottom},
                           {rect.left, rect.top + rect.bottom}};
    const IntPoint box[3] = {p[0], p[1], p[2]};
    bool all = true;
    for (const IntPoint& corner : r) {
        all = all && PointInBox(box, corner);
    }
    if (all) {
        return true;
    }
    const IntPoint area[3] = {r[0], r[1], r[2]};
    all = true;
    for (const IntPoint& corner : p) {
        all = all && PointInBox(area, corner);
    }
    if (all) {
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The first and last arguments are the ends of the object's edge, the middle two the
            // ends of rect's edge.
            if (SegmentsIntersect(p[i], r[j], r[(j + 1) % 4], p[(i + 1) % 4])) {
                return true;
            }
        }
    }
    return false;
}

void RotatePrim(PRIM& prim, PrimTransform& transform, float degrees, const FloatPoint* pivot) {
    if (locked(prim)) {
        return;
    }
    // Without a pivot the object turns in place and its centre stays.
    PrimTransform::Rotate(transform, degrees);
    if (!pivot) {
        return;
    }
    // The angle is negated to suit the signs below. For 90 degrees c is about 0 and s is -1, so a
    // centre 10 to the right of the pivot (dx 10, dy 0) ends 10 further down the y axis from it.
    const float a = degrees * -3.141592f / 180.0f;
    const double dx = prim.cx - static_cast<double>(pivot->x);
    const double dy = prim.cy - static_cast<double>(pivot->y);
    const double c = std::cos(a);
    const double s = std::sin(a);
    prim.cx = RoundHalfAway(pivot->x + c * dx + s * dy);
    prim.cy = RoundHalfAway(pivot->y + c * dy - s * dx);
}

bool FitRectIntoPage(int32_t pageWidth, int32_t pageHeight, IntRect& rect) {
    const int32_t aw = pageWidth - 30;
    const int32_t ah = pageHeight - 30;
    const int32_t w = rect.right;
    const int32_t h = rect.bottom;
    const float sx = aw < w ? static_cast<float>(aw) / static_cast<float>(w) : 1.0f;
    const float sy = ah < h ? static_cast<float>(ah) / static_cast<float>(h) : 1.0f;
    bool changed = false;
    float s = 1.0f;
    // One factor, the smaller, serves both sides and keeps the proportions. On a page of 630 x 430
    // the room is 600 x 400: a picture of 1200 x 400 gives 0.5 and 1, so it becomes 600 x 200.
    if (sx < 1 || sy < 1) {
        s = sx < sy ? sx : sy;
        changed = true;
    }
    int32_t fw = RoundHalfAway(static_cast<double>(w) * s);
    int32_t fh = RoundHalfAway(static_cast<double>(h) * s);
    // The minimum of 8 is applied after scaling and may alter the proportions: 1200 x 10 at 0.5
    // gives 600 x 5, then 600 x 8.
    if (fw < 8) {
        fw = 8;
        changed = true;
    }
    if (fh < 8) {
        fh = 8;
        changed = true;
    }
    // A picture that already fits keeps the place its caller gave it.
    if (changed) {
        rect.left = aw / 2;
        rect.top = ah / 2;
    }
    rect.right = fw;
    rect.bottom = fh;
    return changed;
}

void PlacePoints(const PRIM& prim, const PrimTransform& transform, float zoom, FloatPoint* points,
                 int count) {
    for (int i = 0; i < count; ++i) {
        const FloatPoint p = transform.Map(points[i]);
        points[i] = {(p.x + static_cast<float>(prim.cx)) * zoom,
                     (p.y + static_cast<float>(prim.cy)) * zoom};
    }
}

FloatPoint LocalPoint(const PRIM& prim, const PrimTransform& transform, float zoom,
                      FloatPoint point) {
    // The steps of PlacePoints are undone in reverse order, so zoom must not be 0.
    FloatPoint p{point.x / zoom - static_cast<float>(prim.cx),
                 point.y / zoom - static_cast<float>(prim.cy)};
    PrimTransform::InverseTransformPoints(transform, &p, 1);
    return p;
}

bool PointInConvex(const FloatPoint* polygon, int count, FloatPoint point, bool wholeUnits) {
    bool negative = false;
    bool nonNegative = false;
    bool anyEdge = false;
    for (int i = 0; i < count; ++i) {
        const FloatPoint a = polygon[i];
        const FloatPoint b = polygon[(i + 1) % count];
        // An edge of no length gives 0 for any point, which would count as non-negative and shut
        // out points inside a polygon with negative products.
        if (a == b) {
            continue;
        }
        anyEdge = true;
        double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(point.y) - a.y) -
                       (static_cast<double>(b.y) - a.y) * (static_cast<double>(point.x) - a.x);
        // Rounding forgives a point just outside an edge: -0.3 becomes 0 and counts as
        // non-negative.
        if (wholeUnits) {
            cross = RoundHalfAway(cross);
        }
        (cross < 0 ? negative : nonNegative) = true;
    }
    if (!anyEdge) {
        return count > 0 && polygon[0] == point;
    }
    return !(negative && nonNegative);
}

bool PointInRect(const IntRect& rect, FloatPoint point) {
    return static_cast<float>(rect.left) <= point.x &&
           point.x <= static_cast<float>(rect.left + rect.right) &&
           static_cast<float>(rect.top) <= point.y &&
           point.y <= static_cast<float>(rect.top + rect.bottom);
}

namespace {

// The corners go round the border, so corners j and (j + 1) % 4 always form an edge.
void rectCorners(const IntRect& rect, FloatPoint out[4]) {
    const auto l = static_cast<float>(rect.left);
    const auto t = static_cast<float>(rect.top);
    const auto r = static_cast<float>(rect.left + rect.right);
    const auto b = static_cast<float>(rect.top + rect.bottom);
    out[0] = {l, t};
    out[1] = {r, t};
    out[2] = {r, b};
    out[3] = {l, b};
}

} // namespace

// Only the borders are tested: a segment wholly inside rect meets none of them and gives false.
bool SegmentCrossesRect(FloatPoint a, FloatPoint b, const IntRect& rect) {
    FloatPoint corners[4];
    rectCorners(rect, corners);
    for (int j = 0; j < 4; ++j) {
        if (SegmentsIntersectF(a, corners[j], corners[(j + 1) % 4], b)) {
            return true;
        }
    }
    return false;
}

bool EdgesCrossRect(const FloatPoint* polygon, int count, const IntRect& rect) {
    for (int i = 0; i < count; ++i) {
        if (SegmentCrossesRect(polygon[i], polygon[(i + 1) % count], rect)) {
            return true;
        }
    }
    return false;
}

// The points are tested first because an outline wholly inside rect crosses none of its edges.
bool OutlineTouchesRect(const FloatPoint* polygon, int count, const IntRect& rect) {
    for (int i = 0; i < count; ++i) {
        if (PointInRect(rect, polygon[i])) {
            return true;
        }
    }
    return EdgesCrossRect(polygon, count, rect);
}

} // namespace folvane
