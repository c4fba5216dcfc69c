#pragma once
// Stateless helpers shared by the page engine, the object kinds and the
// import: coordinate conversions of the edit window, hit-test primitives,
// the merging of attribute values into a selection summary, and numbers
// parsed from text.

#include "folvane/document/file/geometry.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

// Edit window -> object coordinates. The window shows the page 20 pixels in.
void WindowToObjectPoint(const PrimTransform& transform, FloatPoint windowPoint, FloatPoint& result,
                         float originX, float originY, float zoom);
void WindowToObjectPoints(FloatPoint* result, int count, float originX, float originY, float scale,
                          const PrimTransform& transform, const FloatPoint* points);
void ObjectToWindowPoints(int count, FloatPoint* result, const FloatPoint* points,
                          const PrimTransform& transform, float offsetX, float offsetY,
                          float scale);

// box[0] is the top-left and box[2] the bottom-right corner; edges included.
bool PointInBox(const IntPoint box[3], IntPoint point);
bool PointInBoxF(const FloatPoint box[3], FloatPoint point);
bool PointInTriangle(FloatPoint a, FloatPoint b, FloatPoint point, FloatPoint c);
// Whether segment p0-p1 meets segment q0-q1 (touching counts; collinear never).
bool SegmentsIntersect(IntPoint p0, IntPoint q0, IntPoint q1, IntPoint p1);
bool SegmentsIntersectF(FloatPoint p0, FloatPoint q0, FloatPoint q1, FloatPoint p1);
bool IsConvexQuad(const FloatPoint points[4]);

// An attribute value of the selection summary: state 0 not seen yet, 1 one
// value, 2 several different values.
template <std::size_t N> struct StatedText {
    uint8_t state = 0;
    std::array<char16_t, N> value{}; // zero-terminated; the last unit always 0
};
using StatedText1000 = StatedText<1000>;
using StatedText64 = StatedText<64>;

void MergeTextValue1000(std::u16string_view text, StatedText1000& value);
void MergeTextValue64(std::u16string_view text, StatedText64& value);
// ansiText is code page 932.
void SetWideText1000(std::string_view ansiText, StatedText1000& value);
void SetWideText64(std::string_view ansiText, StatedText64& value);
void SetTextValue64(std::u16string_view text, StatedText64& value);

// Hexadecimal digits of text, most significant first; other characters skipped.
uint32_t ParseHex(std::string_view text);
// Decimal digits; -1 as soon as a character is not a digit; 0 for "".
int32_t ParseDecimal(std::string_view text);

// Copies at most N-1 units of text (up to its first zero) and terminates.
template <std::size_t N> void CopyWide(std::array<char16_t, N>& dest, std::u16string_view text) {
    std::size_t i = 0;
    for (; i < N - 1 && i < text.size() && text[i] != 0; ++i) {
        dest[i] = text[i];
    }
    for (; i < N; ++i) {
        dest[i] = 0;
    }
}

// The text held in a zero-terminated array.
template <std::size_t N> std::u16string_view WideView(const std::array<char16_t, N>& text) {
    std::size_t n = 0;
    while (n < N && text[n] != 0) {
        ++n;
    }
    return {text.data(), n};
}

} // namespace folvane
