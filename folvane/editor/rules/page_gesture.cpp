/*
 * Turns mouse presses, moves and releases on the page pad into freehand strokes, text selection,
 * object drags or a rubber band. Press decides which of these begins and records it in stroking_,
 * textPress_ or dragHit_; Move and Release check them in that order, and Release commits the
 * result and clears them. While objects are dragged, the changes gather in dragList_ and reach the
 * page on release. The draw target follows the page's selection through UpdateDrawTarget, which
 * also decides when the undo history starts afresh.
 */
#include "folvane/editor/rules/page_gesture.h"

#include "folvane/document/editing/text_edit_session.h"
#include "folvane/document/objects/flashcard_captions.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"

#include <cstddef>

namespace folvane {

namespace {

// The distance between window and page coordinates: TargetRect adds it to page rectangles, and the
// rubber band takes it off the press point.
constexpr int kMargin = PageGesture::kPageMargin;

// The question-material kind of a page whose cards take captions.
constexpr int32_t kFlashcardPage = 2;

// The hit code of a press that selected nothing: a rubber band follows.
constexpr int32_t kRubberBandHit = 1;

// The phases of a text frame's mouse selection.
constexpr int kTextPress = 0;
constexpr int kTextDrag = 1;
constexpr int kTextRelease = 2;

IntPoint Point(QPoint at) {
    return {at.x(), at.y()};
}

FloatPoint WindowPoint(QPoint at) {
    return {static_cast<float>(at.x()), static_cast<float>(at.y())};
}

bool IsLineTool(int32_t tool) {
    return tool == DRAW_TOOL_LINE || tool == DRAW_TOOL_ARROW;
}

GestureMove ShowCursor(PageCursor cursor) {
    GestureMove move;
    move.cursor = cursor;
    return move;
}

// A repaint of area, or of the whole window when it is empty.
GestureMove Repaint(const QRect& area = {}) {
    GestureMove move;
    move.repaint = true;
    move.area = area;
    return move;
}

GesturePress Pressed(PressKind kind) {
    GesturePress press;
    press.kind = kind;
    return press;
}

} // namespace

// The edge and corner tests are ranges, so they depend on the order of the hit codes between their
// two ends. Four consecutive codes from HIT_POINT0 stand for control points, and a code that fits
// nowhere gives None.
DragKind DragKindOf(int32_t hit) {
    if (hit == kRubberBandHit) {
        return DragKind::RubberBand;
    }
    if (hit == HIT_CORNER) {
        return DragKind::Rotation;
    }
    if (hit == HIT_BODY) {
        return DragKind::Move;
    }
    if (hit >= HIT_TOP && hit <= HIT_LEFT) {
        return DragKind::EdgeHandle;
    }
    if (hit >= HIT_TOP_LEFT && hit <= HIT_BOTTOM_RIGHT) {
        return DragKind::CornerHandle;
    }
    if (hit >= HIT_POINT0 && hit < HIT_POINT0 + 4) {
        return DragKind::ControlPoint;
    }
    return DragKind::None;
}

// Keeps references to the document, its context and the text session, so all three must outlive
// the gesture. The undo state gets its bitmaps from the document's pool before it is reset.
PageGesture::PageGesture(CPageDocument& document, TextEditSession& text)
    : document_(document), context_(document.context()), text_(text) {
    freehand_.TakeBitmaps(document.pool());
    freehand_.Reset();
}

CPageData& PageGesture::Page() const {
    return document_.page();
}

// A QRect built from two points counts the second as inside, so right() and bottom() give back the
// tracker's own edges: left 10 and right 50 make a width of 41.
QRect PageGesture::TargetRect(const ObjectRef& target) const {
    IntRect rect;
    Page().arrangement().GetObjectTrackerRect(target, rect, 1.0f);
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom))
        .translated(kMargin, kMargin);
}

// The targets.

void PageGesture::UpdateDrawTarget() {
    CPageData& page = Page();
    ObjectRef one;
    if (page.selection().FindSingleSelected(one) != 1 || one.kind != PRIM_KIND::Draw) {
        drawTarget_ = {};
        return;
    }
    PRIM_DRAW& frame = page.Slot<PRIM_DRAW>(one.slot);
    // Masking keeps the width within 0 to 3; a value of 5 would become 1.
    frame.penWidth = context_.lineWidth & 3;
    frame.penColour = context_.lineColor;
    // Compared before drawTarget_ is overwritten. The undo history is reset only when another
    // frame becomes the target, so the call after each stroke keeps what can be undone. Passing
    // through an empty target counts as a change, even when the same frame is selected again.
    const bool changed = drawTarget_.kind != PRIM_KIND::Draw || drawTarget_.slot != one.slot;
    drawTarget_ = {PRIM_KIND::Draw, HIT_NONE, one.slot};
    if (changed) {
        DrawUndoState& undo = freehand_;
        undo.Reset();
        undo.SetTargetFrame(&frame.picture, PRIM_DRAW::Identity(one.slot));
    }
}

