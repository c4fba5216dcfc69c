// Editing the selection as a whole: drag tracking, deleting, nudging,
// centring, bringing objects back onto a smaller page, turning, mirroring
// and the stacking order.

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/tracker.h"

#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace folvane {
namespace {

// The z-orders of every object in use, in the fixed order.
std::vector<int32_t> zOrders(const CPageData& page) {
    std::vector<int32_t> z;
    // The result is ordered by kind and slot, not by stacking: the position of an entry tells
    // which object it is, its value how high that object lies. Free slots leave no entry.
    ForEachObject(page,
                  [&z](const auto& slot, PRIM_KIND, int32_t) { z.push_back(slot.prim.zOrder); });
    return z;
}

bool near(float a, float b) {
    // Sines and cosines in float leave tiny remainders, such as a cosine of 90 degrees that is not
    // quite 0, so matrix entries are compared with a tolerance.
    return std::fabs(a - b) < 1e-4f;
}

// Trackers.

TEST(TrackerTest, ListFollowsTheFixedOrderWithAtLeastOnePixel) {
    auto page = std::make_unique<CPageData>();
    // The braces give centre x, centre y, width, height, z-order and whether the object is
    // selected. The objects are placed in the reverse of the expected list order, and their
    // z-orders run against it too, so neither can explain the result.
    PlaceShape(*page, 2, {300, 300, 60, 60, 1, true});
    PlacePicture(*page, 1, {200, 200, 80, 60, 2, true});
    PlaceText(*page, 0, {100, 100, 0, 40, 3, true});
    PlaceSeal(*page, 0, {50, 50, 40, 40, 4}); // not selected
    TrackerList items{};
    page->arrangement().BuildTrackerItems(items.data(), 2.0f);
    ASSERT_EQ(items[0].valid, 1);
    ASSERT_EQ(items[1].valid, 1);
    ASSERT_EQ(items[2].valid, 1);
    // An entry that is not valid ends the list, and loops over the items rely on it.
    EXPECT_EQ(items[3].valid, 0);
    EXPECT_EQ(items[0].kind, PRIM_KIND::RichText);
    // The text frame has width 0, which stays 0 at zoom 2; the list raises it to 1 so that the
    // object still has a box.
    EXPECT_EQ(items[0].width, 1);
    EXPECT_EQ(items[0].cx, 200); // times the zoom
    EXPECT_EQ(items[1].kind, PRIM_KIND::Draw);
    EXPECT_EQ(items[1].slot, 1);
    EXPECT_EQ(items[2].kind, PRIM_KIND::Shape);
    EXPECT_EQ(items[2].shapeType, SHAPE_RECTANGLE);
}

TEST(TrackerTest, MoveAndResizeKeepTheOppositeSideOfTurnedObjects) {
    struct Case {
        const char* name;
        bool turned;
        int32_t hit;
        int32_t dx, dy, dw;
        int32_t cx, cy, w;
    };
    // The seal is 100 wide around (200, 200). Widening it to 120 by the right edge keeps the left
    // side at 150, so the centre goes to 150 + 60 = 210; by the left edge the right side stays at
    // 250 and the centre goes to 190. Turned by 90 degrees the width runs along y, so the same
    // shift of 10 lands on cy.
    const std::vector<Case> cases = {
        {"move", false, HIT_BODY, 15, -4, 0, 215, 196, 100},
        {"right edge", false, HIT_RIGHT, 0, 0, 20, 210, 200, 120},
        {"right edge turned by 90", true, HIT_RIGHT, 0, 0, 20, 200, 210, 120},
        {"left edge", false, HIT_LEFT, 0, 0, 20, 190, 200, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<CPageData>();
        PRIM_LABEL& seal = PlaceSeal(*page, 0, {200, 200, 100, 60, 1, true});
        if (c.turned) {
            // Only the matrix turns; width and height stay those of the unturned object, which is
            // why the turned case also expects a width of 120.
            PrimTransform::Rotate(seal.transform, 90);
        }
        TrackerList items{};
        page->arrangement().BuildTrackerItems(items.data(), 1.0f);
        TrackerItem& item = items[0];
        // The geometry at the start of the drag is stored before the item changes. In the resize
        // cases only the width is altered here, so the shift of the centre has to come from
        // ApplyTrackerItems.
        item.startCx = item.cx;
        item.startCy = item.cy;
        item.startWidth = item.width;
        item.startHeight = item.height;
        item.cx += c.dx;
        item.cy += c.dy;
        item.width += c.dw;
        page->arrangement().ApplyTrackerItems(items.data(), 1.0f, c.hit);
        EXPECT_EQ(seal.prim.cx, c.cx);
        EXPECT_EQ(seal.prim.cy, c.cy);
        EXPECT_EQ(seal.prim.width, c.w);
    }
}

TEST(TrackerTest, RotationDragTurnsAllButTheLockedAndSkipsFreedSlots) {
    auto page = std::make_unique<CPageData>();
    PRIM_LABEL& free = PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true});
    PRIM_LABEL& locked = PlaceSeal(*page, 1, {200, 100, 40, 40, 2, true});
    locked.prim.lock = LOCK_FULL;
    // A turn of its own lets the test tell a locked matrix that was left alone from one that was
    // reset or set to the drag's angle.
    PrimTransform::Rotate(locked.transform, 10);
    const PrimTransform lockedBefore = locked.transform;
    PRIM_SHAPE& gone = PlaceShape(*page, 0, {300, 100, 40, 40, 3, true});
    TrackerList items{};
    page->arrangement().BuildTrackerItems(items.data(), 1.0f);
    for (int i = 0; items[static_cast<std::size_t>(i)].valid; ++i) {
        items[static_cast<std::size_t>(i)].angle = 30;
    }
    // The slot is freed after the list was built, so the list still names it. ApplyTrackerMatrices
    // has to look at the slot's own state before writing to it.
    gone.prim.inUse = 0;
    page->arrangement().ApplyTrackerMatrices(items.data());
    PrimTransform turned;
    // Taking the expected values from Rotate keeps the test independent of the direction in which
    // positive angles turn.
    PrimTransform::Rotate(turned, 30);
    EXPECT_EQ(free.transform.isSet, 1);
    EXPECT_TRUE(near(free.transform.m11, turned.m11));
    EXPECT_TRUE(near(free.transform.m12, turned.m12));
    EXPECT_TRUE(near(locked.transform.m11, lockedBefore.m11));
    EXPECT_TRUE(near(locked.transform.m12, lockedBefore.m12));
    EXPECT_EQ(gone.transform.isSet, 0);
}

