#pragma once
// TextEditSession: a text frame edited in place, from BeginEditing to
// EndEditing, and the one owner of that edit: whether a frame is edited and
// which is the session's answer alone (Frame()). The frame keeps what is
// stored and drawn: its characters and attributes
// (folvane/document/objects/rich_text.h). The session keeps the rest of the
// edit: the frame as it was when the edit began (the edit shows it upright
// and grown with its text), the caret of its window and the selection, a
// typed lead byte waiting for its trail byte, the input method's composition
// and a mouse selection in progress. Ending the edit is its own step,
// whoever asks: the view's commands, a press beside the frame, the page
// deleting, emptying or reading its frames.
//
// The page edit window owns the session of its document and is its window
// (a test makes its own of both); while the session lives it is the text
// editor of its context (folvane/document/page/text_frame_editor.h),
// through which the page's formatting, its deletion and reading of objects
// and the window's focus reach the edited frame.

#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/editing/text_caret.h"
#include "folvane/document/geometry/geometry.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/page/text_frame_editor.h"

#include <cstdint>

namespace folvane {

class CPageData;
struct DocumentContext;

// What the session keeps of the frame it edits.
struct TextEditState {
    // The selection as character indexes, selStart <= selEnd; equal values
    // are a plain caret.
    int32_t selStart = 0;
    int32_t selEnd = 0;
    // 1 when the caret is at selEnd, 0 when at selStart.
    int32_t activeEnd = 0;
    // 1 while a typed lead byte waits for its trail byte.
    int32_t leadBytePending = 0;
    int32_t leadByte = 0;
    // 1 between the start and the end of a composition.
    uint8_t composing = 0;
    // A mouse selection in progress: the character under the moving point
    // and under the anchor; -1 when none.
    int32_t dragHit = -1;
    int32_t anchorHit = -1;
    // The frame when the edit began, put back when it ends: its centre and
    // size, and the transform the edit put aside.
    TextFrameStart start;
};

class TextEditSession final : public TextFrameEditor {
public:
    // The frames of context's page, edited in window.
    TextEditSession(DocumentContext& context, TextEditWindow& window);
    ~TextEditSession() override;
    TextEditSession(const TextEditSession&) = delete;
    TextEditSession& operator=(const TextEditSession&) = delete;

    // The frame being edited; null when none is.
    PRIM_RichTEXT* Frame() const { return frame_; }
    PRIM_RichTEXT* EditedFrame() const override { return frame_; }
    const TextEditState& State() const { return state_; }
    TextRange Selection() const { return {state_.selStart, state_.selEnd}; }
    // The edited frame as its drawing shows it.
    TextFrameEdit Edit() const { return {state_.start.width, state_.start.height, Selection()}; }
    const TextFrameStart& EditStart() const override { return state_.start; }
    // The caret of the session's window.
    CCaret& Caret() { return caret_; }
    const CCaret& Caret() const { return caret_; }

    // Edit mode: the frame upright and grown with its text, the caret shown
    // and the input method open. A frame edited anew starts with the caret
    // at the end of its text; the frame being edited keeps its caret.
    // Beginning another frame ends the edit of the one before.
    void BeginEditing(PRIM_RichTEXT& frame);
    // The frame being edited leaves edit mode, its frame put back as it
    // was, the caret hidden and the input method closed (none: nothing
    // happens; frame: only when it is the one edited).
    void EndEditing() override;
    void EndEditing(PRIM_RichTEXT& frame) override;
    // After the page's selection changed: the frame being edited leaves edit
    // mode when it is no longer selected, then the selected text frame of
    // the highest slot is edited.
    void EndEditingOfUnselected(CPageData& page);
    void RedrawInEditWindow();
    void ShowCaret(bool show) override;
    // The frame laid out and the caret shown at the selection's active end.
    void PlaceCaret();
    // The frame grown to its text, never below its size when the edit began.
    void FitFrame();

    // Keys and characters. key is a virtual key code (End 0x23, Home 0x24,
    // Left 0x25, Up 0x26, Right 0x27, Down 0x28, Delete 0x2E); returns 1
    // (0 when no frame is edited). code is one byte of a typed character (a
    // double-byte character comes as two); 1 when a character was inserted
    // or a control code handled.
    int OnKeyDown(int key, bool shift, bool ctrl);
    int OnChar(int code);
    void SetCaretIndex(int index, bool extend);
    // direction 0 back (left), 1 forward (right).
    void MoveCaret(int direction, bool extend);
    // The context menu's delete: the selection, or the character after the
    // caret. It, a cut and a paste move a shown caret along.
    int DeleteForward();

    // A mouse press (phase 0), drag (1) or release (2) at point, the
    // selection reaching from the press at anchorPoint; points in the page
    // edit window's client coordinates (the page 20 pixels in).
    void SelectByMouse(IntPoint point, IntPoint anchorPoint, int phase);
    void SetSelectionFromDrag();

    // The input method's composition.
    void UpdateImeWindow();
    void EndImeComposition();
    // 1 when the committed string was inserted.
    int InsertImeResult();
    void UpdateImeFont();

    // The clipboard's plain text (text_clipboard.h). Copy returns 0 when
    // there is no clipboard; cut then keeps the selected text.
    int CopyToClipboard() const;
    int CutToClipboard();
    int PasteFromClipboard();

    // A formatting command's attribute on the selection of the frame being
    // edited (on a frame not edited here, on its whole text), the caret and
    // the composition put back when the caret was shown.
    void ApplyAttribute(PRIM_RichTEXT& frame, const PRIM_PARAM_RichTEXT& info,
                        TextAttribute attribute) override;
    // The frame's shown attributes from the character at a plain caret; the
    // context's text colour follows it.
    void SyncAttributesFromCaret();
    // After a layout.
    CaretRect GetCaretRect() const;

private:
    // The character at the caret (the selection's active end).
    int caretIndex() const;
    // Shift up and a selection: the caret stays at the selection's active
    // end.
    void collapse(bool shift);
    // One character back (direction 0) or forward in horizontal writing;
    // with extend the selection's active end moves.
    void stepAcross(int direction, bool extend);
    // The typing attributes taken again when the selection is no longer
    // before.
    void updateTypingIfMoved(TextRange before);
    // The caret shown where the last layout puts the selection's active end;
    // at selection, after a layout.
    void showCaret();
    void showCaretAtSelection();
    // The caret, while shown, moved to the selection after the text changed.
    void followCaret();
    CIme ime() const { return CIme(&window_); }

    DocumentContext& context_;
    TextEditWindow& window_;
    CCaret caret_;
    TextFrameEditor* previous_;
    PRIM_RichTEXT* frame_ = nullptr;
    TextEditState state_;
};

} // namespace folvane