// Finds the slot from the edited frame's address. A frame outside the current page's array, for
// instance one of another page, counts as no target, which keeps the subtraction within one array.
ObjectRef PageGesture::TextTarget() const {
    const PRIM_RichTEXT* frame = text_.Frame();
    const auto& frames = Page().Slots<PRIM_RichTEXT>();
    if (frame == nullptr || frame < frames.data() || frame >= frames.data() + frames.size()) {
        return {};
    }
    return {PRIM_KIND::RichText, HIT_NONE, static_cast<int32_t>(frame - frames.data())};
}

int32_t PageGesture::DrawTargetId() const {
    return drawTarget_.kind == PRIM_KIND::Draw ? PRIM_DRAW::Identity(drawTarget_.slot) : -1;
}

// Gives the slot only while a tool is chosen, a draw frame is the target and that frame is in edit
// mode; otherwise -1.
int32_t PageGesture::DrawingFrame() const {
    if (context_.drawTool == DRAW_TOOL_NONE || drawTarget_.kind != PRIM_KIND::Draw) {
        return -1;
    }
    return Page().Slot<PRIM_DRAW>(drawTarget_.slot).editMode != 0 ? drawTarget_.slot : -1;
}

int32_t PageGesture::StrokeFrameAt(QPoint at) const {
    const int32_t frame = DrawingFrame();
    if (frame < 0 || Page().kyozaiFlag != 0) {
        return -1;
    }
    // The border itself does not count: with left 30 and right 90, x from 31 to 89 draws.
    const QRect target = TargetRect(drawTarget_);
    return at.x() > target.left() && at.x() < target.right() && at.y() > target.top() &&
                   at.y() < target.bottom()
               ? frame
               : -1;
}

ObjectRef PageGesture::EditTarget() const {
    if (context_.drawTool != DRAW_TOOL_NONE) {
        return drawTarget_;
    }
    return TextTarget();
}

// Hands a changed width or colour to the current target without looking at the selection or
// touching the undo history.
void PageGesture::ApplyPenStyle() {
    if (drawTarget_.kind != PRIM_KIND::Draw) {
        return;
    }
    PRIM_DRAW& frame = Page().Slot<PRIM_DRAW>(drawTarget_.slot);
    frame.penWidth = context_.lineWidth & 3;
    frame.penColour = context_.lineColor;
}

// Runs an operation that needs no mouse point, so the positions are all zero. The target is
// refreshed first, so that it acts on the frame selected now. With a tool chosen, the press phase
// is followed by a release phase, as in a real stroke.
void PageGesture::ApplyToolOnce(int32_t operation) {
    UpdateDrawTarget();
    if (drawTarget_.kind != PRIM_KIND::Draw) {
        return;
    }
    PRIM_DRAW& frame = Page().Slot<PRIM_DRAW>(drawTarget_.slot);
    DrawUndoState& undo = freehand_;
    const int32_t id = PRIM_DRAW::Identity(drawTarget_.slot);
    ApplyFreehandTool(frame, undo, operation, {0, 0}, id, 1.0f, {0, 0}, {0, 0}, DRAW_PHASE_PRESS);
    if (context_.drawTool != DRAW_TOOL_NONE) {
        ApplyFreehandTool(frame, undo, operation, {0, 0}, id, 1.0f, {0, 0}, {0, 0},
                          DRAW_PHASE_RELEASE);
    }
}

void PageGesture::EndStroke() {
    stroking_ = false;
    strokeTool_ = DRAW_TOOL_NONE;
    moved_ = false;
}

// The slot should be that of the one selected draw frame: UpdateDrawTarget takes the target from
// the selection, while edit mode is set on the slot given here. If they differ, DrawingFrame does
// not report the frame.
void PageGesture::StartDrawing(int32_t slot) {
    context_.drawTool = DRAW_TOOL_PENCIL;
    UpdateDrawTarget();
    Page().Slot<PRIM_DRAW>(slot).editMode = 1;
}

// Sets textPress_ although no button went down, because PressEditedText does nothing unless it is
// set.
void PageGesture::StartTextEditing() {
    text_.EndEditingOfUnselected(Page());
    textPress_ = true;
}

// The press.

