#include "folvane/document/drawing/figure_helpers.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/objects/value_helpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace folvane {

QPen OutlinePen(uint32_t colorRef, double width) {
    QPen pen(ColorFromRef(colorRef));
    // Widths come from files: a damaged one must not ask for an absurd pen.
    constexpr double kWidest = 4096.0;
    pen.setWidthF(std::isfinite(width) ? std::clamp(width, 0.0, kWidest) : 1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPen SelectionPen(const PRIM& prim, double width) {
    QPen pen(QColor::fromRgba(prim.SelectionArgb()));
    pen.setWidthF(width);
    return pen;
}

void DrawMarkSquare(QPainter& graphics, QPointF centre) {
    const double x = centre.x();
    const double y = centre.y();
    const QPointF square[5] = {
        {x - 3, y - 3}, {x + 3, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}, {x - 3, y - 3}};
    graphics.drawPolyline(square, 5);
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
        if (a == b) {
            continue;
        }
        anyEdge = true;
        double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(point.y) - a.y) -
                       (static_cast<double>(b.y) - a.y) * (static_cast<double>(point.x) - a.x);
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

bool OutlineTouchesRect(const FloatPoint* polygon, int count, const IntRect& rect) {
    for (int i = 0; i < count; ++i) {
        if (PointInRect(rect, polygon[i])) {
            return true;
        }
    }
    return EdgesCrossRect(polygon, count, rect);
}

} // namespace folvane
