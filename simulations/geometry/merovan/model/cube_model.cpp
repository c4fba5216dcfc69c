/*
 * Keeps the cube's corners on a sphere and turns them by stepping one stored angle, then
 * recomputing the two coordinates and the other angle that depend on it. Picked points and section
 * vertices are recomputed from their edge and t after a turn. ComputeDisplayFrame derives the
 * tilted copy that PickEdgePoint and HiddenCorner read, so it must run after the latest turn and
 * before either of them.
 */
#include "simulations/geometry/merovan/model/cube_model.h"

#include "simulations/geometry/merovan/model/cube_section.h"

#include <cmath>

namespace simulations::merovan {

namespace {

// The angles come from pi taken as 3.1415927, as the turns always did.
constexpr double kPi = 3.1415927;
constexpr double kTwoPi = 6.2831854;
// kPi / 36, or 5 degrees. The horizontal fine step is a quarter of it, the vertical one that
// quarter divided by -100, and the tilt four times it.
constexpr double kStep = 0.08726646388888888;
constexpr double kFineHorizontalStep = 0.02181661597222222;
constexpr double kFineVerticalStep = -0.0002181661597222222;
constexpr double kDisplayTilt = 0.3490658555555555;

// One correction is enough, since angles arrive within half a turn and change by at most 20
// degrees: 178 + 5 = 183 becomes -177.
double Wrap(double angle) {
    if (angle < -kPi) {
        return angle + kTwoPi;
    }
    if (angle > kPi) {
        return angle - kTwoPi;
    }
    return angle;
}

double StepFor(int direction, double fine) {
    return direction == 1 ? kStep : direction == 0 ? fine : -kStep;
}

} // namespace

EdgePoint PointOnEdge(const CubeCorners& corners, int edge, double t) {
    const CubeVertex& a = corners[kCubeEdges[edge][0]];
    const CubeVertex& b = corners[kCubeEdges[edge][1]];
    EdgePoint p;
    p.x = a.x - (a.x - b.x) * t;
    p.y = a.y - (a.y - b.y) * t;
    p.z = a.z - (a.z - b.z) * t;
    p.t = t;
    p.edge = edge;
    return p;
}

void CubeModel::ComputeVertexAngles() {
    for (CubeVertex& v : corners) {
        v.alpha = std::atan2(v.y, v.z);
        v.beta = std::atan2(v.z, v.x);
    }
}

void CubeModel::ResetCube() {
    pickedCount = 0;
    section.count = 0;
    // 17066 / 2 = 8533 is the squared half-edge, and three times that is 25599, in line with
    // CubeRadius2. A basis that does not fit would distort the cube at the first turn, which takes
    // its radii from CubeRadius2.
    const double s = std::sqrt(sizeBasis / 2);
    const double signs[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    for (int i = 0; i < 8; ++i) {
        corners[i] = CubeVertex{s * signs[i][0], s * signs[i][1], s * signs[i][2], 0, 0};
    }
    ComputeVertexAngles();
    for (int i = 0; i < 3; ++i) {
        RotateHorizontal(1);
    }
    RotateVertical(0);
    for (int i = 0; i < 3; ++i) {
        RotateHorizontal(1);
    }
}

void CubeModel::RotateHorizontal(int direction) {
    const double step = StepFor(direction, kFineHorizontalStep);
    for (CubeVertex& v : corners) {
        v.beta = Wrap(v.beta + step);
        // y is fixed in this turn, so the corner moves on a circle of this radius.
        const double r = std::sqrt(CubeRadius2 - v.y * v.y);
        v.x = std::cos(v.beta) * r;
        v.z = std::sin(v.beta) * r;
        // Kept current because the next vertical turn starts from alpha.
        v.alpha = std::atan2(v.y, v.z);
    }
    UpdateEdgePoints();
}

void CubeModel::RotateVertical(int direction) {
    const double step = StepFor(direction, kFineVerticalStep);
    for (CubeVertex& v : corners) {
        v.alpha = Wrap(v.alpha + step);
        const double r = std::sqrt(CubeRadius2 - v.x * v.x);
        v.y = std::sin(v.alpha) * r;
        v.z = std::cos(v.alpha) * r;
        v.beta = std::atan2(v.z, v.x);
    }
    UpdateEdgePoints();
}

void CubeModel::UpdateEdgePoints() {
    for (int i = 0; i < pickedCount; ++i) {
        picked[i] = PointOnEdge(corners, picked[i].edge, picked[i].t);
    }
    for (int i = 0; i < section.count; ++i) {
        section.vertices[i] = PointOnEdge(corners, section.vertices[i].edge, section.vertices[i].t);
    }
}

void CubeModel::ComputeDisplayFrame() {
    for (int i = 0; i < 8; ++i) {
        const CubeVertex& v = corners[i];
        CubeVertex& d = displayCorners[i];
        // Worked from corners, which stay as they are, so the tilt does not add up over repeated
        // calls.
        d.alpha = Wrap(v.alpha + kDisplayTilt);
        d.x = v.x;
        const double r = std::sqrt(CubeRadius2 - v.x * v.x);
        d.y = std::sin(d.alpha) * r;
        d.z = std::cos(d.alpha) * r;
    }
    for (int i = 0; i < pickedCount; ++i) {
        displayPicked[i] = PointOnEdge(displayCorners, picked[i].edge, picked[i].t);
    }
    for (int i = 0; i < section.count; ++i) {
        displaySection[i] =
            PointOnEdge(displayCorners, section.vertices[i].edge, section.vertices[i].t);
    }
}

int CubeModel::HiddenCorner() const {
    int hidden = 0;
    for (int i = 1; i < 8; ++i) {
        if (displayCorners[i].z < displayCorners[hidden].z) {
            hidden = i;
        }
    }
    return hidden;
}

int CubeModel::PickEdgePoint(int x, int y) {
    const double px = x - kDrawCentre;
    const double py = y - kDrawCentre;
    double best = 10.0;
    int result = -1;
    int chosen = 0;
    double t = 0;
    for (int e = 0; e < 12; ++e) {
        const CubeVertex& a = displayCorners[kCubeEdges[e][0]];
        const CubeVertex& b = displayCorners[kCubeEdges[e][1]];
        const double length = std::hypot(a.x - b.x, a.y - b.y);
        const double dA = std::hypot(px - a.x, py - a.y);
        const double dB = std::hypot(px - b.x, py - b.y);
        // Zero on the edge and growing away from it. For an edge from (0, 0) to (100, 0), a click
        // at (50, 10) gives 2 x 50.99 - 100 = 1.98 and is accepted with t = 0.5; (50, 23) gives
        // 10.07 and is not.
        const double excess = dA + dB - length;
        if (excess < 10.0) {
            result = 1;
            if (excess < best) {
                best = excess;
                chosen = e;
                t = dA / (dA + dB);
            }
        }
    }
    // Three points on one edge lie on a line and fix no plane.
    if (pickedCount == 2 && picked[0].edge == chosen && picked[1].edge == chosen) {
        result = -1;
    }
    if (result == 1 && pickedCount < 3) {
        picked[pickedCount] = PointOnEdge(corners, chosen, t);
    }
    return result;
}

void CubeModel::ComputeSection() {
    // The qualifier picks the free function, which this member would otherwise hide.
    section = merovan::ComputeSection(corners, picked);
}

} // namespace simulations::merovan
