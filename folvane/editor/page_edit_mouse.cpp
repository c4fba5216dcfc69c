// The page edit window's left button: freehand strokes into the drawing
// target, the caret and selection of the text frame being edited, selecting
// objects by click and rubber band, and moving, resizing and turning the
// selection by its trackers; and the double click that edits what is
// selected.

#include "folvane/document/document_context.h"
#include "folvane/document/page_data.h"
#include "folvane/document/page_document.h"
#include "folvane/document/page_slots.h"
#include "folvane/document/rich_text.h"
#include "folvane/editor/dialogs/property_dialogs.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/message_by_kind.h"
#include "folvane/editor/page_context_menu.h"
#include "folvane/editor/page_edit_window.h"

#include "platform/text.h"

#include <QMouseEvent>

#include <utility>

namespace folvane {

namespace {

constexpr int kMargin = CPageEditWindow::kMargin;

IntPoint Point(QPoint at) {
    return {at.x(), at.y()};
}

Qt::CursorShape HoverCursor(int32_t hit) {
    switch (hit) {
    case HIT_CORNER:
        return Qt::PointingHandCursor;
    case HIT_BODY:
        return Qt::SizeAllCursor;
    case HIT_NONE:
        return Qt::ArrowCursor;
    default:
        return hit >= HIT_TOP ? Qt::CrossCursor : Qt::ArrowCursor;
    }
}

} // namespace

void CPageEditWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !buttonDown_) {
        contextMenu_->Open(event->position().toPoint(), event->modifiers());
        return;
    }
    if (event->button() != Qt::LeftButton || buttonDown_) {
        QWidget::mousePressEvent(event);
        return;
    }
    buttonDown_ = true;
    const QPoint at = event->position().toPoint();
    if (Page().kyozaiFlag != 0) {
        // A question page takes no editing but its flashcards' captions.
        if (Page().kyozaiFlag == 2) {
            PressFlashcard(at);
        }
        return;
    }
    if (PressStroke(at)) {
        return;
    }
    if (PressText(at)) {
        Refresh();
        return;
    }
    PressSelect(at, event->modifiers());
    // A press elsewhere than in the edited text ends its editing.
    if (context_.textEditing != 0 || textTarget_.kind != PRIM_KIND_NONE) {
        for (PRIM_RichTEXT& frame : Page().richTexts) {
            if (frame.editing) {
                frame.EndEditing(context_);
            }
        }
        context_.textEditing = 0;
        textTarget_ = {};
        unsetCursor();
    }
    Refresh();
}

void CPageEditWindow::PressFlashcard(QPoint at) {
    const int card = Page().kyozai.HitTestChoice(PagePoint(at), 1.0f);
    if (card < 0 || card >= FlashcardCaptions::kCount) {
        return;
    }
    // The box or the dialog takes the release: the press ends here.
    buttonDown_ = false;
    if (document_.IsCurrentPageShowingAnswers()) {
        ShowMessageByKind(this, 1, platform::sjis("解答を表示しているため、文字は入力できません"));
        return;
    }
    CFlashcardCaptionDialog dialog(this);
    dialog.m_text = QString::fromStdU16String(std::u16string(Page().flashcards.Get(card)));
    if (dialog.DoModal() == 1) {
        SetFlashcardCaption(document_, dialog.m_text.toStdU16String(), card);
        Refresh();
    }
}

bool CPageEditWindow::PressStroke(QPoint at) {
    if (context_.drawTool == 0 || drawTarget_.kind != PRIM_KIND_DRAW) {
        return false;
    }
    PRIM_DRAW& frame = Page().pictures[static_cast<std::size_t>(drawTarget_.slot)];
    if (!frame.editMode) {
        return false;
    }
    const QRect target = TargetRect(drawTarget_);
    if (at.x() > target.left() && at.x() < target.right() && at.y() > target.top() &&
        at.y() < target.bottom()) {
        previousPoint_ = currentPoint_ = linePress_ = lineCurrent_ = at;
        strokeTool_ = context_.drawTool;
        DrawUndoState& undo = document_.freehand();
        frame.ApplyDrawTool(undo.scratchPicture, strokeTool_, Point(at), DrawTargetId(), 1.0f,
                            Point(at), Point(at), 0, undo);
        stroking_ = true;
        document_.SetModified(true);
        update();
        return true;
    }
    // A press beside the frame ends drawing and selects what lies there.
    context_.drawTool = 0;
    if (view_ != nullptr) {
        view_->EndDrawEditing();
    } else {
        frame.editMode = 0;
        UpdateDrawTarget();
        EndStroke();
    }
    stroking_ = false;
    return false;
}