GesturePress PageGesture::Press(QPoint at, bool shift, bool ctrl) {
    // The order of the attempts matters: an open draw frame comes first, then the edited text,
    // then selecting. PressStroke may put the tool away and still return false, so that the same
    // press goes on to select what lies beside the frame.
    buttonDown_ = true;
    CPageData& page = Page();
    if (page.kyozaiFlag != 0) {
        // A question page takes no editing but its flashcards' captions.
        if (page.kyozaiFlag == kFlashcardPage) {
            const int card = page.kyozai.HitTestChoice(PagePoint(at), 1.0f);
            if (card >= 0 && card < FlashcardCaptions::kCount) {
                // The box or the dialog takes the release: the press ends here.
                buttonDown_ = false;
                GesturePress press = Pressed(PressKind::Flashcard);
                press.card = card;
                return press;
            }
        }
        return {};
    }
    if (PressStroke(at)) {
        return Pressed(PressKind::Stroke);
    }
    if (PressText(at)) {
        return Pressed(PressKind::Text);
    }
    PressSelect(at, shift, ctrl);
    GesturePress press = Pressed(PressKind::Selection);
    // A press elsewhere than in the edited text ends its editing.
    if (text_.Frame() != nullptr) {
        text_.EndEditing();
        press.endedTextEditing = true;
    }
    return press;
}

bool PageGesture::PressStroke(QPoint at) {
    if (context_.drawTool == DRAW_TOOL_NONE || drawTarget_.kind != PRIM_KIND::Draw) {
        return false;
    }
    PRIM_DRAW& frame = Page().Slot<PRIM_DRAW>(drawTarget_.slot);
    if (!frame.editMode) {
        return false;
    }
    if (StrokeFrameAt(at) >= 0) {
        // All four points start at the press. The first two move on with the mouse and give the
        // pen its latest segment; linePress_ stays put as the fixed end for line tools.
        previousPoint_ = currentPoint_ = linePress_ = lineCurrent_ = at;
        // The stroke keeps its own copy of the tool, so Move and Release finish with the one it
        // began with, even if the context's tool changes meanwhile.
        strokeTool_ = context_.drawTool;
        DrawUndoState& undo = freehand_;
        ApplyFreehandTool(frame, undo, strokeTool_, Point(at), DrawTargetId(), 1.0f, Point(at),
                          Point(at), DRAW_PHASE_PRESS);
        stroking_ = true;
        document_.SetModified(true);
        return true;
    }
    // A press beside the frame ends drawing and selects what lies there.
    context_.drawTool = DRAW_TOOL_NONE;
    // The tool is already cleared here, so the callback finds no frame being drawn in. Without a
    // callback the same ending is done on the spot: edit mode off, target refreshed, stroke
    // forgotten.
    if (endDrawing_) {
        endDrawing_();
    } else {
        frame.editMode = 0;
        UpdateDrawTarget();
        EndStroke();
    }
    stroking_ = false;
    return false;
}

// Unlike a stroke, a press on the border of the frame counts, since contains() includes the edges.
// The page is marked modified at the press, before any text changes.
bool PageGesture::PressText(QPoint at) {
    const ObjectRef target = TextTarget();
    if (target.kind != PRIM_KIND::RichText || !TargetRect(target).contains(at)) {
        return false;
    }
    textPressAt_ = textCurrent_ = at;
    textPress_ = true;
    text_.SelectByMouse(Point(at), Point(at), kTextPress);
    document_.SetModified(true);
    return true;
}

// Handles of the present selection win over objects lying under the pointer, so a press on a
// handle never selects anew. On the body or outside, SelectAtPoint decides, and a press that ends
// on a body widens the selection to whole groups before the drag list is built.
void PageGesture::PressSelect(QPoint at, bool shift, bool ctrl) {
    CPageData& page = Page();
    const bool rotation = context_.freeRotation != 0;
    int32_t hit = page.selection().HitTestSelection(PagePoint(at), 1.0f, rotation);
    const DragKind onSelection = DragKindOf(hit);
    if (onSelection == DragKind::None || onSelection == DragKind::RubberBand ||
        onSelection == DragKind::Move) {
        hit = page.selection().SelectAtPoint(PagePoint(at), 1.0f, rotation, shift, ctrl,
                                             context_.drawTool != DRAW_TOOL_NONE ? drawTarget_
                                                                                 : ObjectRef{});
        if (DragKindOf(hit) == DragKind::Move) {
            page.arrangement().SelectWholeGroups();
        }
    }
    pressAt_ = at;
    moved_ = false;
    if (hit == HIT_NONE) {
        // A rubber band from the press point.
        if (!shift && !ctrl) {
            page.selection().DeselectAll();
        }
        dragHit_ = kRubberBandHit;
        dragList_[0] = TrackerItem{};
        dragList_[0].valid = 1;
        dragList_[0].cx = at.x() - kMargin;
        dragList_[0].cy = at.y() - kMargin;
        dragList_[0].width = dragList_[0].height = 2;
        // An invalid item ends the list, so clearing the second one leaves the band alone in it.
        dragList_[1] = TrackerItem{};
        return;
    }
    dragHit_ = hit;
    StartDragList(at);
    if (!dragList_[0].valid) {
        dragHit_ = HIT_NONE;
    }
}

