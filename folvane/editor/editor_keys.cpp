/*
 * Routes the child view's keys, input-method events and clipboard commands either to the text
 * being edited or to the selected objects. EditedFrame makes the choice: a frame sends them to the
 * TextEditSession, null to the page and its store. Keys and input-method events run inside a
 * ChangeStep opened before anything is altered, and those for one text frame share a typing key so
 * that they join into one step. The clipboard commands open no step of their own. Paths that alter
 * the document mark it modified here, and the view or edit window is then redrawn.
 */
#include "folvane/editor/editor_keys.h"

#include "folvane/document/editing/text_edit_session.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/virtual_keys.h"
#include "platform/wait_cursor.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace folvane {

namespace {

// A lock that holds for every selected object and forbids moving.
bool UniformlyMoveLocked(const SelectionInfo& info) {
    return info.lock.state == 1 && (info.lock.value == LOCK_MOVE || info.lock.value == LOCK_FULL);
}

// Selects the object lowest in the stacking order; false on an empty page.
bool SelectLowestObject(CPageData& page) {
    PRIM* lowest = nullptr;
    ForEachObject(page, [&lowest](auto& slot, PRIM_KIND, int32_t) {
        // The comparison is strict, so among equal zOrder values the object visited first wins.
        if (lowest == nullptr || slot.prim.zOrder < lowest->zOrder) {
            lowest = &slot.prim;
        }
    });
    if (lowest != nullptr) {
        lowest->selected = 1;
    }
    return lowest != nullptr;
}

} // namespace

// Only references are kept, so the document, both windows and the view must outlive this object.
EditorKeys::EditorKeys(CPageDocument& document, CPageEditWindow& editWindow, EditorView& view,
                       QWidget& keyWindow)
    : document_(document), context_(document.context()), editWindow_(editWindow), view_(view),
      keyWindow_(keyWindow) {}

TextEditSession& EditorKeys::Text() const {
    return editWindow_.TextEditor();
}

PRIM_RichTEXT* EditorKeys::EditedFrame() const {
    PRIM_RichTEXT* frame = Text().Frame();
    // The session may still point at a frame whose slot has been freed or which is no longer
    // selected; such a frame does not count, and input goes to the objects instead.
    return frame != nullptr && frame->prim.inUse && frame->prim.selected ? frame : nullptr;
}

ChangeKey EditorKeys::TypingKey(const PRIM_RichTEXT& frame) const {
    // The pointer difference is the frame's index in the page's slots, 2 for the third one, so the
    // frame must lie in the current page's array.
    return ChangeKey::Typing(
        static_cast<int32_t>(&frame - document_.page().Slots<PRIM_RichTEXT>().data()));
}

