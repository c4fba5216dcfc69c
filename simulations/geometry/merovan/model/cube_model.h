#pragma once
// The cube of the cube-cutting program: eight corners on a sphere of radius
// 160 that turn in 5-degree steps, up to three points picked on its edges and
// the section polygon through them. Points are kept as (edge, t) so that they
// follow every turn; their positions are always recomputed from the corners.
//
// Coordinates are pixels with the origin at the cube's centre, x to the right,
// y downward. The display frame is the model frame turned a further 20 degrees
// about x; its z points toward the viewer and a display point (x, y) is drawn
// at client point (225 + x, 225 + y).

#include <array>

namespace simulations::merovan {

struct CubeVertex {
    double x = 0, y = 0, z = 0;
    double alpha = 0; // about x: y = r sin(alpha), z = r cos(alpha), r = sqrt(R² - x²)
    double beta = 0;  // about y: x = r cos(beta), z = r sin(beta), r = sqrt(R² - y²)
};

struct EdgePoint {
    double x = 0, y = 0, z = 0;
    double t = 0; // 0 at the edge's first corner, 1 at its second
    int edge = 0;
};

using CubeCorners = std::array<CubeVertex, 8>;

inline constexpr double CubeRadius2 = 25600.0;
inline constexpr int kDrawCentre = 225;

// Each edge runs from its first to its second corner.
inline constexpr std::array<std::array<int, 2>, 12> kCubeEdges = {{
    {0, 1},
    {1, 2},
    {2, 3},
    {3, 0},
    {0, 4},
    {1, 5},
    {6, 7},
    {7, 4},
    {4, 5},
    {5, 6},
    {6, 2},
    {7, 3},
}};

// The corners of each face, in order around it.
inline constexpr std::array<std::array<int, 4>, 6> kFaceVertices = {{
    {0, 1, 2, 3},
    {0, 3, 7, 4},
    {1, 2, 6, 5},
    {2, 3, 7, 6},
    {0, 1, 5, 4},
    {4, 5, 6, 7},
}};

// The point at t on the edge, from the given corners: A − (A − B)·t.
EdgePoint PointOnEdge(const CubeCorners& corners, int edge, double t);

// The section polygon: its vertices as edge points and the order in which
// they go around it.
struct CubeSection {
    std::array<EdgePoint, 8> vertices{};
    int count = 0;
    std::array<int, 12> order{};
};

class CubeModel {
public:
    // Clears the points and the section and puts the cube in its start view:
    // turned 30 degrees about the vertical axis, tilted by -0.0125 degrees.
    void ResetCube();
    // direction 1: +5 degrees, 0: +1.25 degrees, any other: -5 degrees.
    void RotateHorizontal(int direction);
    // direction 1: +5 degrees, 0: the fine step (1.25 / -100 degrees), other: -5.
    void RotateVertical(int direction);
    void UpdateEdgePoints();
    void ComputeDisplayFrame();
    // A click at client (x, y): 1 when a point was recorded in the next free
    // slot (the caller then counts it), -1 otherwise. Needs the display frame.
    int PickEdgePoint(int x, int y);
    // The section through the three picked points (see cube_section.h).
    void ComputeSection();
    // The corner farthest from the viewer in the display frame (lower index
    // on a tie). Needs the display frame.
    int HiddenCorner() const;

    CubeCorners corners{};
    std::array<EdgePoint, 3> picked{};
    int pickedCount = 0;
    CubeSection section;
    // Twice the square of the start half-edge; the view stores it at its
    // first paint.
    double sizeBasis = 17066.0;

    CubeCorners displayCorners{};
    std::array<EdgePoint, 3> displayPicked{};
    std::array<EdgePoint, 8> displaySection{};

private:
    void ComputeVertexAngles();
};

} // namespace simulations::merovan