// Records where each item starts, in its own fields and in dragStarts_. The loop stops at the
// first invalid item, so entry i of dragStarts_ belongs to entry i of dragList_, which DragTo
// relies on.
void PageGesture::StartDragList(QPoint at) {
    Page().arrangement().BuildTrackerItems(dragList_.data(), 1.0f);
    dragStarts_.clear();
    aspectAxis_ = AspectAxis::None;
    for (TrackerItem& item : dragList_) {
        if (!item.valid) {
            break;
        }
        item.startCx = item.cx;
        item.startCy = item.cy;
        item.startWidth = item.width;
        item.startHeight = item.height;
        BeginItemDrag(item, WindowPoint(at), dragStarts_.emplace_back());
    }
}

// Begins a mouse selection in a frame already being edited. It needs textPress_ from
// StartTextEditing or PressText and does nothing once Release has cleared it.
void PageGesture::PressEditedText(QPoint at) {
    if (!textPress_ || text_.Frame() == nullptr) {
        return;
    }
    buttonDown_ = true;
    textPressAt_ = textCurrent_ = at;
    text_.SelectByMouse(Point(at), Point(at), kTextPress);
}

// The moves.

PageCursor PageGesture::HoverCursor(QPoint at) const {
    // Text editing and drawing set the cursor for the whole pad, wherever the pointer is; hit
    // testing happens only when neither is going on.
    if (text_.Frame() != nullptr) {
        return PageCursor::Text;
    }
    if (context_.drawTool != DRAW_TOOL_NONE && drawTarget_.kind == PRIM_KIND::Draw) {
        return PageCursor::Pen;
    }
    switch (DragKindOf(
        Page().selection().HitTestSelection(PagePoint(at), 1.0f, context_.freeRotation != 0))) {
    case DragKind::Rotation:
        return PageCursor::Rotation;
    case DragKind::Move:
        return PageCursor::Move;
    case DragKind::EdgeHandle:
    case DragKind::CornerHandle:
    case DragKind::ControlPoint:
        return PageCursor::Handle;
    case DragKind::None:
    case DragKind::RubberBand:
        break;
    }
    return PageCursor::Arrow;
}

GestureMove PageGesture::Move(QPoint at, bool shift) {
    CPageData& page = Page();
    if (page.kyozaiFlag != 0) {
        return ShowCursor(PageCursor::Arrow);
    }
    if (stroking_ && drawTarget_.kind == PRIM_KIND::Draw) {
        PRIM_DRAW& frame = page.Slot<PRIM_DRAW>(drawTarget_.slot);
        DrawUndoState& undo = freehand_;
        // The old current point becomes the previous one in the same step, so each move adds a
        // segment that starts where the last one ended.
        previousPoint_ = std::exchange(currentPoint_, at);
        ApplyFreehandTool(frame, undo, strokeTool_, Point(at), DrawTargetId(), 1.0f,
                          Point(previousPoint_), Point(linePress_), DRAW_PHASE_MOVE);
        lineCurrent_ = at;
        document_.SetModified(true);
        if (IsLineTool(strokeTool_)) {
            return Repaint(); // the line from the press follows the mouse
        }
        // The pen's mask reaches 12 pixels around each point it stamps.
        constexpr int kPenReach = 14;
        // A move to the left or upwards gives a negative size, which normalized() turns round
        // before the margin is added. From (100,50) to (110,60) the area repainted runs from 86 to
        // 124 across and 36 to 74 down.
        return Repaint(QRect(previousPoint_, at)
                           .normalized()
                           .adjusted(-kPenReach, -kPenReach, kPenReach, kPenReach));
    }
    if (textPress_) {
        textCurrent_ = at;
        if (text_.Frame() == nullptr) {
            return {};
        }
        text_.SelectByMouse(Point(at), Point(textPressAt_), kTextDrag);
        return Repaint();
    }
    if (dragHit_ == HIT_NONE) {
        return ShowCursor(HoverCursor(at));
    }
    DragTo(at, shift);
    return Repaint();
}

