#pragma once
// The fixed outline tables of the balloon types and the triangles that
// cover each outline for the hit test. Points are in 1/128 of the
// balloon's box (0 the left or top edge, 128 the right or bottom edge).

#include <cstdint>

namespace folvane {

struct OutlineTablePoint {
    int16_t x = 0;
    int16_t y = 0;
};

// The outline of a type (0 to 4; the caller maps other values) and a
// direction (0 to 7): n points into out (room for 60), the index of the
// entry that is the tail's tip, and the centre entry.
int BalloonOutlineTable(int32_t type, int32_t direction, OutlineTablePoint* out, int& tipIndex,
                        OutlineTablePoint& centre);

// Three indexes into the outline; the index n names the centre entry.
struct OutlineTriangle {
    int16_t a, b, c;
};
inline constexpr int kMaxBalloonTriangles = 64;
// The triangles that cover the outline of a type and direction of n points.
int BalloonTriangles(int32_t type, int32_t direction, OutlineTriangle* out);

} // namespace folvane
