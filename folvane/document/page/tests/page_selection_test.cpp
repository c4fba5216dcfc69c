// Hit testing and selection on a page, and the selection's summary of
// attributes gathered from and written back into the selected objects.

#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"

#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace folvane {
namespace {

// Checks how a page finds and selects objects by point, rectangle and Tab, and how SelectionInfo
// carries their attributes out and back. The tests place objects with known centres, sizes and
// z-orders, set the selection flags directly or through the placing helpers, make a call and
// compare the list of selected objects. For the summary, GetInfo gathers values with a state: 0
// for nothing seen, 1 for one common value, 2 for differing values. ApplySelectionInfo then writes
// values back through the document, which also keeps the modified flag.
const ObjectRef kNoTarget{};

std::vector<ObjectRef> selectedOf(const CPageData& page) {
    // The buffer has room for as many references as the page has slots, since ListSelectedObjects
    // writes into a bare array. Its return value then cuts the list to the real length.
    std::vector<ObjectRef> all(kPageSlots);
    all.resize(static_cast<std::size_t>(page.selection().ListSelectedObjects(all.data())));
    return all;
}

// Two overlapping seals (z 5 at 100, z 7 at 140) and a shape far right.
struct OverlapPage {
    std::unique_ptr<CPageData> page = std::make_unique<CPageData>();
    OverlapPage() {
        // The numbers are centre, size and z-order. The seals span 50 to 150 and 90 to 190 across,
        // so they overlap from 90 to 150.
        PlaceSeal(*page, 0, {100, 100, 100, 60, 5});
        PlaceSeal(*page, 1, {140, 100, 100, 60, 7});
        PlaceShape(*page, 0, {500, 300, 80, 80, 3});
    }
};

TEST(PageSelectionTest, ClickSelectsTheTopObjectAndModifiersOnlyAdd) {
    struct Case {
        const char* name;
        std::vector<ObjectRef> before;
        FloatPoint point;
        bool shift, ctrl;
        int32_t hit;
        std::vector<ObjectRef> after;
    };
    const ObjectRef z5 = ref(PRIM_KIND::Label, 0), z7 = ref(PRIM_KIND::Label, 1),
                    shape = ref(PRIM_KIND::Shape, 0);
    // The points follow from the boxes: x 120 lies in both seals, x 60 only in the lower one, and
    // (400, 50) on nothing. The lists in the last column are in listing order, seals before shapes
    // and lower slots first, not in the order of selecting.
    const std::vector<Case> cases = {
        {"the overlap gives the higher z-order", {}, {120, 100}, false, false, HIT_BODY, {z7}},
        {"only the lower one there", {}, {60, 100}, false, false, HIT_BODY, {z5}},
        {"empty space clears", {z5, shape}, {400, 50}, false, false, HIT_NONE, {}},
        {"empty space with shift keeps",
         {z5, shape},
         {400, 50},
         true,
         false,
         HIT_NONE,
         {z5, shape}},
        {"ctrl adds a third", {z7, shape}, {60, 100}, false, true, HIT_BODY, {z5, z7, shape}},
        {"a plain click leaves only it", {z7, shape}, {60, 100}, false, false, HIT_BODY, {z5}},
        {"a click on one of two keeps both",
         {z5, shape},
         {500, 300},
         false,
         false,
         HIT_BODY,
         {z5, shape}},
        {"shift never removes", {z5, shape}, {500, 300}, true, false, HIT_BODY, {z5, shape}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlapPage fixture;
        CPageData& page = *fixture.page;
        for (const ObjectRef& r : c.before) {
            // The flag is set directly, so the starting selection does not depend on the method
            // under test.
            VisitObject(page, r, [](auto& slot) { slot.prim.selected = 1; });
        }
        // The last argument names the picture being drawn into; kNoTarget says there is none.
        EXPECT_EQ(page.selection().SelectAtPoint(c.point, 1.0f, false, c.shift, c.ctrl, kNoTarget),
                  c.hit);
        EXPECT_EQ(selectedOf(page), c.after);
    }
}

TEST(PageSelectionTest, HandlesAndGripOnlyOnASingleSelectedObject) {
    // A seal 100 x 60 at (100, 100): frame (50, 70) to (150, 130).
    struct Case {
        const char* name;
        bool alsoSelectShape;
        bool rotationMode;
        FloatPoint point;
        int32_t hit;
    };
    // The handles reach beyond the frame: (47, 67) is 3 outside the corner (50, 70), and (153,
    // 100) is 3 to the right of the edge at 150. In rotation mode the grip at the bottom-right
    // corner (150, 130) takes their place. With two objects selected, the same outside points hit
    // nothing, while the body still answers.
    const std::vector<Case> cases = {
        {"top-left handle", false, false, {47, 67}, HIT_TOP_LEFT},
        {"right edge handle", false, false, {153, 100}, HIT_RIGHT},
        {"body", false, false, {100, 100}, HIT_BODY},
        {"two selected: no handle", true, false, {47, 67}, HIT_NONE},
        {"two selected: body", true, false, {100, 100}, HIT_BODY},
        {"rotation mode: the grip", false, true, {152, 132}, HIT_CORNER},
        {"rotation mode: no handles", false, true, {47, 67}, HIT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<CPageData>();
        // The last value marks the seal as selected; the shape far away is selected only in the
        // cases that need a second object.
        PlaceSeal(*page, 0, {100, 100, 100, 60, 2, true});
        PlaceShape(*page, 0, {500, 300, 80, 80, 1, c.alsoSelectShape});
        EXPECT_EQ(page->selection().HitTestSelection(c.point, 1.0f, c.rotationMode), c.hit);
    }
    // An unselected object never answers, also as the lowest one.
    auto page = std::make_unique<CPageData>();
    // This time the seal under the point is unselected and the selected shape is elsewhere, so the
    // right answer is no hit although the point lies on an object.
    PlaceSeal(*page, 0, {100, 100, 100, 60, 1});
    PlaceShape(*page, 0, {500, 300, 80, 80, 2, true});
    EXPECT_EQ(page->selection().HitTestSelection({100, 100}, 1.0f, false), HIT_NONE);
}

TEST(PageSelectionTest, ThePictureBeingDrawnIntoShowsNoHandles) {
    auto page = std::make_unique<CPageData>();
    PlacePicture(*page, 2, {200, 200, 100, 80, 1, true});
    // The picture's frame starts at (150, 160), and this point is 3 outside it in both directions.
    // Nothing but a handle can answer here.
    const FloatPoint topLeftHandle{147, 157};
    const ObjectRef drawing{PRIM_KIND::Draw, HIT_NONE, 2};
    EXPECT_EQ(page->selection().SelectAtPoint(topLeftHandle, 1.0f, false, false, false, drawing),
              HIT_NONE);
    // The click before this one hit nothing and, without shift or ctrl, cleared the selection. The
    // picture has to be placed again as selected, or it would have no handles to hit.
    PlacePicture(*page, 2, {200, 200, 100, 80, 1, true});
    EXPECT_EQ(page->selection().SelectAtPoint(topLeftHandle, 1.0f, false, false, false, kNoTarget),
              HIT_TOP_LEFT);
    EXPECT_EQ(page->selection().SelectAtPoint({200, 200}, 1.0f, false, false, false, drawing),
              HIT_BODY);
}

TEST(PageSelectionTest, RubberBandAddsWhatItTouchesIncludingARotatedCorner) {
    auto page = std::make_unique<CPageData>();
    // Turned by 45 degrees, its corners reach out to about 100 +- 70.7.
    PRIM_LABEL& turned = PlaceSeal(*page, 0, {100, 100, 100, 100, 1});
    // Half the diagonal of the 100 x 100 box is 50 times the square root of 2, about 70.7, which
    // puts a corner at (170.7, 100).
    PrimTransform::Rotate(turned.transform, 45);
    // This shape is selected from the start and lies outside the band, so it shows that the band
    // adds to the selection and does not replace it.
    PlaceShape(*page, 0, {400, 100, 40, 40, 2, true});
    PlaceBalloon(*page, 0, {600, 400, 60, 40, 3});

    // (160, 95)-(175, 105) misses the upright box (right edge 150) but
    // touches the turned corner at (170.7, 100).
    page->selection().SelectInRect({160, 95, 15, 10}, 1.0f);
    // The band is given by its top-left corner and size, unlike the placed objects, which are
    // given by their centres. The balloon is neither touched nor selected before, so it is absent.
    EXPECT_EQ(selectedOf(*page),
              (std::vector<ObjectRef>{ref(PRIM_KIND::Label, 0), ref(PRIM_KIND::Shape, 0)}));
}

TEST(PageSelectionTest, TabWalksTheZOrderAndWraps) {
    // z-orders 1 .. 6 over text frames, seals and shapes.
    auto page = std::make_unique<CPageData>();
    PlaceText(*page, 0, {50, 50, 40, 40, 1});
    PlaceSeal(*page, 0, {150, 50, 40, 40, 2});
    PlaceShape(*page, 0, {250, 50, 40, 40, 3});
    PlaceText(*page, 1, {350, 50, 40, 40, 4});
    PlaceShape(*page, 1, {450, 50, 40, 40, 5});
    PlaceSeal(*page, 1, {550, 50, 40, 40, 6});
    // Each pair is the selected object and the one Tab must reach. The next z-order often belongs
    // to another kind or a lower slot, so a walk through the slots would fail.
    const std::vector<std::pair<ObjectRef, ObjectRef>> steps = {
        {ref(PRIM_KIND::RichText, 1), ref(PRIM_KIND::Shape, 1)}, // 4 -> 5, text to shape
        {ref(PRIM_KIND::Shape, 1), ref(PRIM_KIND::Label, 1)},    // 5 -> 6
        {ref(PRIM_KIND::Label, 1), ref(PRIM_KIND::RichText, 0)}, // 6 wraps to 1
        {ref(PRIM_KIND::Shape, 0), ref(PRIM_KIND::RichText, 1)}, // 3 -> 4, shape to text
    };
    for (const auto& [from, to] : steps) {
        // The previous step left its target selected. Without clearing it there would be two
        // selected objects, and Tab would do nothing.
        page->selection().DeselectAll();
        VisitObject(*page, from, [](auto& slot) { slot.prim.selected = 1; });
        page->selection().SelectNextObject();
        EXPECT_EQ(selectedOf(*page), std::vector<ObjectRef>{to});
    }
    // Two selected: Tab does nothing.
    VisitObject(*page, ref(PRIM_KIND::Label, 0), [](auto& slot) { slot.prim.selected = 1; });
    // The last step left text frame 1 selected, so together with the seal there are two.
    const auto before = selectedOf(*page);
    page->selection().SelectNextObject();
    EXPECT_EQ(selectedOf(*page), before);
}

TEST(PageSelectionTest, CountsListsAndTheQuestionPanel) {
    auto page = std::make_unique<CPageData>();
    EXPECT_EQ(page->selection().CountSelected(), 0);
    EXPECT_FALSE(page->selection().HasSelection());
    for (int i = 0; i < 5; ++i) {
        PlaceShape(*page, i, {50 + 60 * i, 50, 40, 40, i + 1, true});
    }
    // Five shapes are selected, but the count stops at 2, so that result means two or more and is
    // no total.
    EXPECT_EQ(page->selection().CountSelected(), 2);
    EXPECT_TRUE(page->selection().HasSelection());
    ObjectRef found;
    // The reference is filled even when there is more than one object. A caller must check for the
    // result 1 before treating it as the single selected object.
    EXPECT_EQ(page->selection().FindSingleSelected(found), 2);
    EXPECT_EQ(found, ref(PRIM_KIND::Shape, 1)); // the second one found

    PlaceQuestion(*page, {400, 300, 200, 100, 9, true});
    // A selected question panel turns the answer to false even though the five shapes are still
    // selected.
    EXPECT_FALSE(page->selection().HasSelection());
    // An object that is selected but not in use does not count.
    page->selection().DeselectAll();
    page->Slot<PRIM_SHAPE>(4).prim.selected = 1;
    page->Slot<PRIM_SHAPE>(4).prim.inUse = 0;
    EXPECT_EQ(page->selection().CountSelected(), 0);
    EXPECT_EQ(page->selection().FindSingleSelected(found), 0);
}

TEST(PageSelectionTest, SavedSelectionComesBackOverNewSelections) {
    auto page = std::make_unique<CPageData>();
    PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true});
    PlaceShape(*page, 3, {200, 100, 40, 40, 2});
    page->selection().SaveFlags();
    page->selection().DeselectAll();
    page->Slot<PRIM_SHAPE>(3).prim.selected = 1;
    // Restoring overwrites the flags and does not add to them: the seal saved as selected returns,
    // and the shape selected in the meantime is dropped.
    page->selection().RestoreFlags();
    EXPECT_EQ(selectedOf(*page), std::vector<ObjectRef>{ref(PRIM_KIND::Label, 0)});
}

// The summary.

TEST(SelectionInfoTest, NothingSelectedLeavesEveryStateZero) {
    auto page = std::make_unique<CPageData>();
    PlaceSeal(*page, 0, {100, 100, 40, 40, 1});
    SelectionInfo info;
    // The seal on the page is not selected, so it must not contribute: the kind is None and the
    // states stay 0.
    EXPECT_EQ(page->selection().GetInfo(info), PRIM_KIND::None);
    EXPECT_EQ(info.kind, PRIM_KIND::None);
    EXPECT_EQ(info.lock.state, 0);
    EXPECT_EQ(info.link.state, 0);
    EXPECT_EQ(info.label.fontSize.state, 0);
}

TEST(SelectionInfoTest, LinksOfTwoSealsAgreeOrDiffer) {
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "same links" : "different links");
        auto page = std::make_unique<CPageData>();
        PlaceSeal(*page, 0, {100, 100, 40, 40, 1, true}).prim.SetLink(u"https://a.test/");
        PlaceSeal(*page, 1, {200, 100, 40, 40, 2, true})
            .prim.SetLink(same ? u"https://a.test/" : u"https://b.test/");
        SelectionInfo info;
        EXPECT_EQ(page->selection().GetInfo(info), PRIM_KIND::Label);
        // Equal links give state 1 and a value that can be used. Different links give state 2, and
        // the value is then not checked.
        EXPECT_EQ(info.link.state, same ? 1 : 2);
        if (same) {
            EXPECT_EQ(WideView(info.link.value), u"https://a.test/");
        }
        // The z-orders 1 and 2 differ in both rounds, so one attribute can be mixed while another
        // is uniform.
        EXPECT_EQ(info.zOrder.state, 2);
    }
}