void PageGesture::DragTo(QPoint at, bool shift) {
    moved_ = true;
    if (DragKindOf(dragHit_) == DragKind::RubberBand) {
        // The size keeps its sign: a press at (200,100) dragged to (150,130) stores -50 and 30,
        // and Release normalizes it. A band only selects, so the page is not marked modified.
        const QPoint delta = at - pressAt_;
        dragList_[0].width = delta.x();
        dragList_[0].height = delta.y();
        return;
    }
    // Each step passes the recorded start and the present point. aspectAxis_ is shared by the
    // items and lasts through the drag; StartDragList sets it back.
    for (std::size_t i = 0; i < dragStarts_.size() && dragList_[i].valid; ++i) {
        DragItem(dragList_[i], dragStarts_[i], dragHit_, WindowPoint(at), shift, aspectAxis_);
    }
    document_.SetModified(true);
}

// The release.

ReleaseKind PageGesture::Release(QPoint at) {
    buttonDown_ = false;
    CPageData& page = Page();
    if (page.kyozaiFlag != 0) {
        return ReleaseKind::None;
    }
    // Taken before the branches below clear stroking_, or a finished stroke would be reported as
    // something else.
    const ReleaseKind released = stroking_ ? ReleaseKind::Stroke : ReleaseKind::Other;
    const DragKind drag = DragKindOf(dragHit_);
    if (stroking_) {
        if (drawTarget_.kind == PRIM_KIND::Draw && strokeTool_ != DRAW_TOOL_NONE) {
            PRIM_DRAW& frame = page.Slot<PRIM_DRAW>(drawTarget_.slot);
            DrawUndoState& undo = freehand_;
            const int32_t picked =
                ApplyFreehandTool(frame, undo, strokeTool_, Point(at), DrawTargetId(), 1.0f,
                                  Point(currentPoint_), Point(linePress_), DRAW_PHASE_RELEASE);
            // The dropper returns the colour it picked and gives way to the tool used before it.
            // The colour has to be in the context before UpdateDrawTarget runs, because that call
            // copies it into the frame's pen.
            if (strokeTool_ == DRAW_TOOL_DROPPER) {
                context_.drawTool = context_.previousDrawTool;
                context_.lineColor = static_cast<uint32_t>(picked);
            }
            UpdateDrawTarget();
        }
        stroking_ = false;
        strokeTool_ = DRAW_TOOL_NONE;
    } else if (textPress_) {
        if (text_.Frame() != nullptr) {
            text_.SelectByMouse(Point(at), Point(textPressAt_), kTextRelease);
        }
    } else if (drag == DragKind::RubberBand) {
        const QRect band = QRect(QPoint(dragList_[0].cx, dragList_[0].cy),
                                 QSize(dragList_[0].width, dragList_[0].height))
                               .normalized();
        // The band picks objects by rectangle and then takes in the rest of any group it touched.
        // A press without a move still tests the 2 by 2 square set at the press.
        page.selection().SelectInRect({band.x(), band.y(), band.width(), band.height()}, 1.0f);
        page.arrangement().SelectWholeGroups();
    } else if (drag == DragKind::Rotation) {
        // A rotation is applied without the page test that the other drags go through; a click on
        // the corner without a move changes nothing.
        if (moved_) {
            page.arrangement().ApplyTrackerMatrices(dragList_.data());
        }
    } else if (drag != DragKind::None && moved_ &&
               !page.arrangement().TrackerLeavesPage(dragList_.data(), document_.GetPageWidth(),
                                                     document_.GetPageHeight(), 1.0f, dragHit_)) {
        // Reached only if something moved and the result stays on the page. Otherwise the drag is
        // dropped along with dragList_ and the objects keep their old geometry. The shapes are
        // recalculated last, from the geometry just applied.
        page.arrangement().ApplyTrackerItems(dragList_.data(), 1.0f, dragHit_);
        context_.pasteOffsetX = context_.pasteOffsetY = 0;
        page.arrangement().RecalcSelectedShapes();
    }
    textPress_ = false;
    moved_ = false;
    // The hit is kept in previousDragHit_ while dragHit_ is cleared, so the next move without a
    // press merely chooses a cursor.
    previousDragHit_ = std::exchange(dragHit_, HIT_NONE);
    dragList_[0] = TrackerItem{};
    return released;
}

// Gives the line in window coordinates, from the press to the latest move, while a line or arrow
// stroke is under way; for other tools, or between strokes, there is none.
std::optional<QLine> PageGesture::LinePreview() const {
    if (!stroking_ || !IsLineTool(strokeTool_)) {
        return std::nullopt;
    }
    return QLine(linePress_, lineCurrent_);
}

} // namespace folvane
