/*
 * Builds and applies affine transforms. Rotation and the two flips each reduce to a 2×2 matrix,
 * which append multiplies in after the existing elements while marking the transform as set. Map
 * carries a point forward, and InverseTransformPoints carries an array of points back in place.
 */
#include "folvane/document/geometry/geometry.h"

#include <cmath>

namespace folvane {

namespace {

// Appends (a × b in row-vector order) the way the platform's matrix does with
// its "append" order: the existing transform first, then the new one.
void append(PrimTransform& t, double r11, double r12, double r21, double r22) {
    // All six results are worked out before any is stored, since each old element feeds two of
    // them. The translation is multiplied too, so the new operation turns or mirrors about the
    // origin, not about the place the transform has moved to.
    const double m11 = t.m11 * r11 + t.m12 * r21;
    const double m12 = t.m11 * r12 + t.m12 * r22;
    const double m21 = t.m21 * r11 + t.m22 * r21;
    const double m22 = t.m21 * r12 + t.m22 * r22;
    const double dx = t.dx * r11 + t.dy * r21;
    const double dy = t.dx * r12 + t.dy * r22;
    t.m11 = static_cast<float>(m11);
    t.m12 = static_cast<float>(m12);
    t.m21 = static_cast<float>(m21);
    t.m22 = static_cast<float>(m22);
    t.dx = static_cast<float>(dx);
    t.dy = static_cast<float>(dy);
    t.isSet = 1;
}

} // namespace

void PrimTransform::Rotate(PrimTransform& transform, float degrees) {
    double c = 0;
    double s = 0;
    const double turns = degrees / 90.0;
    if (turns == std::floor(turns)) {
        // Quarter turns are exact, so a rotated object turns back exactly.
        static constexpr int kCos[4] = {1, 0, -1, 0};
        static constexpr int kSin[4] = {0, 1, 0, -1};
        // The double fmod brings negative turns into 0..3: -90 degrees gives turns -1, then q = 3,
        // so c = 0 and s = -1.
        const int q = static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
        c = kCos[q];
        s = kSin[q];
    } else {
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    append(transform, c, s, -s, c);
}

void PrimTransform::FlipHorizontally(PrimTransform& transform) {
    append(transform, -1, 0, 0, 1);
}

void PrimTransform::FlipVertically(PrimTransform& transform) {
    append(transform, 1, 0, 0, -1);
}

FloatPoint PrimTransform::Map(FloatPoint p) const {
    if (!isSet) {
        return p;
    }
    return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
}

void PrimTransform::InverseTransformPoints(const PrimTransform& transform, FloatPoint* points,
                                           int count) {
    if (transform.isSet != 1) {
        return;
    }
    // Rotations leave the determinant's sign alone and each flip reverses it, so a negative value
    // is normal here.
    const double det = static_cast<double>(transform.m11) * transform.m22 -
                       static_cast<double>(transform.m12) * transform.m21;
    if (det == 0) {
        return; // a singular transform has no inverse; the points stay
    }
    for (int i = 0; i < count; ++i) {
        const double x = points[i].x - transform.dx;
        const double y = points[i].y - transform.dy;
        // Solves Map's two equations once the translation is off. Both lines read the copies x and
        // y, so overwriting points[i].x does not disturb the second.
        points[i].x = static_cast<float>((x * transform.m22 - y * transform.m21) / det);
        points[i].y = static_cast<float>((y * transform.m11 - x * transform.m12) / det);
    }
}

} // namespace folvane
