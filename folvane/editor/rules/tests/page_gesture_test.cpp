// The page edit window's left-button rules without a window: the drag kind
// of each hit code, what presses select, what drags do to the selection,
// each freehand tool's stroke, the cursor over the page and the presses of
// the text frame being edited.

#include "folvane/editor/rules/page_gesture.h"

#include "folvane/document/editing/text_edit_session.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/document/testing/recording_text_edit_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace folvane {
namespace {

// Each row is an inclusive run of hit codes that share one drag kind. The rows cover -1 to 17
// without a gap, so the codes just outside the draggable 1 to 15 are checked to give None as well.
TEST(DragKindTest, EachHitCodeNamesItsDrag) {
    const struct {
        int32_t first, last;
        DragKind kind;
    } ranges[] = {
        {-1, -1, DragKind::None},        {0, 0, DragKind::None},
        {1, 1, DragKind::RubberBand},    {2, 2, DragKind::Rotation},
        {3, 3, DragKind::Move},          {4, 7, DragKind::EdgeHandle},
        {8, 11, DragKind::CornerHandle}, {12, 15, DragKind::ControlPoint},
        {16, 17, DragKind::None},
    };
    for (const auto& r : ranges) {
        for (int32_t hit = r.first; hit <= r.last; ++hit) {
            EXPECT_EQ(DragKindOf(hit), r.kind) << hit;
        }
    }
}

// Drives a real PageGesture on a fixture document. The members are built in the order they stand,
// which matters: page refers into f's document, text needs f and window, and gesture needs the
// document and text. As page is a reference, objects placed through it are the ones the gesture
// sees.
class PageGestureTest : public ::testing::Test {
protected:
    DocumentFixture f;
    RecordingTextEditWindow window;
    CPageData& page = f.document->page();
    TextEditSession text{f.context, window};
    PageGesture gesture{*f.document, text};

    // The window has the focus.
    PageGestureTest() { text.Caret().Create(); }

    // A page point in the window.
    static QPoint At(int x, int y) {
        // Tests give positions in page pixels, while the gesture takes window points, which lie
        // further right and down by the page margin.
        return {x + PageGesture::kPageMargin, y + PageGesture::kPageMargin};
    }

