#pragma once
// The plane through three points picked on the cube's edges and the polygon
// in which it cuts the cube. Three planes fixed by the cube's own edges are
// recognised first and give four corners directly: the three points lie on
// the edges of one face (that face), two share an edge and the third lies on
// the diagonally opposite edge (the diagonal rectangle), or two share an edge
// and the third lies elsewhere (the rectangle with that edge as one side).
// Every other plane is met with the twelve edges.

#include "simulations/geometry/merovan/model/cube_model.h"

namespace simulations::merovan {

// The four edges of each face, in order around it.
inline constexpr std::array<std::array<int, 4>, 6> kFaceEdges = {{
    {0, 1, 2, 3},
    {3, 4, 7, 11},
    {1, 5, 9, 10},
    {2, 10, 6, 11},
    {0, 4, 8, 5},
    {6, 7, 8, 9},
}};

// The six other edges of the two faces that hold an edge.
inline constexpr std::array<std::array<int, 6>, 12> kEdgeNeighbours = {{
    {1, 2, 3, 4, 5, 8},
    {0, 2, 3, 5, 9, 10},
    {0, 1, 3, 6, 10, 11},
    {0, 1, 2, 4, 7, 11},
    {0, 3, 5, 7, 8, 11},
    {0, 1, 4, 8, 9, 10},
    {2, 7, 8, 9, 10, 11},
    {3, 4, 6, 8, 9, 11},
    {0, 4, 5, 6, 7, 9},
    {1, 5, 6, 7, 8, 10},
    {1, 2, 5, 6, 9, 11},
    {2, 3, 4, 6, 7, 10},
}};

// The parallel edge diagonally across the cube.
constexpr int kOppositeEdge(int edge) {
    return (edge + 6) % 12;
}

// For each face holding an edge's opposite edge: that face's two edges that
// meet the opposite edge, and +1 when they run the same way, -1 otherwise.
struct EdgePartnerRow {
    int first, second, sign;
};
inline constexpr std::array<std::array<EdgePartnerRow, 2>, 12> kEdgePartners = {{
    {{{9, 7, -1}, {10, 11, +1}}},
    {{{6, 8, -1}, {11, 4, -1}}},
    {{{4, 5, +1}, {7, 9, -1}}},
    {{{8, 6, -1}, {5, 10, -1}}},
    {{{9, 1, +1}, {6, 2, +1}}},
    {{{7, 3, +1}, {6, 2, +1}}},
    {{{3, 1, -1}, {4, 5, +1}}},
    {{{0, 2, -1}, {5, 10, -1}}},
    {{{1, 3, -1}, {10, 11, +1}}},
    {{{2, 0, -1}, {11, 4, -1}}},
    {{{0, 8, +1}, {3, 7, +1}}},
    {{{0, 8, +1}, {1, 9, +1}}},
}};

// The section through the three points (positions from the corners, edge and
// t as picked). An empty section (count 0) when the points fix no plane.
CubeSection ComputeSection(const CubeCorners& corners, const std::array<EdgePoint, 3>& picked);

// The special cases. a and b are the indices of the two points on one edge,
// c the index of the third.
CubeSection SectionFromFace(const CubeCorners& corners, int face);
CubeSection SectionThroughEdge(const CubeCorners& corners, const std::array<EdgePoint, 3>& picked,
                               int a, int b, int c);
CubeSection SectionThroughOppositeEdges(const CubeCorners& corners,
                                        const std::array<EdgePoint, 3>& picked, int a, int c);

} // namespace simulations::merovan
