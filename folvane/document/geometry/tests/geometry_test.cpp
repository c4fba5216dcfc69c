/*
 * Checks the transform operations and the hit-test primitives on small figures whose results can
 * be worked out by hand. The transform tests chain operations on one object, so their order
 * matters, while the hit tests use fixed shapes and a table of segment pairs.
 */
#include "folvane/document/geometry/hit_tests.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(PrimTransformTest, QuarterTurnOfIdentityIsExact) {
    PrimTransform t;
    PrimTransform::Rotate(t, 90);
    EXPECT_EQ(t, (PrimTransform{1, 0, 1, -1, 0, 0, 0}));
    PrimTransform::Rotate(t, -90);
    // Equality is exact and covers isSet, so the transform turned back has identity elements but
    // still counts as set.
    EXPECT_EQ(t, (PrimTransform{1, 1, 0, 0, 1, 0, 0}));
}

TEST(PrimTransformTest, OperationsApplyAfterTheExistingTransform) {
    // The turn comes first, then the mirror: (0, 1) turns to (-1, 0) and is
    // mirrored to (1, 0); mirroring first would give (-1, 0).
    PrimTransform t;
    PrimTransform::Rotate(t, 90);
    PrimTransform::FlipHorizontally(t);
    const FloatPoint p = t.Map({1, 0});
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 1);
    const FloatPoint q = t.Map({0, 1});
    EXPECT_FLOAT_EQ(q.x, 1);
    EXPECT_FLOAT_EQ(q.y, 0);

    // The combined elements are 0, 1, 1, 0 with determinant -1, so (0, 1) must go back to (1, 0)
    // and (1, 0) to (0, 1).
    FloatPoint back[2] = {p, q};
    PrimTransform::InverseTransformPoints(t, back, 2);
    EXPECT_FLOAT_EQ(back[0].x, 1);
    EXPECT_FLOAT_EQ(back[1].y, 1);
}

TEST(HitPrimitivesTest, BoxesTrianglesSegmentsAndQuads) {
    const IntPoint box[3] = {{0, 0}, {10, 0}, {10, 10}};
    // x = 10 lies on the right edge, which belongs to the box.
    EXPECT_TRUE(PointInBox(box, {10, 5}));
    EXPECT_FALSE(PointInBox(box, {11, 5}));

    // The tested point is the third argument, before the last corner.
    EXPECT_TRUE(PointInTriangle({0, 0}, {10, 0}, {3, 3}, {0, 10}));
    EXPECT_FALSE(PointInTriangle({0, 0}, {10, 0}, {8, 8}, {0, 10}));

    struct Case {
        const char* name;
        IntPoint p0, p1, q0, q1;
        bool meet;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"shared end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
        {"overlapping on one line", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        {"apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {"degenerate", {0, 0}, {10, 10}, {5, 5}, {5, 5}, false},
    };
    for (const Case& c : cases) {
        // The table lists each segment's ends together, but the function takes them as p0, q0, q1,
        // p1.
        EXPECT_EQ(SegmentsIntersect(c.p0, c.q0, c.q1, c.p1), c.meet) << c.name;
    }

    const FloatPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const FloatPoint dart[4] = {{0, 0}, {10, 0}, {2, 2}, {0, 10}};
    EXPECT_TRUE(IsConvexQuad(square));
    EXPECT_FALSE(IsConvexQuad(dart));
}

} // namespace
} // namespace folvane
