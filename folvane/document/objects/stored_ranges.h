#pragma once
// The ranges in which the readers of binder files hold the numbers of the
// objects' records. The editor makes pages of at most 1280 x 1024 pixels and
// keeps every object on its page, draws lines of 1 to 16 pixels, text of 8 to
// 96 points and line spacings of 0 to 195 percent; the ranges leave room
// beyond that for pages of up to kMaxStoredPageSide and for what the import
// of old binders takes over. A damaged file's 1e30 or 2147483647 would
// overflow the integer arithmetic of hit tests, layout and drawing.
//
// Coordinates and sizes beyond their range are brought to its nearest end;
// widths, point sizes and spacings beyond theirs read as the value a new
// object has, as a float that is no number does.

#include "folvane/document/objects/rich_text_font.h"

#include <algorithm>
#include <cstdint>

namespace folvane {

// Page sizes a file may give (the renderer divides by them).
inline constexpr int32_t kMaxStoredPageSide = 10000;
// An object's width and height, and how far the points of an object (a
// shape's corners, a balloon's tail) lie from its centre.
inline constexpr int32_t kMaxStoredSide = 2 * kMaxStoredPageSide;
// An object's centre: as far off the largest page as an object of the
// largest size that still touches it.
inline constexpr int32_t kMinStoredCentre = -kMaxStoredSide;
inline constexpr int32_t kMaxStoredCentre = kMaxStoredPageSide + kMaxStoredSide;
// Outline and border widths in page pixels.
inline constexpr int32_t kMaxStoredLineWidth = 100;
// Font and point sizes of the objects, as whole characters may have them.
inline constexpr float kMinStoredPoints = 1.0f;
inline constexpr float kMaxStoredPoints = static_cast<float>(kMaxFontPoints);
// A text frame's line spacing in percent.
inline constexpr int32_t kMaxStoredLinePitch = 195;

constexpr int32_t HoldCentre(int32_t v) {
    return std::clamp(v, kMinStoredCentre, kMaxStoredCentre);
}
constexpr int32_t HoldSide(int32_t v) {
    return std::clamp(v, 0, kMaxStoredSide);
}
constexpr int32_t HoldOffset(int32_t v) {
    return std::clamp(v, -kMaxStoredSide, kMaxStoredSide);
}
// v, or fallback when v lies outside low to high.
constexpr int32_t WithinOr(int32_t v, int32_t low, int32_t high, int32_t fallback) {
    return v < low || v > high ? fallback : v;
}
constexpr int32_t HoldLineWidth(int32_t v, int32_t fallback) {
    return WithinOr(v, 0, kMaxStoredLineWidth, fallback);
}

} // namespace folvane