TEST(TrackerTest, ObjectRectAtAZoom) {
    auto page = std::make_unique<CPageData>();
    PlaceSeal(*page, 0, {100, 50, 41, 21, 1});
    IntRect rect{-1, -1, -1, -1};
    page->arrangement().GetObjectTrackerRect(ref(PRIM_KIND::Label, 0), rect, 1.5f);
    // The zoomed centre is (150, 75). Half of 41 and 21 at 1.5 is 30.75 and 15.75, and without the
    // fractions the edges lie 30 and 15 away: 120 to 180 and 60 to 90.
    EXPECT_EQ(rect, (IntRect{120, 60, 180, 90}));
    IntRect untouched{1, 2, 3, 4};
    // A kind that does not exist leaves the rectangle as the caller filled it, so the caller has
    // to give it a sensible value first.
    page->arrangement().GetObjectTrackerRect(ref(static_cast<PRIM_KIND>(99), 0), untouched, 1.0f);
    EXPECT_EQ(untouched, (IntRect{1, 2, 3, 4}));
}

// Deleting.

TEST(DeleteSelectionTest, KeepsFullyLockedOnAskingAndRenumbersTheRest) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keeping fully locked" : "deleting all");
        DocumentFixture f;
        CPageData& page = f.document->page();
        PlaceSeal(page, 0, {100, 100, 40, 40, 9});
        PlaceBalloon(page, 0, {200, 100, 60, 40, 3, true}).prim.lock = LOCK_FULL;
        PlaceShape(page, 0, {300, 100, 40, 40, 5, true});
        PlaceText(page, 0, {400, 100, 40, 40, 12});
        f.document->SetModified(false);
        // The survivors are renumbered from 1 without gaps, in their old order. When the balloon
        // is kept, 3, 9 and 12 become 1, 2 and 3; otherwise the seal's 9 and the text's 12 become
        // 1 and 2.
        f.document->DeleteSelection(keep);
        EXPECT_TRUE(f.document->modified());
        EXPECT_EQ(page.Slot<PRIM_BALLOON>(0).prim.inUse, keep ? 1 : 0);
        EXPECT_EQ(page.Slot<PRIM_SHAPE>(0).prim.inUse, 0);
        // Fixed order: text frame, seal, (balloon); stacked seal 9 < text 12.
        EXPECT_EQ(zOrders(page),
                  keep ? (std::vector<int32_t>{3, 2, 1}) : (std::vector<int32_t>{2, 1}));
    }
}

