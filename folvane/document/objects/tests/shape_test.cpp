// Shapes: the types and their defaults, the centre that follows the
// points, hit tests, rectangle tests, point drags, drawing, the record and
// the selection's attributes.

#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/page/page_data.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/kind_test_support.h"
#include "folvane/document/testing/plain_colours.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

using plain_colours::kBlack;
using plain_colours::kWhite;
const QRgb kFill = qRgb(0x82, 0xDF, 0xF7); // 0xF7DF82

PRIM_SHAPE shapeOf(int32_t type, int32_t w = 200, int32_t h = 100) {
    PRIM_SHAPE s;
    s.Create({360, 270, w, h}, type);
    return s;
}

// The points a shape uses, placed on the page.
std::vector<FloatPoint> placed(const PRIM_SHAPE& s, int count) {
    std::vector<FloatPoint> points;
    for (int i = 0; i < count; ++i) {
        const IntPoint p = s.points[static_cast<std::size_t>(i)];
        points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    PlacePoints(s.prim, s.transform, 1.0f, points.data(), count);
    return points;
}

TEST(ShapeTest, TypesAndTheirDefaults) {
    const struct {
        int32_t type;
        int32_t param1, param2;
        uint32_t fill;
    } cases[] = {
        {SHAPE_BOX, 0, 0, 0xF7DF82},
        {SHAPE_LINE, 0, 0, 0},
        {SHAPE_ARROW, 12, 6, 0},
        {SHAPE_DOUBLE_ARROW, 12, 6, 0},
        {SHAPE_RECTANGLE, 0, 0, 0xF7DF82},
        {SHAPE_ELLIPSE, 0, 0, 0xF7DF82},
        {SHAPE_ROUND_RECTANGLE, 12, 12, 0xF7DF82},
        {SHAPE_TRIANGLE, 0, 0, 0xF7DF82},
        {SHAPE_QUADRILATERAL, 0, 0, 0xF7DF82},
        {SHAPE_BIG_ARROW, 50, 50, 0xF7DF82},
        {SHAPE_BIG_DOUBLE_ARROW, 33, 50, 0xF7DF82},
        {SHAPE_ISOSCELES, 0, 0, 0xF7DF82},
        {SHAPE_RIGHT_TRIANGLE, 0, 0, 0xF7DF82},
    };
    for (const auto& c : cases) {
        const PRIM_SHAPE s = shapeOf(c.type);
        EXPECT_EQ(s.shapeType, c.type);
        EXPECT_EQ(s.param1, c.param1) << c.type;
        EXPECT_EQ(s.param2, c.param2) << c.type;
        EXPECT_EQ(s.fillColour, c.fill) << c.type;
        EXPECT_EQ(s.lineColour, 0u);
        EXPECT_EQ(s.lineOn + s.fillOn, 2);
        EXPECT_EQ(s.lineWidth, 1);
        EXPECT_EQ(s.transform.isSet, c.type == SHAPE_TRIANGLE ? 1 : 0) << c.type;
    }
    // A line of width 200 runs through its centre.
    const PRIM_SHAPE line = shapeOf(SHAPE_LINE);
    EXPECT_EQ(line.points[0], (IntPoint{-100, 0}));
    EXPECT_EQ(line.points[2], (IntPoint{100, 0}));
    EXPECT_EQ((IntPoint{line.prim.cx, line.prim.cy}), (IntPoint{360, 270}));
    // The free quadrilateral leans right.
    const PRIM_SHAPE quad = shapeOf(SHAPE_QUADRILATERAL);
    EXPECT_EQ(quad.points,
              (std::array<IntPoint, 4>{IntPoint{-80, -50}, {120, -50}, {80, 50}, {-120, 50}}));
    // The triangle is turned by 90 degrees and its centre moved to the mean of
    // its corners, which stay where the box put them.
    const PRIM_SHAPE triangle = shapeOf(SHAPE_TRIANGLE);
    EXPECT_EQ((IntPoint{triangle.prim.cx, triangle.prim.cy}), (IntPoint{377, 303}));
    const std::vector<FloatPoint> corners = placed(triangle, 3);
    const FloatPoint expected[3] = {{410, 170}, {410, 370}, {310, 370}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(corners[static_cast<std::size_t>(i)].x, expected[i].x, 1) << i;
        EXPECT_NEAR(corners[static_cast<std::size_t>(i)].y, expected[i].y, 1) << i;
    }
}

TEST(ShapeTest, DraggedPointsMoveTheCentreToTheirMiddle) {
    PRIM_SHAPE line = shapeOf(SHAPE_LINE);
    const IntPoint dragged[4] = {{-100, 40}, {}, {100, 0}, {}};
    line.ApplyTracker({360, 270, 200, 100}, dragged, HIT_POINT0);
    EXPECT_EQ(line.points[0], (IntPoint{-100, 40}));
    line.RecalcCentre();
    EXPECT_EQ((IntPoint{line.prim.cx, line.prim.cy}), (IntPoint{360, 290}));
    EXPECT_EQ(line.points[0], (IntPoint{-100, 20}));
    EXPECT_EQ(line.points[2], (IntPoint{100, -20}));

    // A free quadrilateral keeps its points when a corner is dragged across
    // the opposite side; a corner moved outward is taken.
    PRIM_SHAPE quad = shapeOf(SHAPE_QUADRILATERAL);
    const auto before = quad.points;
    const IntPoint across[4] = {{0, 80}, {}, {}, {}};
    quad.ApplyTracker({360, 270, 200, 100}, across, HIT_POINT0);
    EXPECT_EQ(quad.points, before);
    const IntPoint outward[4] = {{-90, -60}, {}, {}, {}};
    quad.ApplyTracker({360, 270, 200, 100}, outward, HIT_POINT0);
    EXPECT_EQ(quad.points[0], (IntPoint{-90, -60}));

    // Locks refuse every drag; a move takes only the centre.
    PRIM_SHAPE locked = shapeOf(SHAPE_LINE);
    locked.prim.lock = LOCK_MOVE;
    locked.ApplyTracker({10, 10, 5, 5}, dragged, HIT_BODY);
    EXPECT_EQ((IntRect{locked.prim.cx, locked.prim.cy, locked.prim.width, locked.prim.height}),
              (IntRect{360, 270, 200, 100}));
    locked.prim.lock = LOCK_NONE;
    locked.ApplyTracker({10, 20, 5, 5}, dragged, HIT_BODY);
    EXPECT_EQ((IntRect{locked.prim.cx, locked.prim.cy, locked.prim.width, locked.prim.height}),
              (IntRect{10, 20, 200, 100}));
}

TEST(ShapeTest, HandlesOfALine) {
    PRIM_SHAPE line = shapeOf(SHAPE_LINE); // (260, 270) to (460, 270)
    line.prim.selected = 1;
    const struct {
        FloatPoint point;
        bool cornerOnly;
        int32_t hit;
    } cases[] = {
        {{263, 270}, false, HIT_POINT0},     // 3 right of P0
        {{264, 270}, false, HIT_BODY},       // 4 right: on the line, no handle
        {{460, 273}, false, HIT_POINT0 + 2}, // P2
        {{461, 269}, true, HIT_CORNER},
        {{260, 270}, true, HIT_BODY},  // corner-only: no grip on P0
        {{300, 277}, false, HIT_BODY}, // within the 16 x 16 square
        {{300, 279}, false, HIT_NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line.HitTest(c.point, 1.0f, c.cornerOnly, false), c.hit)
            << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(line.HitTest({263, 270}, 1.0f, false, true), HIT_BODY); // several selected
    line.prim.selected = 0;
    EXPECT_EQ(line.HitTest({263, 270}, 1.0f, false, false), HIT_BODY);
}

TEST(ShapeTest, BodiesOfTheClosedFigures) {
    // Each at (360, 270), 200 x 100, not selected; points in page pixels.
    const struct {
        int32_t type;
        FloatPoint point;
        bool body;
    } cases[] = {
        {SHAPE_RECTANGLE, {262, 222}, true},
        {SHAPE_ELLIPSE, {360, 270}, true},
        {SHAPE_ELLIPSE, {262, 222}, false}, // in the box, off the ellipse
        {SHAPE_ROUND_RECTANGLE, {270, 230}, true},
        {SHAPE_ROUND_RECTANGLE, {262, 222}, false}, // beyond the rounded corner
        {SHAPE_BIG_ARROW, {300, 260}, true},        // the shaft
        {SHAPE_BIG_ARROW, {300, 230}, false},       // beside the shaft
        {SHAPE_BIG_ARROW, {370, 235}, true},        // the head
        {SHAPE_BIG_DOUBLE_ARROW, {275, 268}, true}, // the left head
        {SHAPE_ISOSCELES, {360, 270}, true},
        {SHAPE_ISOSCELES, {262, 222}, false},
        {SHAPE_RIGHT_TRIANGLE, {450, 230}, true},
        {SHAPE_RIGHT_TRIANGLE, {270, 230}, false},
        {SHAPE_TRIANGLE, {390, 330}, true},
        {SHAPE_TRIANGLE, {320, 200}, false},
        {SHAPE_QUADRILATERAL, {360, 270}, true},
        {SHAPE_QUADRILATERAL, {262, 222}, false},
    };
    for (const auto& c : cases) {
        const PRIM_SHAPE s = shapeOf(c.type);
        EXPECT_EQ(s.HitTest(c.point, 1.0f, false, false), c.body ? HIT_BODY : HIT_NONE)
            << c.type << " at " << c.point.x << "," << c.point.y;
        // At zoom 2 the same point of the shape lies twice as far out.
        EXPECT_EQ(s.HitTest({2 * c.point.x, 2 * c.point.y}, 2.0f, false, false),
                  c.body ? HIT_BODY : HIT_NONE)
            << c.type << " zoomed";
    }
    // Selected figures of points grip their points; box figures their box.
    PRIM_SHAPE quad = shapeOf(SHAPE_QUADRILATERAL);
    quad.prim.selected = 1;
    EXPECT_EQ(quad.HitTest({480, 221}, 1.0f, false, false), HIT_POINT0 + 1);
    EXPECT_EQ(quad.HitTest({440, 320}, 1.0f, true, false), HIT_CORNER);
    PRIM_SHAPE ellipse = shapeOf(SHAPE_ELLIPSE);
    ellipse.prim.selected = 1;
    EXPECT_EQ(ellipse.HitTest({257, 217}, 1.0f, false, false), HIT_TOP_LEFT);
}

TEST(ShapeTest, RectangleTests) {
    PRIM_SHAPE rounded = shapeOf(SHAPE_ROUND_RECTANGLE, 400, 300); // 160..560 x 120..420
    const PRIM_SHAPE ellipse = shapeOf(SHAPE_ELLIPSE);
    const PRIM_SHAPE line = shapeOf(SHAPE_LINE);
    const struct {
        const char* name;
        const PRIM_SHAPE& shape;
        IntRect rect; // left, top, width, height
        bool meets;
    } cases[] = {
        {"band inside a rounded rectangle", rounded, {300, 250, 50, 40}, false},
        {"band across its border", rounded, {140, 250, 30, 20}, true},
        {"band inside the ellipse", ellipse, {350, 260, 20, 20}, true},
        {"band in the box but off the ellipse", ellipse, {262, 222, 10, 10}, false},
        {"both ends of the line inside", line, {250, 260, 220, 20}, true},
        {"band across the line", line, {350, 260, 20, 20}, true},
        {"band beside the line", line, {350, 280, 20, 20}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shape.MeetsRect(c.rect, 1.0f), c.meets) << c.name;
    }
}

TEST(ShapeTest, EveryTypeDrawsInsideItsPlace) {
    for (int32_t type = 0; type < kShapeTypes; ++type) {
        CPageData page;
        page.Slot<PRIM_SHAPE>(0) = shapeOf(type);
        page.Slot<PRIM_SHAPE>(0).prim.zOrder = 1;
        const QImage image = RenderOnWhite(page, 1);
        EXPECT_GT(CountOther(image, 255, 165, 465, 375, kWhite), 100) << type;
        EXPECT_EQ(CountOther(image, 0, 0, 720, 160, kWhite), 0) << type;
        EXPECT_EQ(CountOther(image, 0, 380, 720, 540, kWhite), 0) << type;
        EXPECT_EQ(CountOther(image, 0, 0, 235, 540, kWhite), 0) << type;
        EXPECT_EQ(CountOther(image, 485, 0, 720, 540, kWhite), 0) << type;
    }
    CPageData box;
    box.Slot<PRIM_SHAPE>(0) = shapeOf(SHAPE_BOX);
    CPageData rectangle;
    rectangle.Slot<PRIM_SHAPE>(0) = shapeOf(SHAPE_RECTANGLE);
    EXPECT_EQ(RenderOnWhite(box, 1), RenderOnWhite(rectangle, 1));
    // Fill and outline follow their flags.
    EXPECT_EQ(PixelAt(RenderOnWhite(rectangle, 1), 360, 270), kFill);
    EXPECT_EQ(PixelAt(RenderOnWhite(rectangle, 1), 260, 270), kBlack);
    rectangle.Slot<PRIM_SHAPE>(0).fillOn = 0;
    rectangle.Slot<PRIM_SHAPE>(0).lineOn = 0;
    EXPECT_EQ(CountOther(RenderOnWhite(rectangle, 1), 0, 0, 720, 540, kWhite), 0);
}

TEST(ShapeTest, ArrowHeads) {
    CPageData page;
    PRIM_SHAPE& arrow = page.Slot<PRIM_SHAPE>(0);
    arrow = shapeOf(SHAPE_ARROW); // (260, 270) to (460, 270), head 12 long, 6 to each side
    QImage image = RenderOnWhite(page, 1);
    EXPECT_EQ(PixelAt(image, 300, 270), kBlack); // the shaft
    EXPECT_EQ(PixelAt(image, 300, 272), kWhite); // one pixel wide
    EXPECT_EQ(PixelAt(image, 455, 268), kBlack); // inside the filled head
    EXPECT_EQ(PixelAt(image, 455, 264), kWhite);
    EXPECT_EQ(PixelAt(image, 265, 267), kWhite); // no head at P0
    arrow.SetType(SHAPE_DOUBLE_ARROW);
    image = RenderOnWhite(page, 1);
    EXPECT_EQ(PixelAt(image, 265, 268), kBlack);

    // Big double arrow: a head length of 60 % is held to half the width, so
    // both heads meet at the centre and cover its whole height.
    CPageData big;
    PRIM_SHAPE& both = big.Slot<PRIM_SHAPE>(0);
    both = shapeOf(SHAPE_BIG_DOUBLE_ARROW);
    EXPECT_EQ(PixelAt(RenderOnWhite(big, 1), 361, 226), kWhite); // 33 %: beside the shaft
    both.param1 = 60;
    EXPECT_EQ(PixelAt(RenderOnWhite(big, 1), 361, 226), kFill);
}

TEST(ShapeTest, SelectionAttributes) {
    PRIM_SHAPE arrow = shapeOf(SHAPE_ARROW);
    PRIM_SHAPE other = shapeOf(SHAPE_ARROW);
    other.lineWidth = 4;
    ShapeSelection info;
    arrow.GatherSelectionInfo(info);
    other.GatherSelectionInfo(info);
    EXPECT_EQ(info.shapeType.state, 1);
    EXPECT_EQ(info.lineWidth.state, 2);
    EXPECT_EQ(info.param1.value, 12);
    // A new type brings its own sizes over those gathered.
    info.shapeType.Set(SHAPE_BIG_ARROW);
    arrow.ApplySelectionInfo(info);
    EXPECT_EQ(arrow.shapeType, SHAPE_BIG_ARROW);
    EXPECT_EQ(arrow.param1, 50);
    EXPECT_EQ(arrow.param2, 50);
    EXPECT_EQ(arrow.lineWidth, 1); // mixed: left alone
    // The same type keeps the sizes set with it.
    info.shapeType.Set(SHAPE_BIG_ARROW);
    info.param1.Set(70);
    arrow.ApplySelectionInfo(info);
    EXPECT_EQ(arrow.param1, 70);
}

PRIM_SHAPE sampleShape() {
    PRIM_SHAPE s = shapeOf(SHAPE_QUADRILATERAL);
    s.prim.zOrder = 4;
    s.prim.groupId = 7;
    s.prim.soundIndex = 1;
    PrimTransform::FlipHorizontally(s.transform);
    s.lineColour = 0x00010203;
    s.fillColour = 0x00040506;
    s.fillOn = 0;
    s.lineWidth = 5;
    s.param1 = -3;
    s.param2 = 2;
    s.param3 = 99;
    s.param4 = 100000;
    return s;
}

std::string sampleShapeBytes() {
    BinderBytes b;
    b.tag("e_shape");
    primRecord(b, LOCK_NONE, 4, 360, 270, 200, 100, 7, 1, -1, u"");
    b.matrix(true, -1, 0, 0, 1, 0, 0);
    b.i32(SHAPE_QUADRILATERAL);
    for (const int32_t v : {-80, -50, 120, -50, 80, 50, -120, 50}) {
        b.i32(v);
    }
    b.i32(0x00010203).i32(0x00040506).byte(1).byte(0);
    b.i32(5).i32(-3).i32(2).i32(99).i32(100000);
    return b.end().str();
}

TEST(ShapeTest, RecordFieldByField) {
    const PRIM_SHAPE back = ExpectRecordIs(sampleShape(), sampleShapeBytes());
    EXPECT_EQ(back.points[3], (IntPoint{-120, 50}));

    std::string badEnd = sampleShapeBytes();
    badEnd.back() = 'x';
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } broken[] = {
        {"wrong end mark", badEnd, XFILE_STATUS_READ_STRING_NG},
        {"empty-slot byte not 0", std::string(1, '\x01'), XFILE_STATUS_BAD_END_MARK},
        {"cut in the points", sampleShapeBytes().substr(0, 120), XFILE_STATUS_UNEXPECTED_END},
    };
    for (const auto& c : broken) {
        EXPECT_EQ(SlotReadStatus<PRIM_SHAPE>(c.bytes), c.status) << c.name;
    }
}

TEST(ShapeTest, CopiesForPasteAndImport) {
    DocumentFixture f;
    PasteAttachments attachments = f.pasteAttachments();
    const PRIM_SHAPE source = sampleShape();
    PRIM_SHAPE pasted;
    SlotRecord<PRIM_SHAPE>::CopyForPaste(source, pasted, attachments);
    EXPECT_EQ(pasted.prim.groupId, 7 + kPasteGroupOffset);
    EXPECT_EQ(pasted.prim.soundIndex, -1); // no clipboard copy of the sound
    pasted.prim.groupId = 7;
    pasted.prim.soundIndex = 1;
    EXPECT_EQ(firstDifference(SlotBytes(pasted), sampleShapeBytes()), "");

    CPageData& page = f.document->page();
    page.Slot<PRIM_SHAPE>(0) = shapeOf(SHAPE_LINE);
    page.Slot<PRIM_SHAPE>(0).prim.selected = 1;
    ObjectRef out;
    ASSERT_TRUE(page.merge().AddShapeFrom(source, out, attachments));
    EXPECT_EQ(out, (ObjectRef{PRIM_KIND::Shape, SHAPE_QUADRILATERAL, 1}));
    EXPECT_EQ(page.Slot<PRIM_SHAPE>(1).prim.groupId, 0); // the import keeps no group
    EXPECT_EQ(page.selection().SelectedCount(), 2);      // nothing deselected
}

} // namespace
} // namespace folvane