bool CPageEditWindow::PressText(QPoint at) {
    if (context_.textEditing == 0 || textTarget_.kind != PRIM_KIND_RICHTEXT ||
        !TargetRect(textTarget_).contains(at)) {
        return false;
    }
    textPressAt_ = textCurrent_ = at;
    textPress_ = true;
    Page().richTexts[static_cast<std::size_t>(textTarget_.slot)].SelectByMouse(
        context_, Point(at), Point(at), Point(at), 0);
    document_.SetModified(true);
    return true;
}

void CPageEditWindow::PressSelect(QPoint at, Qt::KeyboardModifiers modifiers) {
    CPageData& page = Page();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool rotation = context_.freeRotation != 0;
    int32_t hit = page.HitTestSelection(PagePoint(at), 1.0f, rotation);
    if (hit == HIT_NONE || hit == 1 || hit == HIT_BODY) {
        hit = page.SelectAtPoint(PagePoint(at), 1.0f, rotation, shift, ctrl,
                                 context_.drawTool != 0 ? drawTarget_ : ObjectRef{});
        if (hit == HIT_BODY) {
            page.SelectWholeGroups();
        }
    }
    pressAt_ = at;
    moved_ = false;
    if (hit == HIT_NONE) {
        // A rubber band from the press point.
        if (!shift && !ctrl) {
            page.DeselectAll();
        }
        dragKind_ = 1;
        dragList_[0] = TrackerItem{};
        dragList_[0].valid = 1;
        dragList_[0].cx = at.x() - kMargin;
        dragList_[0].cy = at.y() - kMargin;
        dragList_[0].width = dragList_[0].height = 2;
        dragList_[1] = TrackerItem{};
        return;
    }
    dragKind_ = hit;
    StartDragList(at);
    if (!dragList_[0].valid) {
        dragKind_ = 0;
    }
}

void CPageEditWindow::StartDragList(QPoint at) {
    Page().BuildTrackerItems(dragList_.data(), 1.0f);
    dragStarts_.clear();
    aspectAxis_ = AspectAxis::None;
    const FloatPoint press{static_cast<float>(at.x()), static_cast<float>(at.y())};
    for (TrackerItem& item : dragList_) {
        if (!item.valid) {
            break;
        }
        item.startCx = item.cx;
        item.startCy = item.cy;
        item.startWidth = item.width;
        item.startHeight = item.height;
        BeginItemDrag(item, press, dragStarts_.emplace_back());
    }
}

void CPageEditWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    CPageData& page = Page();
    if (page.kyozaiFlag != 0) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (stroking_ && drawTarget_.kind == PRIM_KIND_DRAW) {
        PRIM_DRAW& frame = page.pictures[static_cast<std::size_t>(drawTarget_.slot)];
        DrawUndoState& undo = document_.freehand();
        previousPoint_ = std::exchange(currentPoint_, at);
        frame.ApplyDrawTool(undo.scratchPicture, strokeTool_, Point(at), DrawTargetId(), 1.0f,
                            Point(previousPoint_), Point(linePress_), 1, undo);
        lineCurrent_ = at;
        document_.SetModified(true);
        if (strokeTool_ == 2 || strokeTool_ == 3) {
            update(); // the line from the press follows the mouse
        } else {
            // The pen's mask reaches 12 pixels around each point it stamps.
            constexpr int kPenReach = 14;
            update(QRect(previousPoint_, at)
                       .normalized()
                       .adjusted(-kPenReach, -kPenReach, kPenReach, kPenReach));
        }
        return;
    }
    if (textPress_) {
        textCurrent_ = at;
        if (textTarget_.kind == PRIM_KIND_RICHTEXT) {
            page.richTexts[static_cast<std::size_t>(textTarget_.slot)].SelectByMouse(
                context_, Point(at), Point(textPressAt_), Point(textPressAt_), 1);
            update();
        }
        return;
    }
    if (dragKind_ == 0) {
        if (context_.textEditing != 0 && textTarget_.kind == PRIM_KIND_RICHTEXT) {
            setCursor(Qt::IBeamCursor);
        } else if (context_.drawTool != 0 && drawTarget_.kind == PRIM_KIND_DRAW) {
            setCursor(Qt::CrossCursor);
        } else {
            setCursor(HoverCursor(
                page.HitTestSelection(PagePoint(at), 1.0f, context_.freeRotation != 0)));
        }
        return;
    }
    DragTo(at, event->modifiers() & Qt::ShiftModifier);
}