TEST(DeleteSelectionTest, TheAttachmentCopiesGoWithTheObject) {
    DocumentFixture f;
    CPageData& page = f.document->page();
    AttachedFileTable& files = f.document->files();
    files.SetName(3, "plan.xls");
    const std::filesystem::path copy =
        std::filesystem::path(f.document->workFolder()) / files.CopyFileName(3);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check; the rest of the name is left open.
    ASSERT_EQ(files.CopyFileName(3).rfind("__e_fovina_f$$$0003_", 0), 0u);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the deletion.
    std::ofstream(copy) << "x";
    PlaceSeal(page, 0, {100, 100, 40, 40, 1, true}).prim.fileIndex = 3;
    PlaceSeal(page, 1, {200, 100, 40, 40, 2, true}); // index -1: nothing
    f.document->DeleteSelection(true);
    EXPECT_FALSE(std::filesystem::exists(copy));
    // Both halves have to go: the copy in the work folder and the table row, which becomes free
    // for another attachment.
    EXPECT_TRUE(files.IsFree(3));
    // Nothing selected: nothing deleted, nothing modified.
    f.document->SetModified(false);
    f.document->DeleteSelection(true);
    EXPECT_FALSE(f.document->modified());
}

// Nudging, centring and fitting.

TEST(MoveSelectionTest, EachAxisMovesOnlyWhileOnThePageOrBackTowardsIt) {
    struct Case {
        const char* name;
        int32_t cx, cy;
        int32_t dx, dy;
        int32_t wantX, wantY;
    };
    // Objects 40 x 40 on a 720 x 540 page.
    const std::vector<Case> cases = {
        {"inside", 100, 100, 1, -1, 101, 99},
        {"beyond the right edge: not further", 740, 100, 1, 1, 740, 101},
        {"beyond the right edge: back", 740, 100, -1, 0, 739, 100},
        {"half over the left edge: further", 0, 100, -1, 0, -1, 100},
        {"right edge at 0: not further left", -20, 100, -1, 0, -20, 100},
        {"right edge at 0: back right", -20, 100, 1, 0, -19, 100},
        {"below the bottom: only up", 100, 560, 0, 1, 100, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFixture f;
        PRIM_SHAPE& s = PlaceShape(f.document->page(), 0, {c.cx, c.cy, 40, 40, 1, true});
        // With half a width of 20, an object at x 740 has its left edge at 720, just off the page,
        // and one at -20 has its right edge at 0. From there an axis moves only back towards the
        // page. The axes are judged apart: at 740 a step of (1, 1) still moves y.
        f.document->MoveSelectionBy(c.dx, c.dy);
        EXPECT_EQ(s.prim.cx, c.wantX);
        EXPECT_EQ(s.prim.cy, c.wantY);
    }
}

TEST(MoveSelectionTest, SeveralSelectedMoveTogetherOrNotAtAll) {
    auto page = std::make_unique<CPageData>();
    PRIM_LABEL& a = PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true});
    PRIM_LABEL& b = PlaceSeal(*page, 1, {300, 100, 40, 40, 2, true});
    page->arrangement().MoveSelection(5, 0, 720, 540);
    EXPECT_EQ(a.prim.cx, 105);
    EXPECT_EQ(b.prim.cx, 305);
    // The leftmost has its right edge at 0: no further left for either.
    a.prim.cx = -20;
    // One object at the limit holds back the whole selection, although the other at 305 is well
    // inside the page; moving that one alone would change the distance between them.
    page->arrangement().MoveSelection(-5, 0, 720, 540);
    EXPECT_EQ(a.prim.cx, -20);
    EXPECT_EQ(b.prim.cx, 305);
}

