#pragma once
// The left button of the page edit window without the window: what a press
// starts on the current page (a freehand stroke into the drawing target, a
// press in the text frame being edited, a selection with a drag of its
// trackers or a rubber band), what each move of the held button makes of
// it, what the release applies to the page, and the cursor over the page;
// with the drawing and text targets these gestures work on. Points are the
// window's (the page lies kPageMargin pixels in); every call into the page
// passes the scale 1.0. The window feeds it its mouse events and keeps the
// painting, the dialogs and the caret.

#include "folvane/document/editing/draw_undo.h"
#include "folvane/document/geometry/geometry.h"
#include "folvane/document/objects/object_ref.h"
#include "folvane/document/page/tracker.h"
#include "folvane/editor/rules/tracker_drag.h"

#include <QLine>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace folvane {

class CPageData;
class CPageDocument;
struct DocumentContext;
class TextEditSession;

// What a drag does, by the page's hit code that starts it: 0 nothing, 1 the
// rubber band, 2 rotation by the grip, 3 a move, 4 to 7 the edge handles
// (top, bottom, right, left), 8 to 11 the corner handles, 12 to 15 the
// control points of a shape (13 also a balloon's tail).
enum class DragKind { None, RubberBand, Rotation, Move, EdgeHandle, CornerHandle, ControlPoint };
DragKind DragKindOf(int32_t hit);

// The cursor over the page.
enum class PageCursor { Arrow, Rotation, Move, Handle, Text, Pen };

// What a left press became.
enum class PressKind {
    None,      // a question page takes no editing
    Flashcard, // a card of a flashcard page: its caption is asked for
    Stroke,    // a freehand stroke began in the drawing target
    Text,      // the caret or selection of the text frame being edited
    Selection, // a selection press: a drag of the selection or a rubber band
};

struct GesturePress {
    PressKind kind = PressKind::None;
    int card = -1; // Flashcard: the card under the press
    // Selection: the press ended the editing of the text frame.
    bool endedTextEditing = false;
};

struct GestureMove {
    std::optional<PageCursor> cursor; // set when the move chooses the cursor
    bool repaint = false;
    QRect area; // what to repaint; empty for the whole window
};

enum class ReleaseKind {
    None,   // a question page: nothing changes
    Stroke, // a freehand stroke ended
    Other,
};

class PageGesture {
public:
    static constexpr int kPageMargin = 20;

    // A point of the window on the page, in page coordinates.
    static FloatPoint PagePoint(QPoint at) {
        return {static_cast<float>(at.x() - kPageMargin), static_cast<float>(at.y() - kPageMargin)};
    }

    // text edits the document's text frames for the gesture.
    PageGesture(CPageDocument& document, TextEditSession& text);

    // What ends drawing when a press lies beside the drawing target, after
    // the tool was set to none (the view ends the drawing of its frames).
    // Without it the target leaves drawing and the stroke ends.
    void SetEndDrawing(std::function<void()> endDrawing) { endDrawing_ = std::move(endDrawing); }

    // The drawing target: the one selected picture frame, with the current
    // pen, while one is selected; none otherwise. A new target starts the
    // freehand undo afresh.
    void UpdateDrawTarget();
    const ObjectRef& DrawTarget() const { return drawTarget_; }
    // The text target: the frame the text session edits, or none.
    ObjectRef TextTarget() const;
    // The drawing target as the freehand undo state names it; -1 for none.
    int32_t DrawTargetId() const;
    // The freehand undo of the drawing target.
    const DrawUndoState& Freehand() const { return freehand_; }
    // The slot of the picture frame being drawn in (a tool on, its drawing
    // begun), and of the one a press at a point would draw into; -1 for
    // none.
    int32_t DrawingFrame() const;
    int32_t StrokeFrameAt(QPoint at) const;
    // The target is taken as new at its next update: its freehand undo
    // begins again from the picture it then holds.
    void ForgetDrawTarget() {
        drawTarget_ = {};
        freehand_.Reset();
    }
    // The target drawn over the page while it is edited: the drawing target
    // while a tool is on, else the text target.
    ObjectRef EditTarget() const;
    // The current pen into the drawing target.
    void ApplyPenStyle();
    // A one-shot freehand operation (DRAW_TOOL_UNDO, DRAW_TOOL_REDO) on the
    // drawing target.
    void ApplyToolOnce(int32_t operation);
    // Drawing stops: no stroke in progress, no drag moved.
    void EndStroke();

    // The double click's editing: the selected picture frame (slot) takes
    // the pencil; the selected text frame is edited, its press held.
    void StartDrawing(int32_t slot);
    void StartTextEditing();

    // The left button.
    bool ButtonDown() const { return buttonDown_; }
    GesturePress Press(QPoint at, bool shift, bool ctrl);
    GestureMove Move(QPoint at, bool shift);
    ReleaseKind Release(QPoint at);
    // The second press of the double click that started the text frame's
    // editing: the caret goes where the text was clicked, and the release
    // ends the press as it ends any other.
    void PressEditedText(QPoint at);

    // What the window paints of the gesture: the line from the press while
    // a line or arrow stroke is drawn, the drag list with the hit code of
    // its drag, whether a drag has moved, whether a text press is held.
    std::optional<QLine> LinePreview() const;
    const TrackerList& DragList() const { return dragList_; }
    int32_t DragHit() const { return dragHit_; }
    bool Dragged() const { return moved_ && dragHit_ != HIT_NONE; }
    bool TextPress() const { return textPress_; }
    bool Stroking() const { return stroking_; }

private:
    CPageData& Page() const;
    QRect TargetRect(const ObjectRef& target) const;
    bool PressStroke(QPoint at);
    bool PressText(QPoint at);
    void PressSelect(QPoint at, bool shift, bool ctrl);
    void StartDragList(QPoint at);
    void DragTo(QPoint at, bool shift);
    PageCursor HoverCursor(QPoint at) const;

    CPageDocument& document_;
    DocumentContext& context_;
    TextEditSession& text_;
    std::function<void()> endDrawing_;
    ObjectRef drawTarget_;
    DrawUndoState freehand_;
    bool buttonDown_ = false;

    // The current drag by the hit code that started it (DragKindOf), and
    // the last one's.
    int32_t dragHit_ = HIT_NONE;
    int32_t previousDragHit_ = HIT_NONE;
    TrackerList dragList_{};
    // What each item of the drag list remembers of the press.
    std::vector<DragStart> dragStarts_;
    AspectAxis aspectAxis_ = AspectAxis::None;
    QPoint pressAt_;
    bool moved_ = false;

    // The freehand stroke: the tool it began with, the previous and current
    // points, and the press and current points of a line or arrow.
    int32_t strokeTool_ = 0;
    bool stroking_ = false;
    QPoint previousPoint_;
    QPoint currentPoint_;
    QPoint linePress_;
    QPoint lineCurrent_;

    // A press in the text frame being edited.
    bool textPress_ = false;
    QPoint textPressAt_;
    QPoint textCurrent_;
};

} // namespace folvane
