/*
 * Draws no pixels itself but works out the geometry of a shape frame: its outline, which part of
 * it a point hits, whether it meets a rectangle, and how dragging, pasting and storing change it.
 * Lines, triangles and quadrilaterals live in the points array, relative to the centre in prim;
 * the other types are derived from prim's width and height and the param fields. ShapeOutline
 * turns either kind into local points, which PlacePoints then carries through transform and zoom
 * for HitTest and MeetsRect. Whoever changes the points or the type must let RecalcCentre run
 * afterwards for the centre to be the mean of the corners again. Read and Write return true on
 * failure.
 */
#include "folvane/document/objects/shape.h"

#include "folvane/document/geometry/hit_tests.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/stored_ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace folvane {

namespace {

constexpr uint32_t kDefaultFill = 0xF7DF82; // red 130, green 223, blue 247
constexpr double kPi = 3.14159265358979323846;
// Samples of each quarter ellipse of the rounded rectangle in the rectangle
// test.
constexpr int kTestedCornerSamples = 12;
// MeetsRect gives ShapeOutline a buffer of kMaxShapeOutline points, and a rounded rectangle fills
// four corners of 12 samples, 48 points in all.
static_assert(kMaxShapeOutline >= 4 * kTestedCornerSamples);
constexpr int kEllipseTestPoints = 20;

bool locked(const PRIM& prim) {
    return prim.lock == LOCK_MOVE || prim.lock == LOCK_FULL;
}

bool isLine(int32_t type) {
    return type == SHAPE_LINE || type == SHAPE_ARROW || type == SHAPE_DOUBLE_ARROW;
}

// The indexes of the points a type uses.
int usedPoints(int32_t type, int (&out)[4]) {
    // A line runs from points[0] to points[2], opposite corners of the four; points 1 and 3 are
    // neither read nor moved for it.
    if (isLine(type)) {
        out[0] = 0;
        out[1] = 2;
        return 2;
    }
    // Zero marks a type whose form comes from width and height, which RecalcCentre takes as
    // nothing to do. A type added here belongs in TracksPoints too.
    const int n = type == SHAPE_TRIANGLE ? 3 : (type == SHAPE_QUADRILATERAL ? 4 : 0);
    for (int i = 0; i < n; ++i) {
        out[i] = i;
    }
    return n;
}

// Callers add in 64 bits first, so a sum past the int32_t range ends at its limit instead of
// overflowing.
int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

FloatPoint toFloat(IntPoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

FloatPoint scaled(FloatPoint p, float z) {
    return {p.x * z, p.y * z};
}

// The pieces of a big arrow in local page pixels: the shaft's four corners
// and its one or two head triangles (base corner, tip, base corner).
struct BigArrow {
    FloatPoint shaft[4];
    FloatPoint heads[2][3];
    // heads[1] is filled only when this is 2, so readers must check the count before touching the
    // second head.
    int headCount = 0;
};

// param1 is the head's length in percent of the width, param2 the shaft's thickness in percent of
// the height. A single arrow of 200 by 100 with both at 50 gets l = 100 and t = 50: the shaft
// spans x -100 to 0 and y -25 to 25, and the head runs from x 0 to its tip at 100.
BigArrow bigArrow(const PRIM_SHAPE& s) {
    const auto w = static_cast<float>(s.prim.width);
    const auto h = static_cast<float>(s.prim.height);
    const auto hw = static_cast<float>(s.prim.width / 2);
    const auto hh = static_cast<float>(s.prim.height / 2);
    const bool both = s.shapeType == SHAPE_BIG_DOUBLE_ARROW;
    // Two heads may take half the width each at most. At that limit left and hw - l are both 0,
    // the shaft has no length and the heads meet at the centre; without the cap they would
    // overlap.
    const float l = std::min(w * static_cast<float>(s.param1) / 100, both ? hw : w);
    const float t = std::min(h * static_cast<float>(s.param2) / 100, h);
    BigArrow a;
    const float left = both ? -hw + l : -hw;
    a.shaft[0] = {left, -t / 2};
    a.shaft[1] = {hw - l, -t / 2};
    a.shaft[2] = {hw - l, t / 2};
    a.shaft[3] = {left, t / 2};
    a.heads[0][0] = {hw - l, -hh};
    a.heads[0][1] = {hw, 0};
    a.heads[0][2] = {hw - l, hh};
    a.headCount = 1;
    if (both) {
        a.heads[1][0] = {-hw + l, -hh};
        a.heads[1][1] = {-hw, 0};
        a.heads[1][2] = {-hw + l, hh};
        a.headCount = 2;
    }
    return a;
}

} // namespace

// Writes the closed outline in local coordinates, scaled by z but not yet turned or moved, and
// returns the number of points. The caller provides the room: 4 * cornerSamples points for a
// rounded rectangle, 20 for an ellipse, up to 10 for a big arrow, 4 or fewer otherwise.
// cornerSamples matters to the rounded rectangle alone.
int ShapeOutline(const PRIM_SHAPE& s, float z, int cornerSamples, FloatPoint* out) {
    const float left = z * static_cast<float>(-(s.prim.width / 2));
    const float top = z * static_cast<float>(-(s.prim.height / 2));
    const float width = z * static_cast<float>(s.prim.width);
    const float height = z * static_cast<float>(s.prim.height);
    // The far edges are reached by adding the full size, so an odd one is kept: a width of 101 at
    // z = 1 runs from -50 to 51. The isosceles and right triangles below mirror the integer half
    // instead and would run from -50 to 50.
    const float right = left + width;
    const float bottom = top + height;
    switch (s.shapeType) {
    case SHAPE_BOX:
    case SHAPE_RECTANGLE:
        out[0] = {left, top};
        out[1] = {right, top};
        out[2] = {right, bottom};
        out[3] = {left, bottom};
        return 4;
    case SHAPE_ELLIPSE:
        for (int i = 0; i < kEllipseTestPoints; ++i) {
            // Steps of 18 degrees from the rightmost point; the polygon they form lies inside the
            // true curve.
            const double a = i * 2 * kPi / kEllipseTestPoints;
            out[i] = {static_cast<float>(left + width / 2 + width / 2 * std::cos(a)),
                      static_cast<float>(top + height / 2 + height / 2 * std::sin(a))};
        }
        return kEllipseTestPoints;
    case SHAPE_ROUND_RECTANGLE: {
        // Radii stop at half the side so that neighbouring corners cannot overlap: param1 = 12 on
        // a width of 16 at z = 1 gives rx = 8, and the top and bottom edges shrink to nothing.
        const float rx = std::min(static_cast<float>(s.param1) * z, width / 2);
        const float ry = std::min(static_cast<float>(s.param2) * z, height / 2);
        // Corner centres clockwise from the top-left, and for each the
        // direction of its first and last sample.
        const FloatPoint centres[4] = {{left + rx, top + ry},
                                       {right - rx, top + ry},
                                       {right - rx, bottom - ry},
                                       {left + rx, bottom - ry}};
        int n = 0;
        for (int corner = 0; corner < 4; ++corner) {
            for (int k = 0; k < cornerSamples; ++k) {
                // Dividing by cornerSamples - 1 puts a sample on both ends of the quarter, so at
                // least 2 samples are needed; with 1 this would be 0 / 0. With 12 the step is 90 /
                // 11, about 8.2 degrees.
                const double a = k * (kPi / 2) / (cornerSamples - 1);
                const double c = std::cos(a);
                const double sn = std::sin(a);
                // Starting at the left end of the top-left corner.
                const double ox[4] = {-c, sn, c, -sn};
                // Each column of ox and oy starts where the previous corner's quarter ended:
                // corner 0 goes from (-1, 0) to (0, -1), corner 1 from (0, -1) to (1, 0), and so
                // on. The straight sides are the jumps between the last sample of one corner and
                // the first of the next.
                const double oy[4] = {-sn, -c, sn, c};
                out[n++] = {static_cast<float>(centres[corner].x + rx * ox[corner]),
                            static_cast<float>(centres[corner].y + ry * oy[corner])};
            }
        }
        return n;
    }
    case SHAPE_TRIANGLE:
    case SHAPE_QUADRILATERAL: {
        const int n = s.shapeType == SHAPE_TRIANGLE ? 3 : 4;
        for (int i = 0; i < n; ++i) {
            out[i] = scaled(toFloat(s.points[static_cast<std::size_t>(i)]), z);
        }
        return n;
    }
    case SHAPE_BIG_ARROW:
    case SHAPE_BIG_DOUBLE_ARROW: {
        const BigArrow a = bigArrow(s);
        int n = 0;
        // The walk goes clockwise as one loop: left tip and its upper base corner, along the top
        // of the shaft, round the right head, back along the bottom, and last the left head's
        // lower base corner. A single arrow leaves out the left head's three points and has 7
        // points, a double one 10.
        if (a.headCount == 2) {
            out[n++] = scaled(a.heads[1][1], z);
            out[n++] = scaled(a.heads[1][0], z);
        }
        out[n++] = scaled(a.shaft[0], z);
        out[n++] = scaled(a.shaft[1], z);
        for (const FloatPoint& p : a.heads[0]) {
            out[n++] = scaled(p, z);
        }
        out[n++] = scaled(a.shaft[2], z);
        out[n++] = scaled(a.shaft[3], z);
        if (a.headCount == 2) {
            out[n++] = scaled(a.heads[1][2], z);
        }
        return n;
    }
    case SHAPE_ISOSCELES:
        out[0] = scaled({0, static_cast<float>(-(s.prim.height / 2))}, z);
        out[1] = scaled(
            {static_cast<float>(s.prim.width / 2), static_cast<float>(s.prim.height / 2)}, z);
        out[2] = scaled(
            {static_cast<float>(-(s.prim.width / 2)), static_cast<float>(s.prim.height / 2)}, z);
        return 3;
    // The right angle sits at the bottom right, the second point written.
    case SHAPE_RIGHT_TRIANGLE:
        out[0] = scaled(
            {static_cast<float>(s.prim.width / 2), static_cast<float>(-(s.prim.height / 2))}, z);
        out[1] = scaled(
            {static_cast<float>(s.prim.width / 2), static_cast<float>(s.prim.height / 2)}, z);
        out[2] = scaled(
            {static_cast<float>(-(s.prim.width / 2)), static_cast<float>(s.prim.height / 2)}, z);
        return 3;
    // Lines end up here as well, having no area; HitTest and MeetsRect therefore handle them
    // before asking for an outline.
    default:
        return 0;
    }
}

namespace {

// A square of 3 units to each side, edges included. Both points are already placed with the zoom,
// so the handle's reach does not grow with it.
bool near(FloatPoint point, FloatPoint handle) {
    return std::fabs(point.x - handle.x) <= 3 && std::fabs(point.y - handle.y) <= 3;
}

} // namespace

// Leaves prim and transform alone; a caller that wants an empty shape has to reset those
// separately.
void PRIM_SHAPE::ResetFields() {
    shapeType = SHAPE_BOX;
    points = {};
    lineColour = fillColour = 0;
    lineOn = fillOn = 0;
    lineWidth = param1 = param2 = param3 = param4 = 0;
}

// rect.right and rect.bottom are a width and a height here, not far edges. The four corners are
// laid around the centre as a plain box, then reshaped for the types that use them.
void PRIM_SHAPE::Create(const IntRect& rect, int32_t type) {
    prim.InitWithRect(rect);
    const int32_t a = rect.right / 2;
    const int32_t hh = rect.bottom / 2;
    points = {IntPoint{-a, -hh}, IntPoint{a, -hh}, IntPoint{a, hh}, IntPoint{-a, hh}};
    fillColour = kDefaultFill;
    lineColour = 0;
    if (isLine(type)) {
        // The used ends 0 and 2 drop onto the horizontal middle, giving a level line from -a to a.
        points[0].y = points[2].y = 0;
        fillColour = 0;
    } else if (type == SHAPE_QUADRILATERAL) {
        // A parallelogram leaning right.
        points[0].x = 20 - a;
        // For a width of 100, a is 50: the top edge runs from -30 to 70 and the bottom edge from
        // -70 to 30, so the mean stays at 0.
        points[1].x = a + 20;
        points[2].x = a - 20;
        points[3].x = -a - 20;
    }
    transform.Reset();
    if (type == SHAPE_TRIANGLE) {
        // The quarter turn goes into the transform, while the stored corners stay unturned. It
        // must follow the Reset above, which would undo it.
        PrimTransform::Rotate(transform, 90);
    }
    lineOn = fillOn = 1;
    lineWidth = kDefaultLineWidth;
    param1 = param2 = param3 = param4 = 0;
    // Has to come last: it replaces the zeroed params with the type's own sizes, and its
    // RecalcCentre reads the points and the transform set above.
    SetType(type);
}

// Sets the type and its starting sizes. The params mean different things by type: corner radii for
// a rounded rectangle, percentages of width and height for the big arrows. Types without presets
// keep whatever params were there, and the points are not rebuilt, only recentred.
void PRIM_SHAPE::SetType(int32_t type) {
    shapeType = type;
    switch (type) {
    case SHAPE_ARROW:
    case SHAPE_DOUBLE_ARROW:
        param1 = 12;
        param2 = 6;
        break;
    case SHAPE_ROUND_RECTANGLE:
        param1 = param2 = 12;
        break;
    case SHAPE_BIG_ARROW:
        param1 = param2 = 50;
        break;
    case SHAPE_BIG_DOUBLE_ARROW:
        param1 = 33;
        param2 = 50;
        break;
    default:
        break;
    }
    RecalcCentre();
}

// True for the types whose form is held in points; the same set for which usedPoints returns more
// than 0.
bool PRIM_SHAPE::TracksPoints(int32_t type) {
    return isLine(type) || type == SHAPE_TRIANGLE || type == SHAPE_QUADRILATERAL;
}

// Moves the centre to the mean of the used corners and rewrites those corners relative to it, so
// the shape stays where it is on the page apart from rounding. Without a turn, a line with cx =
// 100 and x values 0 and 40 lies at 100 and 140 on the page; cx becomes 120 and the points -20 and
// 20.
void PRIM_SHAPE::RecalcCentre() {
    int used[4];
    const int n = usedPoints(shapeType, used);
    if (n == 0) {
        return;
    }
    FloatPoint page[4];
    double sumX = 0;
    double sumY = 0;
    for (int i = 0; i < n; ++i) {
        const FloatPoint p = transform.Map(toFloat(points[static_cast<std::size_t>(used[i])]));
        page[i] = {p.x + static_cast<float>(prim.cx), p.y + static_cast<float>(prim.cy)};
        sumX += page[i].x;
        sumY += page[i].y;
    }
    // The centre is rounded before the corners are taken relative to it. Subtracting the unrounded
    // mean instead would shift the whole shape by the part that rounding dropped.
    prim.cx = RoundHalfAway(sumX / n);
    prim.cy = RoundHalfAway(sumY / n);
    for (int i = 0; i < n; ++i) {
        page[i] = {page[i].x - static_cast<float>(prim.cx),
                   page[i].y - static_cast<float>(prim.cy)};
    }
    // The offsets are still turned as on the page; the inverse brings them back to the unturned
    // frame in which points are stored.
    PrimTransform::InverseTransformPoints(transform, page, n);
    for (int i = 0; i < n; ++i) {
        points[static_cast<std::size_t>(used[i])] = {RoundHalfAway(page[i].x),
                                                     RoundHalfAway(page[i].y)};
    }
}

void PRIM_SHAPE::CopyFrom(bool keepGroups, PRIM_SHAPE& target, const PRIM_SHAPE& source,
                          PasteAttachments& attachments) {
    // Every field of the shape is carried over; the header by its rule.
    target = source;
    // Must follow the assignment above, which overwrites the whole header and would wipe out what
    // the paste rule decides. RecalcCentre comes last because it works on the target's final
    // transform and centre.
    PRIM::CopyForPaste(source.prim, target.prim, keepGroups, attachments);
    CopyTransform(source.transform, target.transform);
    target.RecalcCentre();
}

// point is in zoomed page units, like the placed outlines. Types held in points try their corner
// handles first and the body after; ellipses, rounded rectangles, box-based triangles and big
// arrows try the body first, so their box handles count only outside the body. With cornerOnly, a
// type held in points offers just its points[2], reported as HIT_CORNER.
PRIM_HIT PRIM_SHAPE::HitTest(FloatPoint point, float zoom, bool cornerOnly, bool multiple) const {
    // Handles exist for a single selected object in use; in a multiple selection the shape can be
    // hit by its body only.
    const bool handles = prim.selected && prim.inUse && !multiple;
    const auto boxHandles = [&] {
        return handles ? prim.HitTestHandles(point, zoom, transform, cornerOnly, false) : HIT_NONE;
    };
    switch (shapeType) {
    case SHAPE_BOX:
    case SHAPE_RECTANGLE:
        return prim.HitTestHandles(point, zoom, transform, cornerOnly, multiple);
    case SHAPE_LINE:
    case SHAPE_ARROW:
    case SHAPE_DOUBLE_ARROW: {
        FloatPoint ends[2] = {toFloat(points[0]), toFloat(points[2])};
        PlacePoints(prim, transform, zoom, ends, 2);
        if (handles) {
            if (cornerOnly) {
                if (near(point, ends[1])) {
                    return HIT_CORNER;
                }
            } else if (near(point, ends[0])) {
                return static_cast<PRIM_HIT>(HIT_POINT0);
            } else if (near(point, ends[1])) {
                // The second end is points[2], so its code is HIT_POINT0 + 2; ApplyTracker turns
                // the code straight back into an index.
                return static_cast<PRIM_HIT>(HIT_POINT0 + 2);
            }
        }
        // The segment crosses a diagonal of the 16 x 16 square around the point.
        const FloatPoint a{point.x - 8, point.y - 8};
        // Testing both diagonals catches a line of any slope. A level line is hit up to 8 units
        // away, one at 45 degrees up to about 11, the half length of the diagonal it crosses. The
        // reach is in zoomed units and so looks the same at each zoom.
        const FloatPoint b{point.x + 8, point.y + 8};
        const FloatPoint c{point.x + 8, point.y - 8};
        const FloatPoint d{point.x - 8, point.y + 8};
        if (SegmentsIntersectF(ends[0], a, b, ends[1]) ||
            SegmentsIntersectF(ends[0], c, d, ends[1])) {
            return HIT_BODY;
        }
        return HIT_NONE;
    }
    case SHAPE_ELLIPSE: {
        const FloatPoint local = LocalPoint(prim, transform, zoom, point);
        const double a = std::abs(prim.width / 2);
        const double b = std::abs(prim.height / 2);
        // The point is taken back into the unturned frame and measured in half axes. For 80 by 40,
        // a = 40 and b = 20: (20, 10) gives about 0.71 and hits, (40, 20) gives about 1.41 and
        // misses. A half axis of 0 skips the division and leaves the handles.
        if (a > 0 && b > 0 && std::hypot(local.x / a, local.y / b) <= 1) {
            return HIT_BODY;
        }
        return boxHandles();
    }
    case SHAPE_ROUND_RECTANGLE:
    case SHAPE_ISOSCELES:
    case SHAPE_RIGHT_TRIANGLE: {
        // One place more than the outline needs, for the fan's centre written at outline[n].
        FloatPoint outline[kMaxShapeOutline + 1];
        // The outline is taken at scale 1 because PlacePoints applies the zoom; passing zoom here
        // as well would scale it twice.
        const int n = ShapeOutline(*this, 1.0f, kShapeCornerSamples, outline);
        if (shapeType == SHAPE_ROUND_RECTANGLE) {
            outline[n] = {0, 0}; // the centre of the fan
            PlacePoints(prim, transform, zoom, outline, n + 1);
            for (int i = 0; i < n; ++i) {
                // The modulo joins the last sample to the first and closes the fan.
                const FloatPoint fan[3] = {outline[n], outline[i], outline[(i + 1) % n]};
                if (PointInConvex(fan, 3, point)) {
                    return HIT_BODY;
                }
            }
        } else {
            PlacePoints(prim, transform, zoom, outline, n);
            if (PointInConvex(outline, n, point)) {
                return HIT_BODY;
            }
        }
        return boxHandles();
    }
    case SHAPE_BIG_ARROW:
    case SHAPE_BIG_DOUBLE_ARROW: {
        // The arrow as a whole is not convex, so its shaft and heads are tested as separate convex
        // pieces.
        BigArrow arrow = bigArrow(*this);
        PlacePoints(prim, transform, zoom, arrow.shaft, 4);
        if (PointInConvex(arrow.shaft, 4, point)) {
            return HIT_BODY;
        }
        for (int i = 0; i < arrow.headCount; ++i) {
            PlacePoints(prim, transform, zoom, arrow.heads[i], 3);
            if (PointInConvex(arrow.heads[i], 3, point)) {
                return HIT_BODY;
            }
        }
        return boxHandles();
    }
    case SHAPE_TRIANGLE:
    case SHAPE_QUADRILATERAL: {
        FloatPoint outline[4];
        const int n = ShapeOutline(*this, 1.0f, 0, outline);
        PlacePoints(prim, transform, zoom, outline, n);
        if (handles) {
            if (cornerOnly) {
                if (near(point, outline[2])) {
                    return HIT_CORNER;
                }
            } else {
                for (int j = 0; j < n; ++j) {
                    if (near(point, outline[j])) {
                        return static_cast<PRIM_HIT>(HIT_POINT0 + j);
                    }
                }
            }
        }
        // Inside or on the polygon, the cross products taken in whole units.
        return PointInConvex(outline, n, point, true) ? HIT_BODY : HIT_NONE;
    }
    default:
        return HIT_NONE;
    }
}

// rect holds left, top, width and height in zoomed page units.
bool PRIM_SHAPE::MeetsRect(const IntRect& rect, float zoom) const {
    switch (shapeType) {
    case SHAPE_BOX:
    case SHAPE_RECTANGLE:
        return prim.OverlapsRect(rect, zoom, transform);
    case SHAPE_LINE:
    case SHAPE_ARROW:
    case SHAPE_DOUBLE_ARROW: {
        FloatPoint ends[2] = {toFloat(points[0]), toFloat(points[2])};
        PlacePoints(prim, transform, zoom, ends, 2);
        // A line with one end inside must cross an edge, so only the case of both ends inside
        // needs its own test.
        return (PointInRect(rect, ends[0]) && PointInRect(rect, ends[1])) ||
               SegmentCrossesRect(ends[0], ends[1], rect);
    }
    default:
        break;
    }
    // Read keeps a type number as stored, so an unknown one can get this far; it meets nothing.
    if (shapeType < 0 || shapeType >= kShapeTypes) {
        return false;
    }
    FloatPoint outline[kMaxShapeOutline];
    const int n = ShapeOutline(*this, 1.0f, kTestedCornerSamples, outline);
    PlacePoints(prim, transform, zoom, outline, n);
    if (OutlineTouchesRect(outline, n, rect)) {
        return true;
    }
    // For an ellipse the outline tested above is only the 20-sided polygon, so one more test
    // against the true curve follows.
    if (shapeType != SHAPE_ELLIPSE) {
        return false;
    }
    // A rectangle inside the ellipse.
    const double a = std::abs(prim.width / 2);
    const double b = std::abs(prim.height / 2);
    if (a <= 0 || b <= 0) {
        return false;
    }
    const FloatPoint corners[4] = {
        {static_cast<float>(rect.left), static_cast<float>(rect.top)},
        {static_cast<float>(rect.left + rect.right), static_cast<float>(rect.top)},
        {static_cast<float>(rect.left + rect.right), static_cast<float>(rect.top + rect.bottom)},
        {static_cast<float>(rect.left), static_cast<float>(rect.top + rect.bottom)}};
    // An ellipse is convex, so four corners inside it mean that the whole rectangle is inside.
    return std::all_of(std::begin(corners), std::end(corners), [&](FloatPoint corner) {
        const FloatPoint local = LocalPoint(prim, transform, zoom, corner);
        return std::hypot(local.x / a, local.y / b) <= 1;
    });
}

// For a body or edge hit, geometry carries the new position and size. For a corner hit, dragged is
// indexed by point number and must reach at least the hit index, in the same local coordinates as
// points. A locked shape ignores the call.
void PRIM_SHAPE::ApplyTracker(const IntRect& geometry, const IntPoint* dragged, int32_t hit) {
    if (locked(prim)) {
        return;
    }
    IntRect box{prim.cx, prim.cy, prim.width, prim.height};
    if (hit == HIT_BODY) {
        box.left = geometry.left;
        box.top = geometry.top;
    } else if (hit >= HIT_TOP && hit <= HIT_BOTTOM_RIGHT) {
        if (hit == HIT_TOP || hit == HIT_TOP_LEFT || hit == HIT_TOP_RIGHT) {
            // Moving the top changes the height by the opposite amount, so top plus height stays
            // the same: top 100 and height 50 dragged to top 90 give height 60. The height must be
            // worked out before box.top is overwritten. The left side below works alike.
            box.bottom = saturate(static_cast<int64_t>(box.bottom) + box.top - geometry.top);
            box.top = geometry.top;
        }
        if (hit == HIT_LEFT || hit == HIT_TOP_LEFT || hit == HIT_BOTTOM_LEFT) {
            box.right = saturate(static_cast<int64_t>(box.right) + box.left - geometry.left);
            box.left = geometry.left;
        }
        if (hit == HIT_RIGHT || hit == HIT_TOP_RIGHT || hit == HIT_BOTTOM_RIGHT) {
            box.right = geometry.right;
        }
        if (hit == HIT_BOTTOM || hit == HIT_BOTTOM_LEFT || hit == HIT_BOTTOM_RIGHT) {
            box.bottom = geometry.bottom;
        }
    } else if (hit >= HIT_POINT0 && hit < HIT_POINT0 + 4 && dragged) {
        const auto j = static_cast<std::size_t>(hit - HIT_POINT0);
        std::array<IntPoint, 4> moved = points;
        moved[j] = dragged[j];
        if (shapeType == SHAPE_QUADRILATERAL) {
            FloatPoint quad[4];
            for (int i = 0; i < 4; ++i) {
                quad[i] = toFloat(moved[static_cast<std::size_t>(i)]);
            }
            // HitTest runs PointInConvex on the four corners, which needs them convex; the check
            // is made on a copy so that a refused drag changes nothing.
            if (!IsConvexQuad(quad)) {
                return; // a corner dragged across: the shape keeps its points
            }
        }
        points = moved;
    }
    // A drag that would leave no width or height is dropped as a whole, position included.
    if (box.right > 0 && box.bottom > 0) {
        prim.cx = box.left;
        prim.cy = box.top;
        prim.width = box.right;
        prim.height = box.bottom;
    }
}

void PRIM_SHAPE::Rotate(const FloatPoint* pivot, float degrees) {
    RotatePrim(prim, transform, degrees, pivot);
}

// Calling this on several shapes with the same info merges them field by field; ApplySelectionInfo
// takes the same structure back.
void PRIM_SHAPE::GatherSelectionInfo(ShapeSelection& info) const {
    info.shapeType.Merge(shapeType);
    info.lineColour.Merge(lineColour);
    info.fillColour.Merge(fillColour);
    info.lineOn.Merge(lineOn);
    info.fillOn.Merge(fillOn);
    info.lineWidth.Merge(lineWidth);
    info.param1.Merge(param1);
    info.param2.Merge(param2);
    info.param3.Merge(param3);
    info.param4.Merge(param4);
}

void PRIM_SHAPE::ApplySelectionInfo(const ShapeSelection& info) {
    info.lineColour.ApplyTo(lineColour);
    info.fillColour.ApplyTo(fillColour);
    info.lineOn.ApplyTo(lineOn);
    info.fillOn.ApplyTo(fillOn);
    info.lineWidth.ApplyTo(lineWidth);
    info.param1.ApplyTo(param1);
    info.param2.ApplyTo(param2);
    info.param3.ApplyTo(param3);
    info.param4.ApplyTo(param4);
    // A new type brings its own sizes.
    if (info.shapeType.state == 1 && info.shapeType.value != shapeType) {
        // Comes after the params because SetType may overwrite them: turning a box into a rounded
        // rectangle ends with 12 and 12 whatever param1 and param2 were in info. With the type
        // unchanged, the params applied above stand.
        SetType(info.shapeType.value);
    }
}

// Stops at the first field that fails. The order and widths of the fields must match Read exactly.
bool PRIM_SHAPE::Write(XFILE& stream) const {
    if (stream.PutTag(kTag) || prim.Write(stream) || stream.PutMatrix(transform) ||
        stream.PutInt(shapeType)) {
        return true;
    }
    // All four points are stored whatever the type, so the record's layout does not depend on
    // shapeType.
    for (const IntPoint& p : points) {
        if (stream.PutPoint(p)) {
            return true;
        }
    }
    return stream.PutInt(static_cast<int32_t>(lineColour)) ||
           stream.PutInt(static_cast<int32_t>(fillColour)) || stream.PutByte(lineOn ? 1 : 0) ||
           stream.PutByte(fillOn ? 1 : 0) || stream.PutInt(lineWidth) || stream.PutInt(param1) ||
           stream.PutInt(param2) || stream.PutInt(param3) || stream.PutInt(param4) ||
           stream.PutTag(XFILE_END_MARK);
}

// On failure the shape is left partly filled, with the fields read so far, and the caller should
// not use it.
bool PRIM_SHAPE::Read(XFILE& stream) {
    prim.Init();
    transform.Reset();
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
        stream.GetInt(shapeType)) {
        return true;
    }
    for (IntPoint& p : points) {
        if (stream.GetPoint(p)) {
            return true;
        }
    }
    int32_t line = 0;
    int32_t fill = 0;
    uint8_t flags[2] = {};
    if (stream.GetInt(line) || stream.GetInt(fill) || stream.GetBytes(flags, 2) ||
        stream.GetInt(lineWidth) || stream.GetInt(param1) || stream.GetInt(param2) ||
        stream.GetInt(param3) || stream.GetInt(param4) || stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    // Colours, flags and limits are set only once the end mark has been found. Any nonzero flag
    // byte becomes 1, which is also how Write stores it.
    lineColour = static_cast<uint32_t>(line);
    fillColour = static_cast<uint32_t>(fill);
    lineOn = flags[0] != 0 ? 1 : 0;
    fillOn = flags[1] != 0 ? 1 : 0;
    for (IntPoint& p : points) {
        p = {HoldOffset(p.x), HoldOffset(p.y)};
    }
    lineWidth = HoldLineWidth(lineWidth, kDefaultLineWidth);
    return false;
}

} // namespace folvane
