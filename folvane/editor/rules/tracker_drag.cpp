/*
 * Turns one mouse position of a running drag into a new angle, centre, size or control point for
 * an item. BeginItemDrag must fill a DragStart first; DragItem then runs for each move and picks
 * the change by the hit code. Results come from start values and the pointer's position or total
 * travel, not from the previous move's result, so rounding does not add up from move to move.
 */
#include "folvane/editor/rules/tracker_drag.h"

#include "folvane/document/objects/prim.h"
#include "folvane/document/objects/shape.h"

#include <algorithm>
#include <cmath>

namespace folvane {

namespace {

constexpr float kMargin = 20;

int32_t Round(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The start centre, not cx and cy, so the reference point stays put while the item moves.
FloatPoint Centre(const TrackerItem& item) {
    return {static_cast<float>(item.startCx), static_cast<float>(item.startCy)};
}

// The window point in the item's axes, relative to its centre.
FloatPoint Local(const TrackerItem& item, FloatPoint at) {
    const FloatPoint c = Centre(item);
    FloatPoint result;
    WindowToObjectPoint(item.transform, at, result, c.x, c.y, 1.0f);
    return {result.x - c.x, result.y - c.y};
}

bool IsLineShape(const TrackerItem& item) {
    return item.kind == PRIM_KIND::Shape && item.shapeType >= SHAPE_LINE &&
           item.shapeType <= SHAPE_DOUBLE_ARROW;
}

void Rotate(TrackerItem& item, DragStart& start, FloatPoint at, bool shift) {
    const FloatPoint c = Centre(item);
    const float angle = DragDegrees(at.y - kMargin - c.y, at.x - kMargin - c.x);
    if (!shift || IsLineShape(item)) {
        // The difference is not brought back into one turn: from 170 to -170 degrees gives -340,
        // the same direction as 20.
        item.angle = angle - start.angle;
        return;
    }
    // From the corner's direction, in whole steps of 30 degrees, with any
    // earlier turn or mirror undone.
    start.angle = DragDegrees(static_cast<float>(item.startHeight) / 2,
                              static_cast<float>(item.startWidth) / 2);
    item.transform.Reset();
    // A 100 by 100 object has its corner at 45 degrees; a pointer at 100 gives 55 / 30 = 1.83,
    // rounded to 2 steps, so 60 degrees.
    item.angle = static_cast<float>(Round((angle - start.angle) / 30.0) * 30);
}

void Resize(TrackerItem& item, int32_t hit, FloatPoint at, bool shift, AspectAxis& axis) {
    const FloatPoint p = Local(item, at);
    const double halfW = item.startWidth / 2.0;
    const double halfH = item.startHeight / 2.0;
    int32_t w = item.startWidth;
    int32_t h = item.startHeight;
    const bool top = hit == HIT_TOP || hit == HIT_TOP_LEFT || hit == HIT_TOP_RIGHT;
    const bool bottom = hit == HIT_BOTTOM || hit == HIT_BOTTOM_LEFT || hit == HIT_BOTTOM_RIGHT;
    const bool right = hit == HIT_RIGHT || hit == HIT_TOP_RIGHT || hit == HIT_BOTTOM_RIGHT;
    const bool left = hit == HIT_LEFT || hit == HIT_TOP_LEFT || hit == HIT_BOTTOM_LEFT;
    if (top) {
        // The pointer's distance from the centre plus the half on the far side: 100 high and
        // pulled to 70 above the centre gives 120.
        h = Round(-p.y + halfH);
    } else if (bottom) {
        h = Round(p.y + halfH);
    }
    if (right) {
        w = Round(p.x + halfW);
    } else if (left) {
        w = Round(-p.x + halfW);
    }
    // At least 1, since both serve as divisors below.
    const double startW = std::max(item.startWidth, 1);
    const double startH = std::max(item.startHeight, 1);
    if (shift) {
        if (hit >= HIT_TOP_LEFT) {
            // Chosen once and then kept in axis, so the leading side does not flip during the
            // drag. From 100 by 50 to 150 by 60 the width leads (10 < 50) and the height becomes
            // 50 * 150 / 100 = 75; a tie goes to the height.
            if (axis == AspectAxis::None) {
                axis = std::abs(h - item.startHeight) < std::abs(w - item.startWidth)
                           ? AspectAxis::Width
                           : AspectAxis::Height;
            }
            if (axis == AspectAxis::Width) {
                h = Round(startH * w / startW);
            } else {
                w = Round(startW * h / startH);
            }
        } else if (top || bottom) {
            w = Round(startW * h / startH);
        } else {
            h = Round(startH * w / startW);
        }
    }
    // A size of nothing or less is no object.
    item.width = std::max(w, 1);
    item.height = std::max(h, 1);
}

void MovePoint(TrackerItem& item, const DragStart& start, int32_t hit, FloatPoint at, bool shift) {
    // DragItem lets through just the four codes from HIT_POINT0, which keeps j within 0 to 3.
    const int j = hit - HIT_POINT0;
    const bool shape = item.kind == PRIM_KIND::Shape;
    if (!shape && (hit != HIT_TAIL || shift)) {
        return;
    }
    const FloatPoint p = Local(item, at);
    const IntPoint from = start.points[j];
    // The point moves by the pointer's travel in the object's axes and does not jump to the
    // pointer: a point at 10, pressed at 12 and dragged to 20, lands on 18.
    item.points[j] = {Round(from.x + p.x - start.pressLocal.x),
                      Round(from.y + p.y - start.pressLocal.y)};
}

} // namespace

void WindowToObjectPoint(const PrimTransform& transform, FloatPoint windowPoint, FloatPoint& result,
                         float originX, float originY, float zoom) {
    FloatPoint p{(windowPoint.x - kMargin) / zoom - originX,
                 (windowPoint.y - kMargin) / zoom - originY};
    PrimTransform::InverseTransformPoints(transform, &p, 1);
    result = {p.x + originX, p.y + originY};
}

float DragDegrees(float dy, float dx) {
    return static_cast<float>(std::atan2(dy, dx) * 360.0 / 6.283184);
}

void BeginItemDrag(const TrackerItem& item, FloatPoint press, DragStart& start) {
    const FloatPoint c = Centre(item);
    start.press = press;
    // The same formula as in Rotate, so a drag that has not moved yet turns by 0.
    start.angle = DragDegrees(press.y - kMargin - c.y, press.x - kMargin - c.x);
    start.pressLocal = Local(item, press);
    std::copy(std::begin(item.points), std::end(item.points), std::begin(start.points));
}

void DragItem(TrackerItem& item, DragStart& start, int32_t hit, FloatPoint at, bool shift,
              AspectAxis& axis) {
    if (hit == HIT_CORNER) {
        Rotate(item, start, at, shift);
    } else if (hit == HIT_BODY) {
        // The press keeps its place on the object.
        item.cx = item.startCx + Round(at.x - start.press.x);
        item.cy = item.startCy + Round(at.y - start.press.y);
    } else if (hit >= HIT_TOP && hit <= HIT_BOTTOM_RIGHT) {
        Resize(item, hit, at, shift, axis);
    } else if (hit >= HIT_POINT0 && hit < HIT_POINT0 + 4) {
        MovePoint(item, start, hit, at, shift);
    }
}

} // namespace folvane