    // Returns what the press reported. The release at the same point leaves no button down for the
    // next step.
    GesturePress Click(QPoint at, bool shift = false, bool ctrl = false) {
        const GesturePress press = gesture.Press(at, shift, ctrl);
        gesture.Release(at);
        return press;
    }
    // Goes through the midpoint so that the gesture sees a move on the way as well as the last
    // one: from (30, 40) to (250, 150) it passes (140, 95).
    void Drag(QPoint from, QPoint to, bool shift = false) {
        gesture.Press(from, shift, false);
        gesture.Move((from + to) / 2, shift);
        gesture.Move(to, shift);
        gesture.Release(to);
    }
    // The selected objects as (kind, slot).
    using Refs = std::set<std::pair<PRIM_KIND, int32_t>>;
    // Read from the objects' own flags, not from the gesture. The kind belongs in the pair because
    // slots are counted per kind: Label 0 and Shape 0 are different objects. A set makes the order
    // of the walk irrelevant.
    Refs Selected() const {
        Refs selected;
        ForEachObject(page, [&](const auto& slot, PRIM_KIND kind, int32_t index) {
            if (slot.prim.selected) {
                selected.emplace(kind, index);
            }
        });
        return selected;
    }
};

TEST_F(PageGestureTest, PressesSelectAndEmptySpaceStartsARubberBand) {
    // The first two seals span x 50 to 150 and 90 to 190, so a press at x = 120 hits both. The
    // fifth number, 5 against 7, puts the second on top.
    PlaceSeal(page, 0, {100, 100, 100, 60, 5});
    PlaceSeal(page, 1, {140, 100, 100, 60, 7});
    PlaceShape(page, 0, {400, 300, 80, 80, 2});
    // The shared groupId ties these two together: a press on the first must select the second too.
    PlaceSeal(page, 2, {600, 100, 40, 40, 3}).prim.groupId = 1;
    PlaceSeal(page, 3, {700, 100, 40, 40, 4}).prim.groupId = 1;
    const std::pair<PRIM_KIND, int32_t> low{PRIM_KIND::Label, 0}, high{PRIM_KIND::Label, 1},
        shape{PRIM_KIND::Shape, 0}, grouped{PRIM_KIND::Label, 2}, partner{PRIM_KIND::Label, 3};
    // One after the other, each on the selection the one before left.
    const struct {
        const char* name;
        QPoint at;
        bool shift;
        DragKind drag;
        Refs selected;
    } steps[] = {
        {"the overlap gives the top one", At(120, 100), false, DragKind::Move, {high}},
        {"Shift adds", At(400, 300), true, DragKind::Move, {high, shape}},
        {"Shift on empty space keeps", At(600, 500), true, DragKind::RubberBand, {high, shape}},
        {"empty space clears", At(600, 500), false, DragKind::RubberBand, {}},
        {"one of a group brings the group",
         At(600, 100),
         false,
         DragKind::Move,
         {grouped, partner}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const GesturePress press = gesture.Press(step.at, step.shift, false);
        EXPECT_EQ(press.kind, PressKind::Selection);
        EXPECT_TRUE(gesture.ButtonDown());
        // The hit code lives only from press to release; afterwards it must map to None again, or
        // a later move would still count as a drag.
        EXPECT_EQ(DragKindOf(gesture.DragHit()), step.drag);
        gesture.Release(step.at);
        EXPECT_FALSE(gesture.ButtonDown());
        EXPECT_EQ(DragKindOf(gesture.DragHit()), DragKind::None);
        EXPECT_EQ(Selected(), step.selected);
    }
    // A band from empty space over the two seals only.
    Drag(At(30, 40), At(250, 150));
    // The band spans 30 to 250 by 40 to 150 and encloses both seals, which end at x = 190. The
    // group selected by the last step is dropped, since Shift is not held.
    EXPECT_EQ(Selected(), (Refs{low, high}));
}

TEST_F(PageGestureTest, DragsMoveResizeAndTurnTheSelection) {
    // Moving by a whole page width is sure to carry the seal's centre past the right edge.
    const int width = f.document->GetPageWidth();
    // The numbers are the seal's centre and size after the release. For the right handle, the left
    // edge stays at 150 and the right one goes to 270, so the width is 120 and the centre 210. A
    // turn leaves all four alone and shows only in the transform. The dropped move still marks the
    // document modified.
    const struct {
        const char* name;
        bool selected, rotation;
        QPoint from, to;
        int cx, cy, w, h;
        bool turned, modified;
    } cases[] = {
        // The seal lies at 150 .. 250 by 170 .. 230.
        {"a press selects and the drag moves", false, false, At(200, 200), At(230, 210), 230, 210,
         100, 60, false, true},
        // The handle lies outside the edge; the new edge is where the mouse is.
        {"the right handle: the left edge stays", true, false, At(252, 200), At(270, 200), 210, 200,
         120, 60, false, true},
        {"a move off the page is dropped", true, false, At(200, 200), At(200 + width, 200), 200,
         200, 100, 60, false, true},
        // The grip at the corner, (52, 32) from the centre, a quarter turn on.
        {"the grip turns it in place", true, true, At(252, 232), At(168, 252), 200, 200, 100, 60,
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the seal and the transform that the one before left.
        page.Reset();
        PRIM_LABEL& seal = PlaceSeal(page, 0, {200, 200, 100, 60, 1, c.selected});
        f.context.freeRotation = c.rotation ? 1 : 0;
        // Cleared after the seal is placed, so that the flag tells of the gesture alone.
        f.document->SetModified(false);
        gesture.Press(c.from, false, false);
        gesture.Move(c.to, false);
        gesture.Release(c.to);
        EXPECT_EQ(seal.prim.cx, c.cx);
        EXPECT_EQ(seal.prim.cy, c.cy);
        EXPECT_EQ(seal.prim.width, c.w);
        EXPECT_EQ(seal.prim.height, c.h);
        EXPECT_EQ(seal.transform.isSet, c.turned ? 1 : 0);
        if (c.turned) {
            // A quarter turn has cosine 0 and sine 1 or -1. The absolute value leaves the sign
            // open, and the tolerance allows for whole-pixel mouse points.
            EXPECT_NEAR(seal.transform.m11, 0.0f, 0.05f);
            EXPECT_NEAR(std::abs(seal.transform.m12), 1.0f, 0.05f);
        }
        EXPECT_EQ(f.document->modified(), c.modified);
        EXPECT_FALSE(gesture.Dragged());
    }
}

class FreehandGestureTest : public PageGestureTest {
protected:
    // Sets up a selected picture frame at 150 to 450 by 150 to 350, ready to be drawn into. The
    // frame and the tool must be set before UpdateDrawTarget, which picks the target from the
    // state it finds; the check catches a setup that gives none.
    PRIM_DRAW& Target(int32_t tool) {
        page.Reset();
        PRIM_DRAW& frame = PlacePicture(page, 0, {300, 250, 300, 200, 1, true});
        frame.editMode = 1;
        f.context.drawTool = tool;
        gesture.UpdateDrawTarget();
        EXPECT_EQ(gesture.DrawTarget().kind, PRIM_KIND::Draw);
        return frame;
    }
};

TEST_F(FreehandGestureTest, EachToolStrokesAsItsKindSays) {
    const struct {
        int32_t tool;
        bool wholeWindow; // a move repaints the window, not the stretch of the pen
        bool linePreview;
        int32_t toolAfter;
    } cases[] = {
        {DRAW_TOOL_PENCIL, false, false, DRAW_TOOL_PENCIL},
        {DRAW_TOOL_LINE, true, true, DRAW_TOOL_LINE},
        {DRAW_TOOL_ARROW, true, true, DRAW_TOOL_ARROW},
        {DRAW_TOOL_FILL, false, false, DRAW_TOOL_FILL},
        {DRAW_TOOL_ERASER, false, false, DRAW_TOOL_ERASER},
        // The dropper returns to the tool before it.
        {DRAW_TOOL_DROPPER, false, false, DRAW_TOOL_ARROW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        Target(c.tool);
        // Set for every tool, though only the dropper may go back to it; the others must keep
        // their own.
        f.context.previousDrawTool = DRAW_TOOL_ARROW;
        f.document->SetModified(false);
        EXPECT_EQ(gesture.Press(At(200, 250), false, false).kind, PressKind::Stroke);
        const GestureMove move = gesture.Move(At(260, 270), false);
        EXPECT_TRUE(move.repaint);
        EXPECT_FALSE(move.cursor);
        // An empty area stands for the whole window. Otherwise the area must cover the stretch
        // from the press to the mouse, or part of the new stroke would stay unpainted.
        EXPECT_EQ(move.area.isEmpty(), c.wholeWindow);
        if (!c.wholeWindow) {
            EXPECT_TRUE(move.area.contains(QRect(At(200, 250), At(260, 270))));
        }
        // The preview runs from the press to the current mouse point and must be gone after the
        // release.
        EXPECT_EQ(gesture.LinePreview(),
                  c.linePreview ? std::optional(QLine(At(200, 250), At(260, 270))) : std::nullopt);
        EXPECT_EQ(gesture.Release(At(260, 270)), ReleaseKind::Stroke);
        EXPECT_EQ(gesture.LinePreview(), std::nullopt);
        EXPECT_EQ(f.context.drawTool, c.toolAfter);
        EXPECT_TRUE(f.document->modified());
    }
}

// Runs once without a hook and once with one. Without it the gesture clears the frame's edit mode
// itself; with it the hook is called once and the edit mode is left to it. The tool goes back to
// none both times, although this hook only counts.
TEST_F(FreehandGestureTest, APressBesideTheTargetEndsDrawingAndSelectsWhatLiesThere) {
    for (const bool hooked : {false, true}) {
        SCOPED_TRACE(hooked ? "the window ends drawing" : "the target ends drawing");
        int ended = 0;
        gesture.SetEndDrawing(hooked ? std::function<void()>([&ended] { ++ended; })
                                     : std::function<void()>());
        PRIM_DRAW& frame = Target(DRAW_TOOL_PENCIL);
        // Spans 560 to 640 by 420 to 480, clear of the picture frame, which ends at x = 450.
        PlaceShape(page, 0, {600, 450, 80, 60, 2});
        const GesturePress press = Click(At(600, 450));
        EXPECT_EQ(press.kind, PressKind::Selection);
        EXPECT_EQ(f.context.drawTool, DRAW_TOOL_NONE);
        EXPECT_EQ(ended, hooked ? 1 : 0);
        EXPECT_EQ(frame.editMode, hooked ? 1 : 0) << "the hook's own to clear";
        EXPECT_EQ(Selected(), (Refs{{PRIM_KIND::Shape, 0}}));
    }
}

TEST_F(PageGestureTest, TheCursorFollowsWhatLiesUnderTheMouse) {
    const struct {
        const char* name;
        std::function<void()> set;
        QPoint at;
        PageCursor cursor;
    } cases[] = {
        {"empty space", [] {}, At(500, 400), PageCursor::Arrow},
        {"the selection's body", [] {}, At(200, 200), PageCursor::Move},
        {"a handle", [] {}, At(252, 200), PageCursor::Handle},
        {"the grip in rotation mode", [this] { f.context.freeRotation = 1; }, At(252, 232),
         PageCursor::Rotation},
        {"a question page", [this] { page.kyozaiFlag = 1; }, At(200, 200), PageCursor::Arrow},
        {"a text frame being edited",
         [this] {
             // The seal is deselected first, so that the text frame is the only selected object
             // when editing starts.
             page.Slot<PRIM_LABEL>(0).prim.selected = 0;
             PlaceText(page, 0, {500, 400, 100, 40, 2, true}, "ab");
             gesture.StartTextEditing();
             gesture.PressEditedText(At(500, 400));
             gesture.Release(At(500, 400));
         },
         At(200, 200), PageCursor::Text},
        {"a picture frame being drawn into",
         [this] {
             page.Slot<PRIM_LABEL>(0).prim.selected = 0;
             PlacePicture(page, 0, {500, 400, 100, 40, 2, true});
             f.context.drawTool = DRAW_TOOL_FILL;
             gesture.UpdateDrawTarget();
         },
         At(200, 200), PageCursor::Pen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.Reset();
        // The flags are put back before UpdateDrawTarget, so that the target of an earlier case is
        // dropped. The case's own set runs last, on a page with one selected seal.
        page.kyozaiFlag = 0;
        f.context.freeRotation = 0;
        f.context.drawTool = DRAW_TOOL_NONE;
        PlaceSeal(page, 0, {200, 200, 100, 60, 1, true});
        gesture.UpdateDrawTarget();
        c.set();
        // No button is down here: this is plain hovering, which picks a cursor and must not ask
        // for a repaint. In the last two cases the mouse is over the seal, yet the edit mode
        // decides the cursor.
        const GestureMove move = gesture.Move(c.at, false);
        EXPECT_EQ(move.cursor, c.cursor);
        EXPECT_FALSE(move.repaint);
        gesture.Press(At(700, 500), false, false); // leaves the edit modes for the next case
        gesture.Release(At(700, 500));
    }
}

TEST_F(PageGestureTest, AQuestionPageTakesNoEditing) {
    PRIM_LABEL& seal = PlaceSeal(page, 0, {200, 200, 100, 60, 1, true});
    page.kyozaiFlag = 1;
    EXPECT_EQ(gesture.Press(At(200, 200), false, false).kind, PressKind::None);
    EXPECT_TRUE(gesture.ButtonDown()) << "the release is still the press's";
    gesture.Move(At(260, 260), false);
    EXPECT_EQ(gesture.Release(At(260, 260)), ReleaseKind::None);
    // The drag went 60 pixels each way, so a seal that took part would now be at 260.
    EXPECT_EQ(seal.prim.cx, 200);
    EXPECT_FALSE(f.document->modified());
}

TEST_F(PageGestureTest, TheEditedTextFrameTakesPressesInsideItAndAPressOutsideEndsIt) {
    PRIM_RichTEXT& frame = PlaceText(page, 0, {300, 200, 240, 80, 1, true}, "abcd");
    // The double click: editing starts, and its second press places the
    // caret; its release ends the press.
    gesture.StartTextEditing();
    // Asserted, because everything below depends on this frame being edited.
    ASSERT_EQ(text.Frame(), &frame);
    ASSERT_TRUE(f.context.TextEditing());
    EXPECT_EQ(gesture.TextTarget(), ref(PRIM_KIND::RichText, 0));
    // StartTextEditing already counts as a press, before PressEditedText has placed the caret.
    EXPECT_TRUE(gesture.TextPress());
    gesture.PressEditedText(At(300, 200));
    EXPECT_TRUE(gesture.ButtonDown());
    gesture.Release(At(300, 200));
    EXPECT_FALSE(gesture.TextPress());

    // Inside: the caret and selection follow the press, the frame stays edited.
    EXPECT_EQ(gesture.Press(At(300, 200), false, false).kind, PressKind::Text);
    EXPECT_TRUE(gesture.TextPress());
    EXPECT_TRUE(gesture.Move(At(310, 200), false).repaint);
    gesture.Release(At(310, 200));
    EXPECT_EQ(text.Frame(), &frame);
    EXPECT_TRUE(f.context.TextEditing());

    // Outside: editing ends, and so does the text target.
    const GesturePress press = Click(At(650, 500));
    EXPECT_EQ(press.kind, PressKind::Selection);
    EXPECT_TRUE(press.endedTextEditing);
    EXPECT_EQ(text.Frame(), nullptr);
    EXPECT_FALSE(f.context.TextEditing());
    EXPECT_EQ(gesture.TextTarget().kind, PRIM_KIND::None);
    // The flag belongs to the one press that ended editing; the same click again has nothing left
    // to end.
    EXPECT_FALSE(Click(At(650, 500)).endedTextEditing);
}

} // namespace
} // namespace folvane
