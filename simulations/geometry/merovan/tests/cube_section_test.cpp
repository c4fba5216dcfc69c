// The section of the cube by the plane through three edge points: the planes
// fixed by the cube's edges, and random planes checked against an exact
// computation in rational numbers.

#include "simulations/geometry/merovan/model/cube_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace simulations::merovan {
namespace {

// The cube with corners at ±1, axis-aligned: every face is parallel to an
// axis, so many planes through its edge points are parallel to one too.
CubeCorners UnitCube() {
    const double signs[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    CubeCorners corners{};
    for (int i = 0; i < 8; ++i) {
        corners[i] = CubeVertex{signs[i][0], signs[i][1], signs[i][2], 0, 0};
    }
    return corners;
}

std::array<EdgePoint, 3> Picks(const CubeCorners& corners,
                               std::array<std::pair<int, double>, 3> p) {
    return {PointOnEdge(corners, p[0].first, p[0].second),
            PointOnEdge(corners, p[1].first, p[1].second),
            PointOnEdge(corners, p[2].first, p[2].second)};
}

struct Rational {
    std::int64_t n = 0, d = 1;
    Rational(std::int64_t num = 0, std::int64_t den = 1) : n(num), d(den) {
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const std::int64_t g = std::gcd(n, d);
        if (g > 1) {
            n /= g;
            d /= g;
        }
    }
    friend Rational operator+(Rational a, Rational b) { return {a.n * b.d + b.n * a.d, a.d * b.d}; }
    friend Rational operator-(Rational a, Rational b) { return {a.n * b.d - b.n * a.d, a.d * b.d}; }
    friend Rational operator*(Rational a, Rational b) { return {a.n * b.n, a.d * b.d}; }
    friend Rational operator/(Rational a, Rational b) { return {a.n * b.d, a.d * b.n}; }
    friend bool operator==(Rational a, Rational b) { return a.n == b.n && a.d == b.d; }
    int sign() const { return (n > 0) - (n < 0); }
    double value() const { return static_cast<double>(n) / static_cast<double>(d); }
};

struct RVec {
    Rational x, y, z;
    bool operator==(const RVec&) const = default;
};
RVec operator-(RVec a, RVec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Rational Dot(RVec a, RVec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
RVec Cross(RVec a, RVec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

const int kUnitSigns[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                              {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};

RVec ExactOnEdge(int edge, Rational t) {
    const int* a = kUnitSigns[kCubeEdges[edge][0]];
    const int* b = kUnitSigns[kCubeEdges[edge][1]];
    return {Rational(a[0]) - (Rational(a[0]) - Rational(b[0])) * t,
            Rational(a[1]) - (Rational(a[1]) - Rational(b[1])) * t,
            Rational(a[2]) - (Rational(a[2]) - Rational(b[2])) * t};
}

// The distinct points where the plane through the three points meets the
// unit cube's edges, in exact arithmetic; empty when they fix no plane.
std::vector<RVec> ExactSection(const std::array<RVec, 3>& p) {
    const RVec normal = Cross(p[1] - p[0], p[2] - p[0]);
    std::vector<RVec> points;
    if (normal == RVec{}) {
        return points;
    }
    const Rational d = Dot(normal, p[0]);
    for (int q = 0; q < 12; ++q) {
        const Rational da = Dot(normal, ExactOnEdge(q, 0)) - d;
        const Rational db = Dot(normal, ExactOnEdge(q, 1)) - d;
        if ((da.sign() == 0 && db.sign() == 0) || da.sign() * db.sign() > 0) {
            continue;
        }
        const RVec x = ExactOnEdge(q, da / (da - db));
        if (std::find(points.begin(), points.end(), x) == points.end()) {
            points.push_back(x);
        }
    }
    return points;
}

bool HasFaceEdge(const std::array<int, 4>& face, int edge) {
    return std::find(face.begin(), face.end(), edge) != face.end();
}

// Whether two points of the cube's surface lie on one face.
bool ShareFace(const RVec& a, const RVec& b) {
    const Rational ca[3] = {a.x, a.y, a.z}, cb[3] = {b.x, b.y, b.z};
    for (int axis = 0; axis < 3; ++axis) {
        for (int s : {-1, 1}) {
            if (ca[axis] == Rational(s) && cb[axis] == Rational(s)) {
                return true;
            }
        }
    }
    return false;
}

TEST(CubeSectionTest, PlanesFixedByTheCubesEdgesGiveFourCorners) {
    const CubeCorners c = UnitCube();
    struct Case {
        const char* name;
        std::array<std::pair<int, double>, 3> picks;
        std::array<std::array<double, 3>, 4> corners;
    };
    const Case cases[] = {
        // Face 1 holds edges 3, 4, 7 and 11.
        {"one face",
         {{{3, 0.5}, {7, 0.2}, {11, 0.9}}},
         {{{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}}},
        {"one face, two on an edge",
         {{{4, 0.1}, {4, 0.8}, {7, 0.5}}},
         {{{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}}},
        // Edge 0 (corner 0 to 1) and its opposite edge 6 (corner 6 to 7).
        {"opposite edges",
         {{{0, 0.3}, {0, 0.6}, {6, 0.5}}},
         {{{1, 1, 1}, {-1, 1, 1}, {-1, -1, -1}, {1, -1, -1}}}},
        {"opposite edges, pair last",
         {{{6, 0.5}, {0, 0.3}, {0, 0.6}}},
         {{{1, 1, 1}, {-1, 1, 1}, {-1, -1, -1}, {1, -1, -1}}}},
        // Edge 0 and a point on edge 9 (corner 5 to 6): partner on edge 7
        // (corner 7 to 4), which runs the other way.
        {"edge and a far edge",
         {{{0, 0.2}, {9, 0.25}, {0, 0.9}}},
         {{{1, 1, 1}, {-1, 1, 1}, {-1, 0.5, -1}, {1, 0.5, -1}}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const CubeSection s = ComputeSection(c, Picks(c, test.picks));
        ASSERT_EQ(s.count, 4);
        for (int k = 0; k < 4; ++k) {
            const EdgePoint& v = s.vertices[s.order[k]];
            EXPECT_DOUBLE_EQ(v.x, test.corners[k][0]) << k;
            EXPECT_DOUBLE_EQ(v.y, test.corners[k][1]) << k;
            EXPECT_DOUBLE_EQ(v.z, test.corners[k][2]) << k;
        }
    }
}

// Compares a computed section with the exact one: the same number of
// vertices, each on an exact vertex and on its own edge, and every two
// consecutive ones on a common face.
void ExpectExactSection(const CubeSection& s, const std::vector<RVec>& exact) {
    ASSERT_EQ(s.count, exact.size() >= 3 ? static_cast<int>(exact.size()) : 0);
    std::vector<int> match(s.count, -1);
    for (int i = 0; i < s.count; ++i) {
        const EdgePoint& v = s.vertices[i];
        for (std::size_t k = 0; k < exact.size(); ++k) {
            if (std::abs(v.x - exact[k].x.value()) < 1e-9 &&
                std::abs(v.y - exact[k].y.value()) < 1e-9 &&
                std::abs(v.z - exact[k].z.value()) < 1e-9) {
                match[i] = static_cast<int>(k);
            }
        }
        ASSERT_GE(match[i], 0) << "vertex " << i << " is off the exact section";
        const EdgePoint again = PointOnEdge(UnitCube(), v.edge, v.t);
        EXPECT_NEAR(again.x, v.x, 1e-12);
        EXPECT_NEAR(again.y, v.y, 1e-12);
        EXPECT_NEAR(again.z, v.z, 1e-12);
    }
    std::vector<int> seen(s.count, 0);
    for (int q = 0; q < s.count; ++q) {
        ++seen[s.order[q]];
        EXPECT_TRUE(ShareFace(exact[match[s.order[q]]], exact[match[s.order[(q + 1) % s.count]]]))
            << "vertices " << q << " and " << q + 1 << " of the order";
    }
    EXPECT_EQ(seen, std::vector<int>(s.count, 1));
}

TEST(CubeSectionTest, RandomPlanesMatchTheExactSection) {
    const CubeCorners c = UnitCube();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> edge(0, 11), step(0, 8);
    int general = 0, parallelToZ = 0;
    std::array<int, 7> byCount{};
    for (int n = 0; n < 4000; ++n) {
        std::array<std::pair<int, double>, 3> picks;
        std::array<RVec, 3> exactPicks;
        for (int i = 0; i < 3; ++i) {
            const int e = edge(random), k = step(random);
            picks[i] = {e, k / 8.0};
            exactPicks[i] = ExactOnEdge(e, Rational(k, 8));
        }
        const bool shared = picks[0].first == picks[1].first || picks[1].first == picks[2].first ||
                            picks[0].first == picks[2].first;
        bool oneFace = false;
        for (const auto& f : kFaceEdges) {
            oneFace = oneFace || (HasFaceEdge(f, picks[0].first) &&
                                  HasFaceEdge(f, picks[1].first) && HasFaceEdge(f, picks[2].first));
        }
        if (shared || oneFace) {
            continue;
        }
        SCOPED_TRACE(::testing::Message()
                     << picks[0].first << "@" << picks[0].second << " " << picks[1].first << "@"
                     << picks[1].second << " " << picks[2].first << "@" << picks[2].second);
        const std::vector<RVec> exact = ExactSection(exactPicks);
        const CubeSection s = ComputeSection(c, Picks(c, picks));
        ExpectExactSection(s, exact);
        ++general;
        byCount[std::min<std::size_t>(exact.size(), 6)] += 1;
        const RVec normal = Cross(exactPicks[1] - exactPicks[0], exactPicks[2] - exactPicks[0]);
        parallelToZ += normal.z.sign() == 0 && !(normal == RVec{}) ? 1 : 0;
    }
    // The draw covers triangles to hexagons and planes parallel to z.
    EXPECT_GT(general, 1000);
    EXPECT_GT(parallelToZ, 10);
    for (int count = 3; count <= 6; ++count) {
        EXPECT_GT(byCount[count], 0) << count;
    }
}

TEST(CubeSectionTest, PlanesThroughCornersKeepOneVertexPerCorner) {
    const CubeCorners c = UnitCube();
    struct Case {
        const char* name;
        std::array<std::pair<int, double>, 3> picks;
        int count;
    };
    const Case cases[] = {
        // Corners 1, 3 and 4: each meets three edges of the plane.
        {"three corners", {{{0, 1.0}, {2, 1.0}, {7, 1.0}}}, 3},
        // Corners 0 and 6 and the middle of edge 1: a rhombus through two
        // opposite corners.
        {"two opposite corners", {{{4, 0.0}, {9, 1.0}, {1, 0.5}}}, 4},
        // The plane x = 0, parallel to y and z.
        {"middle plane", {{{0, 0.5}, {6, 0.5}, {8, 0.5}}}, 4},
        // Two points at one corner fix no plane.
        {"coinciding points", {{{0, 1.0}, {1, 0.0}, {9, 0.5}}}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto picks = Picks(c, test.picks);
        const CubeSection s = ComputeSection(c, picks);
        EXPECT_EQ(s.count, test.count);
        std::array<RVec, 3> exact;
        for (int i = 0; i < 3; ++i) {
            exact[i] =
                ExactOnEdge(test.picks[i].first,
                            Rational(static_cast<std::int64_t>(test.picks[i].second * 2), 2));
        }
        ExpectExactSection(s, ExactSection(exact));
    }
}

TEST(CubeSectionTest, SectionsOfTheTurnedCubeLieOnThePlaneAndTheSurface) {
    CubeModel model;
    model.ResetCube();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> edge(0, 11), turn(0, 3);
    std::uniform_real_distribution<double> t(0.0, 1.0);
    for (int n = 0; n < 500; ++n) {
        for (int k = turn(random); k > 0; --k) {
            model.RotateHorizontal(turn(random) == 0 ? -1 : 1);
            model.RotateVertical(turn(random) == 0 ? -1 : 1);
        }
        for (int i = 0; i < 3; ++i) {
            model.picked[i] = PointOnEdge(model.corners, edge(random), t(random));
        }
        model.pickedCount = 3;
        model.ComputeSection();
        const CubeSection& s = model.section;
        // The plane through the picks, as a normal and offset.
        const auto at = [](const EdgePoint& p) { return std::array<double, 3>{p.x, p.y, p.z}; };
        const auto a = at(model.picked[0]), b = at(model.picked[1]), c = at(model.picked[2]);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                  u[0] * v[1] - u[1] * v[0]};
        const double length = std::hypot(normal[0], normal[1], normal[2]);
        if (length < 1.0) {
            continue; // nearly collinear picks
        }
        ASSERT_GE(s.count, 3);
        ASSERT_LE(s.count, 6);
        for (int i = 0; i < s.count; ++i) {
            const auto p = at(s.vertices[i]);
            ASSERT_GE(s.vertices[i].t, 0.0);
            ASSERT_LE(s.vertices[i].t, 1.0);
            const double off = (normal[0] * (p[0] - a[0]) + normal[1] * (p[1] - a[1]) +
                                normal[2] * (p[2] - a[2])) /
                               length;
            // The start view's corners are not quite a cube (the first turn
            // moves them from radius sqrt(25599) onto radius 160).
            EXPECT_NEAR(off, 0.0, 1e-3);
        }
        // Convex and in order: every turn goes the same way about the normal.
        int positive = 0, negative = 0;
        for (int q = 0; q < s.count; ++q) {
            const auto p0 = at(s.vertices[s.order[q]]);
            const auto p1 = at(s.vertices[s.order[(q + 1) % s.count]]);
            const auto p2 = at(s.vertices[s.order[(q + 2) % s.count]]);
            const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const double e2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
            const double turnZ[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
            const double side = turnZ[0] * normal[0] + turnZ[1] * normal[1] + turnZ[2] * normal[2];
            positive += side > 1e-6 ? 1 : 0;
            negative += side < -1e-6 ? 1 : 0;
        }
        EXPECT_TRUE(positive == 0 || negative == 0) << n;
    }
}

} // namespace
} // namespace simulations::merovan