TEST(MoveSelectionTest, OneGroupedObjectIsLimitedByItsGroupsBox) {
    // The group reaches from -60 to 120: still over the left edge.
    auto page = std::make_unique<CPageData>();
    // Its own right edge is at -20, so on its own it could not go further left. The group's box,
    // whose right edge is at 120, is what permits the step.
    PRIM_LABEL& selected = PlaceSeal(*page, 0, {-40, 100, 40, 40, 1, true});
    PRIM_LABEL& other = PlaceSeal(*page, 1, {100, 100, 40, 40, 2});
    selected.prim.groupId = other.prim.groupId = 4;
    page->arrangement().MoveSelection(-1, 0, 720, 540);
    EXPECT_EQ(selected.prim.cx, -41);
    EXPECT_EQ(other.prim.cx, 100); // only selected objects move
}

TEST(CenterSelectionTest, SpanCountsEveryObjectButLockedOnesStay) {
    auto page = std::make_unique<CPageData>();
    PRIM_LABEL& a = PlaceSeal(*page, 0, {150, 100, 100, 40, 1, true});
    PRIM_LABEL& locked = PlaceSeal(*page, 1, {250, 200, 100, 40, 2, true});
    locked.prim.lock = LOCK_MOVE;
    // The returned value is the shift. The two objects span 100 to 300, centre 200, and the page
    // centre is 360, hence 160. Without the locked one the span would be 100 to 200 and the shift
    // 210.
    EXPECT_EQ(page->arrangement().CenterSelectionHorizontally({0, 0, 720, 540}), 160);
    EXPECT_EQ(a.prim.cx, 310);
    EXPECT_EQ(locked.prim.cx, 250);
}

TEST(FitObjectsToPageTest, OutsideObjectsAndGroupsComeBack) {
    auto page = std::make_unique<CPageData>();
    // Nothing is selected here: fitting looks at the objects of the page whether selected or not.
    // This one starts at x 630, wholly beyond the new width of 400, and is brought back until its
    // centre lies on the edge.
    PRIM_SHAPE& outside = PlaceShape(*page, 0, {650, 100, 40, 40, 1});
    // It reaches from 370 to 410 and so still overlaps the page, which is enough to be left where
    // it is.
    PRIM_SHAPE& overlapping = PlaceShape(*page, 1, {390, 100, 40, 40, 2});
    PRIM_LABEL& g1 = PlaceSeal(*page, 0, {500, 100, 40, 40, 3});
    PRIM_LABEL& g2 = PlaceSeal(*page, 1, {560, 150, 40, 40, 4});
    // A group comes back as one: both members shift by the same amount and keep their distance of
    // 60, and the group is centred across the page instead of being put on its edge.
    g1.prim.groupId = g2.prim.groupId = 1;
    page->arrangement().FitObjectsToPage(400, 300);
    EXPECT_EQ(outside.prim.cx, 400);
    EXPECT_EQ(outside.prim.cy, 100);
    EXPECT_EQ(overlapping.prim.cx, 390);
    // Shifted by (500 + 560) / 2 - 200 = 330, y kept.
    EXPECT_EQ(g1.prim.cx, 170);
    EXPECT_EQ(g2.prim.cx, 230);
    EXPECT_EQ(g1.prim.cy, 100);
    EXPECT_EQ(g2.prim.cy, 150);
}