void CPageEditWindow::DragTo(QPoint at, bool shift) {
    moved_ = true;
    if (dragKind_ == 1) {
        const QPoint delta = at - pressAt_;
        dragList_[0].width = delta.x();
        dragList_[0].height = delta.y();
        update();
        return;
    }
    const FloatPoint point{static_cast<float>(at.x()), static_cast<float>(at.y())};
    for (std::size_t i = 0; i < dragStarts_.size() && dragList_[i].valid; ++i) {
        DragItem(dragList_[i], dragStarts_[i], dragKind_, point, shift, aspectAxis_);
    }
    document_.SetModified(true);
    update();
}

void CPageEditWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !buttonDown_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    buttonDown_ = false;
    if (Page().kyozaiFlag != 0) {
        return;
    }
    Release(event->position().toPoint());
}

void CPageEditWindow::Release(QPoint at) {
    CPageData& page = Page();
    if (stroking_) {
        if (drawTarget_.kind == PRIM_KIND_DRAW && strokeTool_ != 0) {
            PRIM_DRAW& frame = page.pictures[static_cast<std::size_t>(drawTarget_.slot)];
            DrawUndoState& undo = document_.freehand();
            const int32_t picked =
                frame.ApplyDrawTool(undo.scratchPicture, strokeTool_, Point(at), DrawTargetId(),
                                    1.0f, Point(currentPoint_), Point(linePress_), 2, undo);
            if (strokeTool_ == 6) {
                context_.drawTool = context_.previousDrawTool;
                context_.lineColor = static_cast<uint32_t>(picked);
            }
            UpdateDrawTarget();
        }
        stroking_ = false;
        strokeTool_ = 0;
        toolBackgroundReady_ = false;
    } else if (textPress_) {
        if (textTarget_.kind == PRIM_KIND_RICHTEXT) {
            page.richTexts[static_cast<std::size_t>(textTarget_.slot)].SelectByMouse(
                context_, Point(at), Point(textPressAt_), Point(textPressAt_), 2);
        }
    } else if (dragKind_ == 1) {
        const QRect band = QRect(QPoint(dragList_[0].cx, dragList_[0].cy),
                                 QSize(dragList_[0].width, dragList_[0].height))
                               .normalized();
        page.SelectInRect({band.x(), band.y(), band.width(), band.height()}, 1.0f);
        page.SelectWholeGroups();
    } else if (dragKind_ == HIT_CORNER) {
        if (moved_) {
            page.ApplyTrackerMatrices(dragList_.data());
        }
    } else if (dragKind_ >= HIT_BODY && moved_ &&
               !page.TrackerLeavesPage(dragList_.data(), PageWidth(), PageHeight(), 1.0f,
                                       dragKind_)) {
        page.ApplyTrackerItems(dragList_.data(), 1.0f, dragKind_);
        context_.pasteOffsetX = context_.pasteOffsetY = 0;
        page.RecalcSelectedShapes();
    }
    textPress_ = false;
    moved_ = false;
    previousDragKind_ = std::exchange(dragKind_, 0);
    dragList_[0] = TrackerItem{};
    Refresh();
}

void CPageEditWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double click: the first one's release came.
    if (buttonDown_ || Page().kyozaiFlag != 0) {
        return;
    }
    EditSelection();
    if (textPress_ && textTarget_.kind == PRIM_KIND_RICHTEXT) {
        // The caret goes where the text was clicked; the release ends the
        // press as it ends any other.
        const QPoint at = event->position().toPoint();
        buttonDown_ = true;
        textPressAt_ = textCurrent_ = at;
        Page().richTexts[static_cast<std::size_t>(textTarget_.slot)].SelectByMouse(
            context_, Point(at), Point(at), Point(at), 0);
    }
}

} // namespace folvane
