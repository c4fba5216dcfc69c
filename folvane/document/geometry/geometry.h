#pragma once
// Plain geometry records of the binder's files and pages.

#include <cstdint>

namespace folvane {

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct FloatPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

// Object records keep centre x, centre y, width and height in these members.
struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

// An affine 2-D transform in the element order m11, m12, m21, m22, dx, dy; a
// point maps to (x m11 + y m21 + dx, x m12 + y m22 + dy). isSet 0 means the
// identity, whatever the elements hold.
struct PrimTransform {
    uint8_t isSet = 0;
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    friend bool operator==(const PrimTransform&, const PrimTransform&) = default;

    void Reset() { *this = PrimTransform{}; }

    // Each operation applies after the existing elements (also when isSet is
    // 0) and sets isSet.
    static void Rotate(PrimTransform& transform, float degrees);
    static void FlipHorizontally(PrimTransform& transform);
    static void FlipVertically(PrimTransform& transform);
    static void InverseTransformPoints(const PrimTransform& transform, FloatPoint* points,
                                       int count);
    // The image of a point; the identity when isSet is 0.
    FloatPoint Map(FloatPoint p) const;
};

} // namespace folvane