bool EditorKeys::KeyDown(QKeyEvent& event) {
    if (PRIM_RichTEXT* frame = EditedFrame(); frame != nullptr) {
        // The keys in the edited text, the caret's moves too, join its
        // editing as one step.
        const ChangeStep change(context_, ChangeReach::Page, TypingKey(*frame));
        // The result is not used: while a text is edited, even a key that TextKey has no use for
        // counts as taken and gets no default handling.
        TextKey(event);
        return true;
    }
    // Without a typing key, unlike the step above.
    const ChangeStep change(context_, ChangeReach::Page);
    CPageData& page = document_.page();
    const int step = (event.modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event.key()) {
    case Qt::Key_Tab:
        if (page.selection().CountSelected() == 1) {
            page.selection().SelectNextObject();
            page.arrangement().SelectWholeGroups();
            view_.RefreshAll();
        } else if (page.selection().CountSelected() == 0 && SelectLowestObject(page)) {
            // From nothing selected the keys begin at the bottom object, where
            // Tab comes back to after the top one.
            page.arrangement().SelectWholeGroups();
            view_.RefreshAll();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        editWindow_.EditSelection();
        break;
    case Qt::Key_Left:
        return ArrowKey(-step, 0);
    case Qt::Key_Right:
        return ArrowKey(step, 0);
    case Qt::Key_Up:
        return ArrowKey(0, -step);
    case Qt::Key_Down:
        return ArrowKey(0, step);
    case Qt::Key_Delete:
        DeleteKey();
        // Returns past the common refresh below; DeleteKey refreshes the view itself once
        // something was deleted.
        return true;
    default:
        break;
    }
    view_.RefreshAll();
    return false;
}

bool EditorKeys::ArrowKey(int dx, int dy) {
    CPageData& page = document_.page();
    if (page.selection().CountSelected() == 0) {
        return true;
    }
    SelectionInfo info;
    page.selection().GetInfo(info);
    // Only a lock shared by the whole selection stops the arrows here. A selection with mixed
    // locks goes on to MoveSelectionBy.
    if (UniformlyMoveLocked(info)) {
        return true;
    }
    document_.SetModified(true);
    document_.MoveSelectionBy(dx, dy);
    view_.RefreshAll();
    return false;
}

void EditorKeys::DeleteKey() {
    CPageData& page = document_.page();
    if (page.selection().CountSelected() == 0) {
        return;
    }
    SelectionInfo info;
    page.selection().GetInfo(info);
    // Narrower than the test for the arrows: objects locked only against moving can still be
    // deleted.
    if (info.lock.state == 1 && info.lock.value == LOCK_FULL) {
        ShowMessageByKind(&keyWindow_, MessageKind::Exclamation,
                          platform::sjis("かんぜんロック中のため、消せません"));
        return;
    }
    // Both edit modes end before the question, so that neither is still working on an object about
    // to disappear. They stay ended when the user answers no.
    view_.EndTextEditing();
    view_.EndDrawEditing();
    if (ShowMessageByKind(&keyWindow_, MessageKind::YesNo, platform::sjis("消してよいですか？")) !=
        platform::BoxYes) {
        return;
    }
    document_.SetModified(true);
    document_.DeleteSelection(true);
    view_.RefreshAll();
}

bool EditorKeys::TextKey(QKeyEvent& event) {
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    // Has to come before the general Escape case below, which passes the key on to the text. It
    // also returns ahead of the common ending, so dropping a composition does not mark the
    // document as modified.
    if (event.key() == Qt::Key_Escape && !editWindow_.Preedit().isEmpty()) {
        // The composition is dropped; nothing of it reaches the text.
        editWindow_.SetPreedit({});
        QGuiApplication::inputMethod()->reset();
        Text().EndImeComposition();
        return true;
    }
    TextEditSession& text = Text();
    // The keys that move the caret or delete, as OnKeyDown takes them.
    if (const int key = platform::virtualKeyOf(event.key()); key != 0) {
        text.OnKeyDown(key, shift, ctrl);
    } else if (event.key() == Qt::Key_Backspace) {
        // The session takes Backspace, Enter and Escape as the control characters 8, 13 and 27;
        // Qt's own codes for these keys do not fit in a byte.
        text.OnChar(8);
    } else if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        text.OnChar(13);
    } else if (event.key() == Qt::Key_Escape) {
        text.OnChar(27);
    } else if (!event.text().isEmpty() && !ctrl) {
        // The characters of the key (WM_CHAR), byte by byte.
        for (const char byte : platform::fromQString(event.text())) {
            // A character that converts to several bytes arrives in as many calls, in order. The
            // cast keeps bytes from 0x80 up positive where char is signed: 0x82 would otherwise
            // arrive as -126.
            text.OnChar(static_cast<uint8_t>(byte));
        }
    } else {
        // Reached by keys without text, such as Shift alone, and by Ctrl combinations not handled
        // above, whose text can be a control character (3 for Ctrl+C) that must not be typed. The
        // document is not marked as modified.
        return false;
    }
    // The frame is fitted to the new text first, so that the caret is placed in the final layout.
    text.FitFrame();
    text.PlaceCaret();
    document_.SetModified(true);
    editWindow_.update();
    return true;
}