TEST(PageSelectionTest, DeselectingAKindLeavesTheOtherKindsSelected) {
    auto page = std::make_unique<CPageData>();
    // The two text frames sit in slots 0 and 3, so the deselecting has to go on past empty slots.
    PlaceText(*page, 0, {100, 100, 80, 40, 1, true}, "a");
    PlaceText(*page, 3, {200, 100, 80, 40, 2, true}, "b");
    PlaceSeal(*page, 0, {300, 100, 80, 40, 3, true});
    page->selection().DeselectKind(PRIM_KIND::RichText);
    EXPECT_EQ(selectedOf(*page), (std::vector<ObjectRef>{ref(PRIM_KIND::Label, 0)}));
}

TEST(SelectionInfoTest, AMixedSelectionStopsAtTheSecondKind) {
    auto page = std::make_unique<CPageData>();
    PlaceText(*page, 0, {100, 100, 80, 40, 1, true}).prim.lock = LOCK_MOVE;
    PlaceSeal(*page, 0, {200, 100, 40, 40, 2, true}).prim.lock = LOCK_MOVE;
    PRIM_BALLOON& balloon = PlaceBalloon(*page, 0, {300, 100, 60, 40, 3, true});
    balloon.prim.lock = LOCK_FULL;
    balloon.prim.soundIndex = 4;

    SelectionInfo info;
    // Gathering goes from the text frame to the seal, where the second kind ends it. The balloon's
    // lock and its sound 4 are not seen; either would have turned the matching state to 2. The
    // common values of a mixed summary therefore need not hold for the whole selection.
    EXPECT_EQ(page->selection().GetInfo(info), PRIM_KIND::Mixed);
    EXPECT_EQ(info.kind, PRIM_KIND::Mixed);
    // The common attributes saw the text frame and the seal only.
    EXPECT_EQ(info.lock.state, 1);
    EXPECT_EQ(info.lock.value, LOCK_MOVE);
    EXPECT_EQ(info.soundIndex.state, 1);
    EXPECT_EQ(info.soundIndex.value, -1);
    EXPECT_EQ(info.zOrder.state, 2);
    // The text frame's section is filled, the others are not.
    EXPECT_EQ(info.text.pointSize.state, 1);
    // The seal added to the common attributes, but its own section stayed empty because the kind
    // was already mixed.
    EXPECT_EQ(info.label.fontSize.state, 0);
    EXPECT_EQ(info.balloon.fillColour.state, 0);
}