// Turning, mirroring and stacking.

TEST(ArrangeTest, TurningTwoObjectsAboutTheirPivot) {
    auto page = std::make_unique<CPageData>();
    PRIM_LABEL& a = PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true});
    PRIM_SHAPE& b = PlaceShape(*page, 0, {300, 100, 40, 40, 2, true});
    // The pivot is (200, 100), midway between the two centres. Each lies 100 away from it along x,
    // and a quarter turn puts that distance on y, giving 0 and 200.
    EXPECT_EQ(page->arrangement().RotateSelection(90), 1);
    EXPECT_EQ(a.prim.cx, 200);
    EXPECT_EQ(b.prim.cx, 200);
    // Smallest and largest are compared so that either direction of turning passes; the absolute
    // value of m12 below serves the same purpose.
    EXPECT_EQ(std::min(a.prim.cy, b.prim.cy), 0);
    EXPECT_EQ(std::max(a.prim.cy, b.prim.cy), 200);
    EXPECT_EQ(a.transform.isSet, 1);
    EXPECT_TRUE(near(a.transform.m11, 0));
    EXPECT_TRUE(near(std::fabs(a.transform.m12), 1));
}

TEST(ArrangeTest, OneObjectTurnsInPlaceAndResetTakesItBack) {
    auto page = std::make_unique<CPageData>();
    PRIM_LABEL& seal = PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true});
    EXPECT_EQ(page->arrangement().RotateSelection(90), 1);
    // Turns add up in the matrix: twice 90 makes 180, whose m11 is -1. A single object is its own
    // pivot, so its centre does not move.
    EXPECT_EQ(page->arrangement().RotateSelection(90), 1);
    EXPECT_EQ(seal.prim.cx, 100);
    EXPECT_TRUE(near(seal.transform.m11, -1));
    page->arrangement().ResetSelectionTransform();
    EXPECT_EQ(seal.transform.isSet, 0);
    // Resetting restores the plain matrix values instead of turning back, so exact comparison is
    // right here.
    EXPECT_EQ(seal.transform.m11, 1.0f);
    EXPECT_EQ(seal.transform.m12, 0.0f);
}

TEST(ArrangeTest, LockedObjectsAndTheQuestionPanelStayPut) {
    {
        SCOPED_TRACE("only fully locked");
        auto page = std::make_unique<CPageData>();
        PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true}).prim.lock = LOCK_FULL;
        PlaceSeal(*page, 1, {300, 100, 40, 40, 2, true}).prim.lock = LOCK_FULL;
        // A result of 0 tells the caller that nothing was changed.
        EXPECT_EQ(page->arrangement().RotateSelection(90), 0);
        EXPECT_EQ(page->arrangement().FlipSelectionHorizontally(), 0);
        EXPECT_EQ(page->Slot<PRIM_LABEL>(0).transform.isSet, 0);
        EXPECT_EQ(page->Slot<PRIM_LABEL>(0).prim.cx, 100);
    }
    {
        SCOPED_TRACE("with the question panel");
        auto page = std::make_unique<CPageData>();
        PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true});
        PlaceSeal(*page, 1, {300, 100, 40, 40, 2, true});
        // Unlike a locked object, which is merely passed over, the question panel in the selection
        // stops the whole operation, also for the two unlocked seals.
        PlaceQuestion(*page, {400, 300, 200, 100, 3, true});
        EXPECT_EQ(page->arrangement().RotateSelection(90), 0);
        EXPECT_EQ(page->arrangement().FlipSelectionVertically(), 0);
        EXPECT_EQ(page->Slot<PRIM_LABEL>(0).transform.isSet, 0);
        EXPECT_EQ(page->Slot<PRIM_LABEL>(1).prim.cx, 300);
    }
}

