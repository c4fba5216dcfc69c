// The profile's editing, the circle tool's arcs, the revolution and the
// leaned projection.

#include "simulations/geometry/rotvak/model/revolved_solid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace simulations::rotvak {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

TEST(RevolvedSolidTest, PointsAreAppendedOnceAndFoundWithinThreePixels) {
    RevolvedSolid solid;
    solid.AddProfilePoint(245, 205, 0);
    solid.AddProfilePoint(245, 205, 1); // a release on the press point
    solid.AddProfilePoint(265, 245, 1);
    ASSERT_EQ(solid.count, 2);
    EXPECT_EQ(solid.profile[0].kind, 1);
    EXPECT_EQ(solid.profile[0].joined, 0);
    EXPECT_DOUBLE_EQ(solid.profile[0].x, 20);
    EXPECT_DOUBLE_EQ(solid.profile[0].y, -20);
    EXPECT_EQ(solid.profile[1].joined, 1);

    struct Case {
        int x, y, found;
    };
    const Case cases[] = {{245, 205, 0},  {247, 203, 0}, {248, 205, -1},
                          {242, 205, -1}, {263, 247, 1}, {300, 300, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(solid.FindProfilePoint(c.x, c.y), c.found) << c.x << "," << c.y;
    }
    solid.movingPoint = 1;
    solid.MoveProfilePoint(200, 300);
    EXPECT_DOUBLE_EQ(solid.profile[1].x, -25);
    EXPECT_DOUBLE_EQ(solid.profile[1].y, 75);

    // The store never overflows.
    for (int i = 0; i < 150; ++i) {
        solid.AddProfilePoint(100 + i, 100, 1);
    }
    EXPECT_EQ(solid.count, kMaxProfilePoints);
    solid.ClearProfile();
    EXPECT_EQ(solid.count, 0);
    EXPECT_EQ(solid.profile[5].kind, 0);
}

TEST(RevolvedSolidTest, ArcsRunTowardDecreasingAnglesEveryTenDegrees) {
    struct Case {
        const char* name;
        ClientPoint end;
        int points;       // appended by the arc
        double lastAngle; // of the last point about the centre, degrees
    };
    // Centre (225, 225), start (265, 225): radius 40 at angle 0.
    const Case cases[] = {
        // Within 4 pixels of the start: the whole circle, back at the start.
        {"closed", {267, 222}, 1 + 37 + 1, 0},
        // Straight up on the screen is -90 degrees: a quarter counter-clockwise.
        {"quarter", {225, 185}, 1 + 9 + 1, -90},
        // A little clockwise of the start: almost the full turn.
        {"nearly full", {265, 231}, 1 + 36 + 1, 8.53 - 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevolvedSolid solid;
        EXPECT_FALSE(solid.AddArcClick(225, 225));
        EXPECT_FALSE(solid.AddArcClick(265, 225));
        EXPECT_DOUBLE_EQ(solid.arcRadius, 40);
        EXPECT_FALSE(solid.AddArcClick(c.end.x, c.end.y));
        EXPECT_EQ(solid.arcClicks, 0);
        EXPECT_EQ(solid.count, c.points);
        EXPECT_EQ(solid.profile[0].joined, 0);
        EXPECT_DOUBLE_EQ(solid.profile[0].x, 40);
        for (int i = 1; i < solid.count; ++i) {
            EXPECT_EQ(solid.profile[i].joined, 1);
            EXPECT_NEAR(std::hypot(solid.profile[i].x, solid.profile[i].y), 40, 1e-9);
        }
        // Steps of 10 degrees, counter-clockwise on the screen.
        for (int i = 2; i + 1 < solid.count; ++i) {
            const double step =
                std::remainder(std::atan2(solid.profile[i].y, solid.profile[i].x) -
                                   std::atan2(solid.profile[i - 1].y, solid.profile[i - 1].x),
                               2 * std::numbers::pi);
            EXPECT_NEAR(step, -10 * kDegree, 1e-6) << i;
        }
        const ProfilePoint& last = solid.profile[solid.count - 1];
        EXPECT_NEAR(std::remainder(std::atan2(last.y, last.x) - c.lastAngle * kDegree,
                                   2 * std::numbers::pi),
                    0, 0.01);
    }
}

TEST(RevolvedSolidTest, AnArcStopsAtTheLimitAndAsksForTheMessageOnce) {
    RevolvedSolid solid;
    for (int i = 0; i < 99; ++i) {
        solid.AddProfilePoint(100 + i, 100, 1);
    }
    solid.AddArcClick(225, 225);
    solid.AddArcClick(265, 225);
    EXPECT_TRUE(solid.AddArcClick(225, 185));
    EXPECT_EQ(solid.count, 100);
    EXPECT_DOUBLE_EQ(solid.profile[99].x, 40); // only the start
    EXPECT_EQ(solid.profile[99].joined, 0);
    // Full: nothing more is added, and the message is due again.
    solid.AddArcClick(225, 225);
    solid.AddArcClick(265, 225);
    EXPECT_TRUE(solid.AddArcClick(225, 185));
    EXPECT_EQ(solid.count, 100);
}

TEST(RevolvedSolidTest, RevolvingAndLeaningTheMesh) {
    RevolvedSolid solid;
    solid.AddProfilePoint(265, 195, 0); // (40, -30)
    solid.AddProfilePoint(225, 245, 1); // (0, 20), on the vertical axis
    solid.RevolveProfile();
    for (int j = 0; j < kRevolutionSteps; ++j) {
        const MeshVertex& v = solid.mesh[j][0];
        EXPECT_NEAR(std::hypot(v.x, v.z), 40, 1e-9);
        EXPECT_DOUBLE_EQ(v.y, -30);
        EXPECT_NEAR(
            std::remainder(std::atan2(v.z, v.x) - (j + 1) * 6 * kDegree, 2 * std::numbers::pi), 0,
            1e-6);
        // A point on the axis stays one point.
        EXPECT_NEAR(solid.mesh[j][1].x, 0, 1e-12);
        EXPECT_NEAR(solid.mesh[j][1].z, 0, 1e-12);
    }
    // Side view at 9 units: the profile's heights; at 10 the circles lean.
    solid.TiltSolid(9);
    EXPECT_NEAR(solid.projected[14][0].y, -30, 1e-6);
    solid.TiltSolid(1);
    for (int j = 0; j < kRevolutionSteps; ++j) {
        const MeshVertex& v = solid.mesh[j][0];
        EXPECT_NEAR(solid.projected[j][0].y,
                    v.y * std::sin(100 * kDegree) + v.z * std::cos(100 * kDegree), 1e-4);
        EXPECT_DOUBLE_EQ(solid.projected[j][0].x, v.x);
    }
    // About the horizontal axis the turn count leans the solid.
    solid.axis = kHorizontalAxis;
    solid.TurnSolid(kStartLean);
    const MeshVertex& h = solid.mesh[29][0];
    EXPECT_DOUBLE_EQ(h.x, 40);
    EXPECT_NEAR(std::hypot(h.y, h.z), 30, 1e-9);
    EXPECT_NEAR(solid.projected[29][0].x,
                h.x * std::sin(100 * kDegree) + h.z * std::cos(100 * kDegree), 1e-4);
    EXPECT_DOUBLE_EQ(solid.projected[29][0].y, h.y);
}

} // namespace
} // namespace simulations::rotvak