TEST(SelectionInfoTest, AFullyLockedObjectTakesOnlyItsLockAndAnUnlockIsAChange) {
    DocumentFixture f;
    CPageData& page = f.document->page();
    PRIM_BALLOON& balloon = PlaceBalloon(page, 0, {300, 100, 60, 40, 1, true});
    balloon.prim.lock = LOCK_FULL;
    balloon.prim.SetLink(u"https://old.test/");
    const uint32_t fill = balloon.fillColour;

    SelectionInfo info;
    page.selection().GetInfo(info);
    info.lock.Set(LOCK_NONE);
    // Flipping the 24 colour bits gives a value that is sure to differ from the present one, so a
    // write would be noticed.
    info.balloon.fillColour.Set(fill ^ 0xFFFFFFu);
    CopyWide(info.link.value, u"https://new.test/");
    info.link.state = 1;
    // The flag is cleared just before applying, so that a true afterwards can come only from the
    // call under test.
    f.document->SetModified(false);
    f.document->ApplySelectionInfo(info, TextAttribute::AllMarked);

    // The lock that the balloon had when the call began decides what is written. It is now
    // unlocked, but the fill and link sent along with the unlock were skipped and would need
    // another call.
    EXPECT_EQ(balloon.prim.lock, LOCK_NONE);
    EXPECT_EQ(balloon.fillColour, fill);
    EXPECT_EQ(balloon.prim.Link(), u"https://old.test/");
    EXPECT_TRUE(f.document->modified());

    // The same lock again on a fully locked object changes nothing.
    balloon.prim.lock = LOCK_FULL;
    // The summary still carries the new fill and link with state 1, so the unchanged modified flag
    // also shows that these were held back by the lock.
    info.lock.Set(LOCK_FULL);
    f.document->SetModified(false);
    f.document->ApplySelectionInfo(info, TextAttribute::AllMarked);
    EXPECT_FALSE(f.document->modified());
}

