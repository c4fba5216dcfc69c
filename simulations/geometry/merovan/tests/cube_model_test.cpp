// The cube's start view, its turns and the picking of points on its edges.

#include "simulations/geometry/merovan/model/cube_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace simulations::merovan {
namespace {

TEST(CubeModelTest, ResetPlacesTheCornersOfTheStartView) {
    CubeModel model;
    model.ResetCube();
    const double expected[8][3] = {
        {33.81, 92.35, 126.21},    {-126.19, 92.36, 33.83},  {-126.18, -92.39, 33.79},
        {33.82, -92.40, 126.17},   {126.18, 92.39, -33.79},  {-33.82, 92.40, -126.17},
        {-33.81, -92.35, -126.21}, {126.19, -92.36, -33.83},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(model.corners[i].x, expected[i][0], 0.005);
        EXPECT_NEAR(model.corners[i].y, expected[i][1], 0.005);
        EXPECT_NEAR(model.corners[i].z, expected[i][2], 0.005);
        EXPECT_NEAR(std::hypot(model.corners[i].x, model.corners[i].y, model.corners[i].z), 160,
                    1e-9);
    }
    // No edge runs along an axis in the start view.
    for (const auto& edge : kCubeEdges) {
        const CubeVertex& a = model.corners[edge[0]];
        const CubeVertex& b = model.corners[edge[1]];
        EXPECT_TRUE(a.x != b.x && a.y != b.y && a.z != b.z);
    }
}

TEST(CubeModelTest, TurnsAreUndoneByTheOppositeTurnsAndCarryThePoints) {
    CubeModel model;
    model.ResetCube();
    const CubeCorners start = model.corners;
    model.picked[0] = PointOnEdge(model.corners, 4, 0.25);
    model.pickedCount = 1;
    model.section.vertices[0] = PointOnEdge(model.corners, 9, 0.75);
    model.section.count = 1;
    // 80 steps of 5 degrees pass the wrap at 180 degrees in every corner.
    for (int i = 0; i < 80; ++i) {
        model.RotateHorizontal(1);
        model.RotateVertical(-1);
        const EdgePoint onEdge = PointOnEdge(model.corners, 4, 0.25);
        ASSERT_DOUBLE_EQ(model.picked[0].x, onEdge.x);
        ASSERT_DOUBLE_EQ(model.picked[0].z, onEdge.z);
        ASSERT_DOUBLE_EQ(model.section.vertices[0].y, PointOnEdge(model.corners, 9, 0.75).y);
    }
    for (int i = 0; i < 80; ++i) {
        model.RotateVertical(1);
        model.RotateHorizontal(-1);
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(model.corners[i].x, start[i].x, 1e-6);
        EXPECT_NEAR(model.corners[i].y, start[i].y, 1e-6);
        EXPECT_NEAR(model.corners[i].z, start[i].z, 1e-6);
    }
    // One step is 5 degrees about the vertical axis.
    const double before = std::atan2(model.corners[0].z, model.corners[0].x);
    model.RotateHorizontal(1);
    EXPECT_NEAR(std::atan2(model.corners[0].z, model.corners[0].x) - before,
                5 * std::numbers::pi / 180, 1e-6);
}

// The client point nearest to t along edge e in the display frame.
std::pair<int, int> ClientPoint(const CubeModel& model, int e, double t) {
    const EdgePoint p = PointOnEdge(model.displayCorners, e, t);
    return {static_cast<int>(std::lround(p.x)) + kDrawCentre,
            static_cast<int>(std::lround(p.y)) + kDrawCentre};
}

TEST(CubeModelTest, AClickOnAnEdgeRecordsItsPointAndOthersAreRefused) {
    CubeModel model;
    model.ResetCube();
    model.ComputeDisplayFrame();
    for (int e = 0; e < 12; ++e) {
        SCOPED_TRACE(e);
        const auto [x, y] = ClientPoint(model, e, 0.3);
        model.pickedCount = 0;
        ASSERT_EQ(model.PickEdgePoint(x, y), 1);
        EXPECT_EQ(model.picked[0].edge, e);
        EXPECT_NEAR(model.picked[0].t, 0.3, 0.02);
        // The point is stored in the model frame.
        const EdgePoint onModel = PointOnEdge(model.corners, e, model.picked[0].t);
        EXPECT_DOUBLE_EQ(model.picked[0].z, onModel.z);
    }
    model.pickedCount = 0;
    EXPECT_EQ(model.PickEdgePoint(22, 22), -1);   // a corner of the grid, far from the cube
    EXPECT_EQ(model.PickEdgePoint(225, 225), -1); // the middle of the picture

    // Two points on edge 4; a third there is refused, one on edge 9 is taken.
    for (double t : {0.2, 0.7}) {
        const auto [x, y] = ClientPoint(model, 4, t);
        ASSERT_EQ(model.PickEdgePoint(x, y), 1);
        ++model.pickedCount;
    }
    const auto [x4, y4] = ClientPoint(model, 4, 0.45);
    EXPECT_EQ(model.PickEdgePoint(x4, y4), -1);
    const auto [x9, y9] = ClientPoint(model, 9, 0.5);
    EXPECT_EQ(model.PickEdgePoint(x9, y9), 1);
    EXPECT_EQ(model.picked[2].edge, 9);
}

TEST(CubeModelTest, TheHiddenCornerIsTheFarthestFromTheViewer) {
    CubeModel model;
    model.ResetCube();
    model.ComputeDisplayFrame();
    const int hidden = model.HiddenCorner();
    for (int i = 0; i < 8; ++i) {
        EXPECT_LE(model.displayCorners[hidden].z, model.displayCorners[i].z);
    }
    // The display frame keeps the corners on the sphere.
    const CubeVertex& d = model.displayCorners[3];
    EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, CubeRadius2, 1e-6);
}

} // namespace
} // namespace simulations::merovan