TEST(ArrangeTest, MirroringSwapsPlacesAndALockedObjectIsNoPartOfIt) {
    auto page = std::make_unique<CPageData>();
    PRIM_LABEL& a = PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true});
    PRIM_LABEL& b = PlaceSeal(*page, 1, {300, 150, 40, 40, 2, true});
    PRIM_LABEL& locked = PlaceSeal(*page, 2, {600, 100, 40, 40, 3, true});
    locked.prim.lock = LOCK_MOVE;
    // The axis is the middle of the unlocked objects: their box runs from 80 to 320, so x is
    // mirrored about 200 and 100 and 300 trade places. With the locked seal counted, the box would
    // end at 620 and the axis lie at 350.
    EXPECT_EQ(page->arrangement().FlipSelectionHorizontally(), 1);
    EXPECT_EQ(a.prim.cx, 300);
    EXPECT_EQ(b.prim.cx, 100);
    EXPECT_TRUE(near(a.transform.m11, -1));
    EXPECT_EQ(locked.prim.cx, 600);
    EXPECT_EQ(locked.transform.isSet, 0);
    // The second flip works on the positions left by the first; y is mirrored about 125, which
    // swaps 100 and 150.
    EXPECT_EQ(page->arrangement().FlipSelectionVertically(), 1);
    EXPECT_EQ(a.prim.cy, 150);
    EXPECT_EQ(b.prim.cy, 100);
}

TEST(ArrangeTest, StackingOrderOfTheOneSelectedObject) {
    struct Case {
        const char* name;
        int selectedZ;
        void (PageArrangement::*op)();
        std::vector<int32_t> want; // z-orders of the five seals
    };
    // Each list gives the new z-order by slot, not the slots from bottom to top. To front with z
    // 2: slot 1 gets 5, and the seals that had 3, 4 and 5 each drop by one, giving 1 5 2 3 4.
    // Forward just swaps 3 with its neighbour 4.
    const std::vector<Case> cases = {
        {"forward", 3, &PageArrangement::BringSelectionForward, {1, 2, 4, 3, 5}},
        {"forward on top", 5, &PageArrangement::BringSelectionForward, {1, 2, 3, 4, 5}},
        {"backward", 3, &PageArrangement::SendSelectionBackward, {1, 3, 2, 4, 5}},
        {"to front", 2, &PageArrangement::BringSelectionToFront, {1, 5, 2, 3, 4}},
        {"to back", 4, &PageArrangement::SendSelectionToBack, {2, 3, 4, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<CPageData>();
        for (int i = 0; i < 5; ++i) {
            // Slot i starts with z-order i + 1, so the selected z-order also tells the slot.
            PlaceSeal(*page, i, {50 + 50 * i, 50, 40, 40, i + 1, i + 1 == c.selectedZ});
        }
        (page->arrangement().*c.op)();
        EXPECT_EQ(zOrders(*page), c.want);
    }
    // Two selected: none of the four changes anything.
    auto page = std::make_unique<CPageData>();
    for (int i = 0; i < 5; ++i) {
        PlaceSeal(*page, i, {50 + 50 * i, 50, 40, 40, i + 1, i < 2});
    }
    for (const auto op :
         {&PageArrangement::BringSelectionForward, &PageArrangement::SendSelectionBackward,
          &PageArrangement::BringSelectionToFront, &PageArrangement::SendSelectionToBack}) {
        (page->arrangement().*op)();
        EXPECT_EQ(zOrders(*page), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    }
}

} // namespace
} // namespace folvane
