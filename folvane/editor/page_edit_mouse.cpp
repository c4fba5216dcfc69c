// The page edit window's left button: the press, the moves of the held
// button and the release go to the window-free gesture rules, which
// stroke, select, drag and edit text on the page; the window shows the
// cursor and the repaints they ask for, the caption dialog of a flashcard,
// and the double click that edits what is selected.

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/dialogs/property_dialogs.h"
#include "folvane/editor/page_context_menu.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/messages/message_by_kind.h"

#include "platform/text.h"

#include <QMouseEvent>

namespace folvane {

namespace {

Qt::CursorShape Shape(PageCursor cursor) {
    switch (cursor) {
    case PageCursor::Rotation:
        return Qt::PointingHandCursor;
    case PageCursor::Move:
        return Qt::SizeAllCursor;
    case PageCursor::Handle:
    case PageCursor::Pen:
        return Qt::CrossCursor;
    case PageCursor::Text:
        return Qt::IBeamCursor;
    case PageCursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

ChangeKey CPageEditWindow::DrawingKey() const {
    const int32_t frame = gesture_.DrawingFrame();
    return frame >= 0 ? ChangeKey::Freehand(frame) : ChangeKey{};
}

ChangeKey CPageEditWindow::EditingKey() const {
    if (context_.TextEditing() && TextTarget().kind == PRIM_KIND::RichText) {
        return ChangeKey::Typing(TextTarget().slot);
    }
    return DrawingKey();
}

void CPageEditWindow::ContinueStep(ChangeKey key) {
    if (context_.history != nullptr) {
        context_.history->Continue(key);
    }
}

void CPageEditWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !gesture_.ButtonDown()) {
        const ChangeStep step(context_, ChangeReach::Page);
        contextMenu_->Open(event->position().toPoint(), event->modifiers());
        return;
    }
    if (event->button() != Qt::LeftButton || gesture_.ButtonDown()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A stroke joins the drawing in its frame, a press while a text is
    // edited its editing; any other press is a step of its own (with the
    // dialog it may open).
    const int32_t strokeFrame = gesture_.StrokeFrameAt(event->position().toPoint());
    const ChangeStep step(context_, ChangeReach::Page,
                          strokeFrame >= 0 ? ChangeKey::Freehand(strokeFrame) : EditingKey());
    const GesturePress press =
        gesture_.Press(event->position().toPoint(), event->modifiers() & Qt::ShiftModifier,
                       event->modifiers() & Qt::ControlModifier);
    switch (press.kind) {
    case PressKind::None:
        break;
    case PressKind::Flashcard:
        AskFlashcardCaption(press.card);
        break;
    case PressKind::Stroke:
        update();
        break;
    case PressKind::Text:
        Refresh();
        break;
    case PressKind::Selection:
        if (press.endedTextEditing) {
            unsetCursor();
        }
        Refresh();
        break;
    }
}

void CPageEditWindow::AskFlashcardCaption(int card) {
    if (document_.judging().IsCurrentPageShowingAnswers()) {
        ShowMessageByKind(this, MessageKind::Exclamation,
                          platform::sjis("解答を表示しているため、文字は入力できません"));
        return;
    }
    CFlashcardCaptionDialog dialog(this);
    dialog.m_text = QString::fromStdU16String(std::u16string(Page().flashcards.Get(card)));
    if (dialog.DoModal() == 1) {
        SetFlashcardCaption(document_, dialog.m_text.toStdU16String(), card);
        Refresh();
    }
}

void CPageEditWindow::mouseMoveEvent(QMouseEvent* event) {
    const GestureMove move =
        gesture_.Move(event->position().toPoint(), event->modifiers() & Qt::ShiftModifier);
    if (move.cursor) {
        setCursor(Shape(*move.cursor));
    }
    if (!move.repaint) {
        return;
    }
    if (move.area.isEmpty()) {
        update();
    } else {
        update(move.area);
    }
}

void CPageEditWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !gesture_.ButtonDown()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A drag is applied to the page as the button goes up.
    const ChangeStep step(context_, ChangeReach::Page,
                          gesture_.Stroking() ? DrawingKey() : EditingKey());
    switch (gesture_.Release(event->position().toPoint())) {
    case ReleaseKind::None:
        return;
    case ReleaseKind::Stroke:
        toolBackgroundReady_ = false;
        break;
    case ReleaseKind::Other:
        break;
    }
    Refresh();
}

void CPageEditWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double click: the first one's release came.
    if (gesture_.ButtonDown() || Page().kyozaiFlag != 0) {
        return;
    }
    const ChangeStep step(context_, ChangeReach::Page, EditingKey());
    EditSelection();
    gesture_.PressEditedText(event->position().toPoint());
}

} // namespace folvane
