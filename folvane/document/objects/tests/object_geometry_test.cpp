/*
 * Checks how objects are fitted, dragged, hit and rotated on a page, and how whole groups and
 * selections are handled. The tests of a single object build a bare header and call the geometry
 * on it directly. The others fill slots of a page and go through its arrangement(), which works
 * across slots and reads the group number, selection mark and lock set there beforehand. Objects
 * are placed by their centre, so one at 50 with width 100 spans 0 to 100.
 */
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/page/page_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace folvane {
namespace {

// The rectangle holds centre x, centre y, width and height. The lock is set last, so nothing
// InitWithRect does can overwrite it.
PRIM headerAt(int32_t cx, int32_t cy, int32_t w, int32_t h, uint16_t lock = LOCK_NONE) {
    PRIM prim;
    prim.InitWithRect({cx, cy, w, h});
    prim.lock = lock;
    return prim;
}

TEST(ObjectGeometryTest, FitRectIntoPage) {
    const struct {
        IntRect in, out;
        bool changed;
    } cases[] = {
        {{10, 10, 2000, 200}, {345, 255, 690, 69}, true},
        {{60, 70, 100, 100}, {60, 70, 100, 100}, false},
        {{0, 0, 3000, 10}, {345, 255, 690, 8}, true}, // height raised to 8
        {{5, 5, 4, 20}, {345, 255, 8, 20}, true},
        {{0, 0, 300, 1020}, {345, 255, 150, 510}, true},
    };
    // Fitting leaves a margin of 30, so a 720 x 540 page takes 690 x 510. A rectangle of 2000 x
    // 200 is scaled by 690 / 2000 to 690 x 69, and one of 300 x 1020 is halved. Sides below 8 are
    // raised to 8. Whatever is changed also gets the new centre (345, 255), half of 690 and 510.
    for (const auto& c : cases) {
        IntRect r = c.in;
        EXPECT_EQ(FitRectIntoPage(720, 540, r), c.changed) << c.in.right << "x" << c.in.bottom;
        EXPECT_EQ(r, c.out) << c.in.right << "x" << c.in.bottom;
    }
}

TEST(ObjectGeometryTest, ApplyTrackerRect) {
    const IntRect dragged{50, 60, 30, 40};
    const struct {
        const char* name;
        uint16_t lock;
        int32_t hit;
        IntRect rect;
        IntRect expected; // centre x, centre y, width, height
    } cases[] = {
        {"move keeps the size", LOCK_NONE, HIT_BODY, dragged, {50, 60, 10, 20}},
        {"handle takes all", LOCK_NONE, HIT_BOTTOM_RIGHT, dragged, {50, 60, 30, 40}},
        {"width 0 changes nothing", LOCK_NONE, HIT_BOTTOM_RIGHT, {50, 60, 0, 40}, {5, 6, 10, 20}},
        {"move lock", LOCK_MOVE, HIT_BODY, dragged, {5, 6, 10, 20}},
        {"full lock", LOCK_FULL, HIT_LEFT, dragged, {5, 6, 10, 20}},
        {"tail is no rectangle", LOCK_NONE, HIT_TAIL, dragged, {5, 6, 10, 20}},
        {"corner grip", LOCK_NONE, HIT_CORNER, dragged, {5, 6, 10, 20}},
    };
    for (const auto& c : cases) {
        // Every case starts from the same 10 x 20 object at (5, 6), so an expected value equal to
        // that means the drag was refused.
        PRIM prim = headerAt(5, 6, 10, 20, c.lock);
        prim.ApplyTrackerRect(c.rect, c.hit);
        EXPECT_EQ((IntRect{prim.cx, prim.cy, prim.width, prim.height}), c.expected) << c.name;
    }
}

TEST(ObjectGeometryTest, OverlapsRect) {
    // The square spans 0 to 100 both ways. The tested rectangles, unlike the object, start at
    // their top-left corner, and the zoom applies to the object alone.
    const PRIM square = headerAt(50, 50, 100, 100);
    const PrimTransform none;
    EXPECT_TRUE(square.OverlapsRect({100, 100, 10, 10}, 1.0f, none)); // a corner touches
    EXPECT_FALSE(square.OverlapsRect({101, 101, 10, 10}, 1.0f, none));
    EXPECT_TRUE(square.OverlapsRect({-50, -50, 300, 300}, 1.0f, none)); // inside it
    EXPECT_TRUE(square.OverlapsRect({40, 40, 5, 5}, 1.0f, none));       // holds it
    EXPECT_TRUE(square.OverlapsRect({90, -20, 40, 40}, 1.0f, none));    // edges cross
    EXPECT_FALSE(square.OverlapsRect({101, 101, 10, 10}, 0.5f, none));
    EXPECT_TRUE(square.OverlapsRect({40, 40, 10, 10}, 0.5f, none)); // zoomed to 0..50

    // Turned by 45 degrees its corners reach 71 pixels along the axes.
    PrimTransform turned;
    PrimTransform::Rotate(turned, 45);
    // Half the diagonal is 50 x 1.414 = 70.7, so the right tip lies at x = 120.7 and reaches into
    // 115..125. The old corner near (95, 95) is now empty, which a test against the unrotated
    // bounds would miss.
    EXPECT_TRUE(square.OverlapsRect({115, 45, 10, 10}, 1.0f, turned));
    EXPECT_FALSE(square.OverlapsRect({95, 95, 10, 10}, 1.0f, turned));
}

TEST(ObjectGeometryTest, RotationAboutAPivot) {
    PRIM prim = headerAt(100, 0, 10, 10);
    PrimTransform t;
    const FloatPoint origin{0, 0};
    RotatePrim(prim, t, 90, &origin);
    // A quarter turn takes (100, 0) to (0, 100): with y pointing down, positive angles turn
    // clockwise.
    EXPECT_EQ(prim.cx, 0);
    EXPECT_EQ(prim.cy, 100);
    EXPECT_EQ(t.isSet, 1);
    EXPECT_NEAR(t.m12, 1.0f, 1e-6);

    PRIM still = headerAt(30, 40, 10, 10);
    PrimTransform kept;
    RotatePrim(still, kept, 90, nullptr); // no pivot: the centre stays
    EXPECT_EQ(still.cx, 30);
    EXPECT_EQ(kept.isSet, 1);

    PRIM lockedPrim = headerAt(100, 0, 10, 10, LOCK_MOVE);
    PrimTransform untouched;
    RotatePrim(lockedPrim, untouched, 90, &origin);
    // A move lock stops the whole rotation: neither the centre nor the transform may change.
    EXPECT_EQ(lockedPrim.cx, 100);
    EXPECT_EQ(untouched.isSet, 0);
}

TEST(ObjectGeometryTest, GroupNumbersAreCompacted) {
    CPageData page;
    const int32_t groups[] = {5, 5, 9, 700, 0};
    for (int i = 0; i < 5; ++i) {
        page.Slot<PRIM_LABEL>(i).InitNew({10, 10, 10, 10}, u"");
        page.Slot<PRIM_LABEL>(i).prim.groupId = groups[i];
    }
    // The link unit shares group 9 with a label, so both must get the same new number. Numbers are
    // handed out across kinds, and 0, which means no group, stays 0.
    page.Slot<PRIM_LINKUNIT>(3).InitNew({1, 1, 4, 4}, LINK_DATA);
    page.Slot<PRIM_LINKUNIT>(3).prim.groupId = 9;
    page.arrangement().CompactGroupIds();
    std::vector<int32_t> got;
    for (int i = 0; i < 5; ++i) {
        got.push_back(page.Slot<PRIM_LABEL>(i).prim.groupId);
    }
    EXPECT_EQ(got, (std::vector<int32_t>{1, 1, 2, 3, 0}));
    EXPECT_EQ(page.Slot<PRIM_LINKUNIT>(3).prim.groupId, 2);
}

TEST(ObjectGeometryTest, PastedSelectionIsShiftedOffWhatItCovers) {
    CPageData page;
    // The page's own seal and its pasted twin; the twin spans 100..300.
    page.Slot<PRIM_LABEL>(0).InitNew({200, 100, 200, 50}, u"");
    page.Slot<PRIM_LABEL>(1).InitNew({200, 100, 200, 50}, u"");
    page.Slot<PRIM_LABEL>(1).prim.selected = 1;
    page.Slot<PRIM_LABEL>(2).InitNew({250, 300, 100, 50}, u""); // selected, covers nothing
    page.Slot<PRIM_LABEL>(2).prim.selected = 1;
    page.Slot<PRIM_LABEL>(3).InitNew({200, 100, 200, 50}, u""); // selected twin, locked
    page.Slot<PRIM_LABEL>(3).prim.selected = 1;
    page.Slot<PRIM_LABEL>(3).prim.lock = LOCK_MOVE;
    // The offset goes in as the wish and comes back as the shift really used, which the caller can
    // read afterwards.
    IntPoint offset{600, 30};
    page.arrangement().OffsetOverlappingSelection(offset, 720, 540);
    // 300 + 600 > 720: folded by 720 - (300 - 100) = 520 to 80.
    EXPECT_EQ(offset, (IntPoint{80, 30}));
    EXPECT_EQ(page.Slot<PRIM_LABEL>(0).prim.cx, 200);
    EXPECT_EQ((IntPoint{page.Slot<PRIM_LABEL>(1).prim.cx, page.Slot<PRIM_LABEL>(1).prim.cy}),
              (IntPoint{280, 130}));
    EXPECT_EQ(page.Slot<PRIM_LABEL>(2).prim.cx, 250);
    EXPECT_EQ(page.Slot<PRIM_LABEL>(3).prim.cx, 200);
}

TEST(ObjectGeometryTest, DragsThatWouldLeaveThePage) {
    CPageData page;
    for (int i = 0; i < 3; ++i) {
        page.Slot<PRIM_LABEL>(i).InitNew({100 + 50 * i, 100, 40, 40}, u"");
        page.Slot<PRIM_LABEL>(i).prim.groupId = 4;
    }
    page.Slot<PRIM_LABEL>(5).InitNew({300, 300, 40, 40}, u"");
    const auto item = [](int slot, int32_t cx) {
        TrackerItem t;
        t.valid = 1;
        t.kind = PRIM_KIND::Label;
        t.slot = slot;
        t.cx = cx;
        t.cy = 100;
        t.width = t.height = 40;
        return t;
    };
    // The list is passed without a count, so this default item, whose valid flag item() did not
    // set, has to close it.
    const TrackerItem end;
    const struct {
        const char* name;
        std::vector<TrackerItem> items;
        bool leaves;
    } cases[] = {
        {"two of three off, the third stays",
         {item(0, -500), item(1, -500), item(2, 150), end},
         false},
        {"every dragged member off", {item(0, -500), item(1, -500), end}, true},
        {"one ungrouped off", {item(5, 900), end}, true},
        {"one ungrouped touching the edge", {item(5, 740), end}, false},
        {"nothing", {end}, false},
    };
    // A group leaves only when all its dragged members are off the page; the member in slot 2 does
    // not hold it back when it is not dragged. Touching is still inside: a centre of 740 with
    // width 40 starts exactly at 720.
    for (const auto& c : cases) {
        EXPECT_EQ(page.arrangement().TrackerLeavesPage(c.items.data(), 720, 540, 1.0f, HIT_BODY),
                  c.leaves)
            << c.name;
    }
    // A group number beyond the state bytes counts as no group.
    page.Slot<PRIM_LABEL>(0).prim.groupId = 600;
    const TrackerItem far[] = {item(0, -500), end};
    EXPECT_TRUE(page.arrangement().TrackerLeavesPage(far, 720, 540, 1.0f, HIT_BODY));
}

} // namespace
} // namespace folvane
