/*
 * Turns window points into object points and back, tests hits and crossings by the signs of cross
 * products, folds attribute values into a three-state summary, and reads numbers from text. The
 * geometric tests share one cross product and look only at its sign, so no tolerance is applied.
 * The merge functions are called once per object on a summary that starts in state 0, while the
 * set functions overwrite whatever state was there.
 */
#include "folvane/document/objects/value_helpers.h"

#include "platform/text.h"

namespace folvane {

namespace {

// Twice the signed area of the triangle o, a, b. Coordinates widen to double before subtracting,
// so large integer points do not overflow. For (0,0), (4,0), (0,3) it is 12.
template <typename P> double cross(P o, P a, P b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// -1, 0 or 1: the side of c relative to the directed line a -> b.
template <typename P> int side(P a, P b, P c) {
    const double v = cross(a, b, c);
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The ends of one segment enclose those of the other in the parameter list. A segment of zero
// length meets nothing.
template <typename P> bool segmentsIntersect(P p0, P q0, P q1, P p1) {
    if (q0 == q1 || p0 == p1) {
        return false;
    }
    const int s0 = side(p0, p1, q0);
    const int s1 = side(p0, p1, q1);
    if (s0 == 0 && s1 == 0) {
        return false; // on one line: never counted as meeting
    }
    // A side of 0 is an end lying on the other line, which must pass as touching.
    if (s0 != 0 && s0 == s1) {
        return false;
    }
    // The first test only shows that q0-q1 reaches the endless line through p0 and p1, so the
    // roles are swapped to bound it by the segment.
    const int t0 = side(q0, q1, p0);
    const int t1 = side(q0, q1, p1);
    if (t0 != 0 && t0 == t1) {
        return false;
    }
    return true;
}

// "All negative, or all zero or positive."
bool sameSign(const double* values, int n) {
    bool negative = false;
    bool nonNegative = false;
    for (int i = 0; i < n; ++i) {
        (values[i] < 0 ? negative : nonNegative) = true;
    }
    return !(negative && nonNegative);
}

template <std::size_t N> void mergeText(std::u16string_view text, StatedText<N>& value) {
    if (value.state == 0) {
        CopyWide(value.value, text);
        value.state = 1;
    } else if (value.state == 1) {
        // The stored copy ended at the first zero, so the comparison has to end there too.
        std::size_t n = 0;
        while (n < text.size() && text[n] != 0) {
            ++n;
        }
        if (WideView(value.value) != text.substr(0, n)) {
            value.state = 2;
        }
    }
}

} // namespace

// Example for x with zoom 2, origin 30 and a transform that changes nothing: window 120 becomes
// 100 / 2 - 30 = 20, and adding the origin back gives 50. The zoom must not be 0.
void WindowToObjectPoint(const PrimTransform& transform, FloatPoint windowPoint, FloatPoint& result,
                         float originX, float originY, float zoom) {
    FloatPoint p{(windowPoint.x - 20) / zoom - originX, (windowPoint.y - 20) / zoom - originY};
    PrimTransform::InverseTransformPoints(transform, &p, 1);
    result = {p.x + originX, p.y + originY};
}

// Unlike WindowToObjectPoint, this takes off no 20 pixel margin and leaves the result relative to
// the origin.
void WindowToObjectPoints(FloatPoint* result, int count, float originX, float originY, float scale,
                          const PrimTransform& transform, const FloatPoint* points) {
    for (int i = 0; i < count; ++i) {
        result[i] = {points[i].x / scale - originX, points[i].y / scale - originY};
    }
    PrimTransform::InverseTransformPoints(transform, result, count);
}

// The offset is added before scaling, so it is in unscaled units: a mapped x of 20 with offset 30
// and scale 2 gives 100.
void ObjectToWindowPoints(int count, FloatPoint* result, const FloatPoint* points,
                          const PrimTransform& transform, float offsetX, float offsetY,
                          float scale) {
    for (int i = 0; i < count; ++i) {
        const FloatPoint p = transform.Map(points[i]);
        result[i] = {(p.x + offsetX) * scale, (p.y + offsetY) * scale};
    }
}

bool PointInBox(const IntPoint box[3], IntPoint point) {
    return box[0].x <= point.x && point.x <= box[2].x && box[0].y <= point.y && point.y <= box[2].y;
}

bool PointInBoxF(const FloatPoint box[3], FloatPoint point) {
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

// The cross product at each corner tells which way the outline turns there. An outline that
// crosses itself turns both ways and fails.
bool IsConvexQuad(const FloatPoint points[4]) {
    double v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = cross(points[i], points[(i + 1) % 4], points[(i + 2) % 4]);
    }
    return sameSign(v, 4);
}

void MergeTextValue1000(std::u16string_view text, StatedText1000& value) {
    mergeText(text, value);
}

void MergeTextValue64(std::u16string_view text, StatedText64& value) {
    mergeText(text, value);
}

void SetWideText1000(std::string_view ansiText, StatedText1000& value) {
    CopyWide(value.value, platform::cp932ToUtf16(ansiText));
    value.state = 1;
}

void SetWideText64(std::string_view ansiText, StatedText64& value) {
    CopyWide(value.value, platform::cp932ToUtf16(ansiText));
    value.state = 1;
}

void SetTextValue64(std::u16string_view text, StatedText64& value) {
    CopyWide(value.value, text);
    value.state = 1;
}

// "1F" gives 1 * 16 + 15 = 31. Beyond eight digits only the low 32 bits remain.
uint32_t ParseHex(std::string_view text) {
    uint32_t value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 16 + static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            value = value * 16 + static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            value = value * 16 + static_cast<uint32_t>(c - 'a' + 10);
        }
    }
    return value;
}

// A sign or a space also gives -1. So does "4294967295", whose 32 bits read as -1, so that result
// alone does not prove a bad character.
int32_t ParseDecimal(std::string_view text) {
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        // Beyond 32 bits the value wraps as the stored integer would.
        value = (value * 10 + (c - '0')) & 0xFFFFFFFF;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace folvane