void EditorKeys::InputMethod(QInputMethodEvent& event) {
    PRIM_RichTEXT* frame = EditedFrame();
    if (frame == nullptr) {
        event.ignore();
        return;
    }
    // The compositions committed one after another are one run of typing.
    const ChangeStep change(context_, ChangeReach::Page, TypingKey(*frame));
    TextEditSession& text = Text();
    // Only the first preedit text of a composition gets here; later ones find composing already
    // set.
    if (!event.preeditString().isEmpty() && !text.State().composing) {
        text.UpdateImeWindow();
    }
    if (!event.commitString().isEmpty()) {
        // InsertImeResult takes no argument, so the committed text is laid down in the edit window
        // for it and removed again afterwards, which keeps it from being inserted twice.
        editWindow_.SetCompositionResult(platform::fromQString(event.commitString()));
        if (text.InsertImeResult()) {
            document_.SetModified(true);
        }
        editWindow_.SetCompositionResult(std::nullopt);
    }
    editWindow_.SetPreedit(event.preeditString());
    // One event can commit a clause and bring the next one as preedit text. The commit is inserted
    // first, and the composition ends only when no preedit text is left.
    if (event.preeditString().isEmpty() && text.State().composing) {
        text.EndImeComposition();
    }
    event.accept();
    editWindow_.update();
}

QVariant EditorKeys::InputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return editWindow_.ImeOpen();
    case Qt::ImCursorRectangle:
        // The key window is passed because Qt expects the rectangle in the coordinates of the
        // widget it asks.
        return editWindow_.InputRect(&keyWindow_);
    default:
        return {};
    }
}

void EditorKeys::Copy() {
    if (EditedFrame() != nullptr) {
        Text().CopyToClipboard();
    } else {
        const platform::ScopedWaitCursor wait;
        if (const int status = document_.store().CopySelectionToClipboard(); status != 0) {
            ShowMessageByKind(&keyWindow_, MessageKind::Exclamation, XFILE::GetStatusText(status));
        } else {
            // Only a successful copy of objects sets this, not a copy of text, and nothing in this
            // class resets it.
            objectClipboardFilled_ = true;
        }
    }
    view_.RefreshAll();
}

void EditorKeys::Cut() {
    if (EditedFrame() != nullptr) {
        Text().CutToClipboard();
        Text().RedrawInEditWindow();
        document_.SetModified(true);
        view_.RefreshAll();
        return;
    }
    // The selected objects stay on the page.
    Copy();
}

void EditorKeys::Paste() {
    if (EditedFrame() != nullptr) {
        if (Text().PasteFromClipboard()) {
            document_.SetModified(true);
        }
        view_.RefreshAll();
        return;
    }
    // Without a usable object clipboard the command ends silently; errors are reported only once
    // the paste itself has begun.
    if (document_.store().TestClipboardFile(PageStore::kObjectClipboard) != 0) {
        return;
    }
    CPageData& page = document_.page();
    {
        const platform::ScopedWaitCursor wait;
        if (const int status = document_.store().PasteFromClipboard(PageStore::kObjectClipboard);
            status != 0) {
            ShowMessageByKind(&keyWindow_, MessageKind::Exclamation, XFILE::GetStatusText(status));
            // What the failed paste added is the selection.
            document_.DeleteSelection(false);
        } else {
            // The offsets live in the document's context and add up from paste to paste: starting
            // from 0, three pastes give 30, 60 and 90. A failed paste does not advance them.
            context_.pasteOffsetX += 30;
            context_.pasteOffsetY += 30;
            document_.SetModified(true);
            // A copy, so the running offsets stay as they are whatever happens to this one in the
            // call.
            IntPoint offset{context_.pasteOffsetX, context_.pasteOffsetY};
            page.arrangement().OffsetOverlappingSelection(offset, document_.GetPageWidth(),
                                                          document_.GetPageHeight());
        }
    }
    view_.RefreshAll();
}

} // namespace folvane