TEST(SelectionInfoTest, ApplyWritesUniformValuesOnlyAndNeverTheZOrder) {
    DocumentFixture f;
    CPageData& page = f.document->page();
    PRIM_LABEL& a = PlaceSeal(page, 0, {100, 100, 40, 40, 1, true});
    PRIM_LABEL& b = PlaceSeal(page, 1, {200, 100, 40, 40, 2, true});
    a.bold = 1;
    PRIM_DRAW& picture = PlacePicture(page, 0, {300, 300, 80, 60, 3});

    SelectionInfo info;
    page.selection().GetInfo(info);
    // One seal is bold and the other is not. State 2 is what keeps the later apply from giving
    // both the same weight.
    ASSERT_EQ(info.label.bold.state, 2);
    // Applied to a mixed selection, each kind takes its own section.
    picture.prim.selected = 1;
    // Set marks a value as uniform, as if the whole selection shared it. The z-order is marked
    // too, and the seals must still keep 1 and 2, because writing 40 to both would lose their
    // stacking.
    info.zOrder.Set(40);
    info.fileIndex.Set(7);
    info.label.textColour.Set(0x0000FFu);
    info.frame.borderWidth.Set(5);
    f.document->SetModified(false);
    f.document->ApplySelectionInfo(info, TextAttribute::AllMarked);

    EXPECT_TRUE(f.document->modified());
    EXPECT_EQ(a.bold, 1); // mixed: left alone
    EXPECT_EQ(b.bold, 0);
    EXPECT_EQ(a.textColour, 0x0000FFu);
    EXPECT_EQ(b.textColour, 0x0000FFu);
    EXPECT_EQ(a.prim.fileIndex, 7);
    // The file index is a common attribute and reaches seals and picture alike, while the text
    // colour goes to the seals and the border width to the picture.
    EXPECT_EQ(picture.prim.fileIndex, 7);
    EXPECT_EQ(picture.borderWidth, 5);
    EXPECT_EQ(a.prim.zOrder, 1);
    EXPECT_EQ(b.prim.zOrder, 2);
}

} // namespace
} // namespace folvane
