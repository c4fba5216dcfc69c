/*
 * Checks with worked numbers the arithmetic that turns, mirrors and hit-tests objects, and the
 * merging and parsing of attribute values. Transforms are changed in place and then carry points
 * between an object's coordinates, the page and the window, forwards and back. Each test builds
 * its own values, so the tests can run in any order.
 */
#include "folvane/document/objects/value_helpers.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(PrimTransformTest, QuarterTurnOfIdentityIsExact) {
    PrimTransform t;
    PrimTransform::Rotate(t, 90);
    // The comparison is exact, so a cosine of 90 degrees left as a tiny float remainder would fail
    // here.
    EXPECT_EQ(t, (PrimTransform{1, 0, 1, -1, 0, 0, 0}));
    // Turning back restores the identity matrix but leaves the leading flag at 1.
    PrimTransform::Rotate(t, -90);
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

    FloatPoint back[2] = {p, q};
    PrimTransform::InverseTransformPoints(t, back, 2);
    EXPECT_FLOAT_EQ(back[0].x, 1);
    EXPECT_FLOAT_EQ(back[1].y, 1);
}

TEST(PrimTransformTest, WindowPointsGoThroughMarginZoomAndInverse) {
    PrimTransform t;
    PrimTransform::Rotate(t, 90);
    FloatPoint result;
    // Window (20 + 2*(100+0), 20 + 2*(50+10)) at zoom 2 is page (100, 60):
    // 10 below the origin (100, 50), which the inverse turn puts 10 to the right.
    WindowToObjectPoint(t, {220, 140}, result, 100, 50, 2);
    EXPECT_FLOAT_EQ(result.x, 110);
    EXPECT_NEAR(result.y, 50, 1e-4);

    // The point is an offset from the centre: (10, 0) turns to (0, 10), lands on the page at (100,
    // 60) and doubles to (200, 120). No margin of 20 is added here, unlike in the window point
    // above.
    const FloatPoint local[1] = {{10, 0}};
    FloatPoint window[1];
    ObjectToWindowPoints(1, window, local, t, 100, 50, 2);
    EXPECT_NEAR(window[0].x, 200, 1e-4);
    EXPECT_FLOAT_EQ(window[0].y, 120);
}

TEST(HitPrimitivesTest, BoxesTrianglesSegmentsAndQuads) {
    const IntPoint box[3] = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_TRUE(PointInBox(box, {10, 5}));
    EXPECT_FALSE(PointInBox(box, {11, 5}));

    // The third argument is the tested point; (8, 8) lies beyond the slanted edge x + y = 10.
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
    // The first segment's ends are the outer arguments, the second's the inner two.
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentsIntersect(c.p0, c.q0, c.q1, c.p1), c.meet) << c.name;
    }

    const FloatPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The corner (2, 2) lies inside the diagonal from (10, 0) to (0, 10), which makes the outline
    // turn the other way there.
    const FloatPoint dart[4] = {{0, 0}, {10, 0}, {2, 2}, {0, 10}};
    EXPECT_TRUE(IsConvexQuad(square));
    EXPECT_FALSE(IsConvexQuad(dart));
}

TEST(AttributeMergeTest, DifferingValueMakesStateTwoAndKeepsTheFirst) {
    StatedText64 value;
    MergeTextValue64(u"A", value);
    MergeTextValue64(u"A", value);
    EXPECT_EQ(value.state, 1);
    MergeTextValue64(u"B", value);
    MergeTextValue64(u"A", value);
    EXPECT_EQ(value.state, 2);
    EXPECT_EQ(WideView(value.value), u"A");

    StatedText64 converted;
    SetWideText64("\x96\xb3\x91\xe8", converted); // "無題" in code page 932
    EXPECT_EQ(converted.state, 1);
    EXPECT_EQ(WideView(converted.value), u"無題");

    StatedText64 cut;
    SetTextValue64(std::u16string(100, u'x'), cut);
    EXPECT_EQ(WideView(cut.value).size(), 63u);
}

TEST(NumberParsingTest, HexSkipsOthersDecimalRefusesThem) {
    EXPECT_EQ(ParseHex("#FF00a0"), 0xFF00A0u);
    EXPECT_EQ(ParseHex(""), 0u);
    EXPECT_EQ(ParseDecimal("12"), 12);
    // One stray letter refuses the whole number with -1, while empty text gives 0.
    EXPECT_EQ(ParseDecimal("12a"), -1);
    EXPECT_EQ(ParseDecimal(""), 0);
}

} // namespace
} // namespace folvane
