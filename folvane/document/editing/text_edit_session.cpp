// Editing a text frame in place: edit mode, the caret, keys and typed
// bytes, mouse selection, the input method's composition, the clipboard and
// the attribute commands that reach the edited frame.

#include "folvane/document/editing/text_edit_session.h"

#include "folvane/document/editing/text_caret.h"
#include "folvane/document/editing/text_clipboard.h"
#include "folvane/document/objects/rich_text_layout.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "platform/text.h"
#include "platform/virtual_keys.h"

#include <algorithm>

namespace folvane {

namespace {

using enum platform::VirtualKey;

constexpr int kBackspace = 8;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
// The edit window shows the page this far in.
constexpr int32_t kEditMargin = 20;
// The composition area reaches this far beyond a right-aligned or vertical
// frame, and at least this far beyond the caret.
constexpr int32_t kImeSlack = 60;
constexpr int32_t kImeCaretSlack = 12;

// The range ends before 0x7F, so neither control codes nor the delete code count as typed text.
bool printableSingleByte(int code) {
    return code >= 0x20 && code <= 0x7E;
}

} // namespace

// previous_ takes the context's editor before the body replaces it, so the destructor can put it
// back. Sessions on one context therefore have to end in the reverse order of their making.
TextEditSession::TextEditSession(DocumentContext& context, TextEditWindow& window)
    : context_(context), window_(window), caret_(window), previous_(context.textEditor) {
    context_.textEditor = this;
}

// The edit ends while context_ and window_ are still in use: EndEditing closes the input method
// and refreshes through the context, so both must outlive the session.
TextEditSession::~TextEditSession() {
    EndEditing();
    context_.textEditor = previous_;
}

// Edit mode.

void TextEditSession::BeginEditing(PRIM_RichTEXT& frame) {
    // The start values are taken only when the frame changes. Taken again for the frame already
    // being edited, they would record its grown size, and EndEditing could no longer put back the
    // stored one.
    if (frame_ != &frame) {
        EndEditing();
        frame_ = &frame;
        state_ = TextEditState{};
        state_.selStart = state_.selEnd = frame.EndOfText().start;
        state_.start.cx = frame.prim.cx;
        state_.start.cy = frame.prim.cy;
        state_.start.width = frame.prim.width;
        state_.start.height = frame.prim.height;
    }
    // Upright and grown with its text.
    FitFrame();
    // This also runs when the same frame is begun again: a transform set in the meantime is put
    // aside in place of the one kept before. Without a set transform the kept one stays.
    if (frame.transform.isSet) {
        state_.start.transform = frame.transform;
        frame.transform.Reset();
    }
    ime().SetOpen(true);
    showCaretAtSelection();
    if (!frame.empty()) {
        SyncAttributesFromCaret();
    }
}

// Works from a local pointer because frame_ is cleared before the redraw, so that the refresh no
// longer finds an edited frame. state_ is reset only after its start values have been copied back,
// which also drops a waiting lead byte and a mouse selection in progress.
void TextEditSession::EndEditing() {
    PRIM_RichTEXT* frame = frame_;
    if (frame == nullptr) {
        return;
    }
    frame->prim.cx = state_.start.cx;
    frame->prim.cy = state_.start.cy;
    frame->prim.width = state_.start.width;
    frame->prim.height = state_.start.height;
    // A frame that had no transform put aside keeps whatever it has now; an unset one is not
    // written over it.
    if (state_.start.transform.isSet) {
        frame->transform = state_.start.transform;
    }
    ime().SetOpen(false);
    caret_.Hide();
    frame_ = nullptr;
    state_ = TextEditState{};
    RedrawInEditWindow();
}

void TextEditSession::EndEditing(PRIM_RichTEXT& frame) {
    if (frame_ == &frame) {
        EndEditing();
    }
}

void TextEditSession::EndEditingOfUnselected(CPageData& page) {
    // A slot that is no longer in use counts as unselected too. This test comes before the new
    // frame is looked up, so the edit also ends when no text frame is selected at all.
    if (const PRIM_RichTEXT* frame = Frame();
        frame != nullptr && (frame->prim.inUse == 0 || frame->prim.selected == 0)) {
        EndEditing();
    }
    const int selected = page.selection().FindSelectedTextFrame();
    if (selected >= 0) {
        BeginEditing(page.Slot<PRIM_RichTEXT>(selected));
    }
}

void TextEditSession::RedrawInEditWindow() {
    context_.RefreshAll();
}

void TextEditSession::ShowCaret(bool show) {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return;
    }
    CCaret& caret = caret_;
    if (show && !caret.visible()) {
        // The order matters: UpdateImeFont can reach UpdateImeWindow, which hides the caret, so
        // the caret is shown after it.
        UpdateImeFont();
        showCaretAtSelection();
    } else if (!show && caret.visible()) {
        // composing is cleared only after UpdateImeFont, which sets it to 1 again while the input
        // method is open.
        UpdateImeFont();
        ime().EndComposition();
        state_.composing = 0;
        caret.Hide();
    }
}

void TextEditSession::PlaceCaret() {
    if (Frame() != nullptr) {
        showCaretAtSelection();
    }
}

// Passes the size from the start of the edit, not the present one, so a frame that grew while text
// was typed can shrink again when the text is deleted.
void TextEditSession::FitFrame() {
    if (frame_ != nullptr) {
        frame_->FitFrameToText(state_.start.width, state_.start.height);
    }
}

// Needs a frame being edited; the callers check that. The layout comes first because the caret's
// place is read from the laid-out characters.
void TextEditSession::showCaretAtSelection() {
    frame_->LayoutForDrawing(DefaultTextMeasurer());
    showCaret();
}

void TextEditSession::followCaret() {
    if (caret_.visible()) {
        showCaretAtSelection();
    }
}

// Does no layout of its own: after a change of text or attributes the rectangle would be out of
// date, and showCaretAtSelection is the one to call.
void TextEditSession::showCaret() {
    const CaretRect caret = GetCaretRect();
    caret_.Show(&caret, frame_->vertical != 0);
}

CaretRect TextEditSession::GetCaretRect() const {
    return frame_ != nullptr ? frame_->CaretRectAt(caretIndex()) : CaretRect{};
}

// Keys and characters.

int TextEditSession::caretIndex() const {
    const int32_t caret = state_.activeEnd == 1 ? state_.selEnd : state_.selStart;
    // The last index is the end mark, so a caret behind the text still names an element of chars.
    // The clamp relies on count() being at least 1.
    return std::clamp(caret, 0, frame_->count() - 1);
}

// With 3..7 selected, activeEnd 1 leaves a plain caret at 7 and activeEnd 0 leaves one at 3. With
// shift held the selection is kept for the caller to extend.
void TextEditSession::collapse(bool shift) {
    TextEditState& s = state_;
    if (shift || s.selStart == s.selEnd) {
        return;
    }
    if (s.activeEnd == 1) {
        s.selStart = s.selEnd;
    } else {
        s.selEnd = s.selStart;
    }
    s.activeEnd = 0;
}

// Without extend the caller has already collapsed the selection, so both ends move as one. With
// extend, a plain caret first chooses which end is active: from 5, a step back gives 4..5, a step
// forward then gives 5..5, and the next one 5..6.
void TextEditSession::stepAcross(int direction, bool extend) {
    int32_t& start = state_.selStart;
    int32_t& end = state_.selEnd;
    if (direction == 0) {
        if (!extend) {
            if (start - 1 >= 0) {
                start = end = start - 1;
            }
            return;
        }
        if (start == end) {
            state_.activeEnd = 0;
        }
        if (state_.activeEnd == 1) {
            // No lower bound is needed: an empty selection has just set activeEnd to 0, so here
            // end is greater than start. The same holds for ++start in the forward case.
            --end;
        } else if (start - 1 >= 0) {
            --start;
        }
        return;
    }
    if (!extend) {
        if (start + 1 < frame_->count()) {
            start = end = start + 1;
        }
        return;
    }
    if (start == end) {
        state_.activeEnd = 1;
    }
    if (state_.activeEnd == 0) {
        ++start;
    } else if (end + 1 < frame_->count()) {
        ++end;
    }
}

// Takes the selection from before the move and compares, so a key that leaves the caret where it
// was, such as Left at index 0, does not replace the typing attributes.
void TextEditSession::updateTypingIfMoved(TextRange before) {
    if (before != Selection()) {
        frame_->UpdateTypingAttributes(Selection());
    }
}

int TextEditSession::OnKeyDown(int key, bool shift, bool ctrl) {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return 0;
    }
    TextEditState& s = state_;
    const TextRange before = Selection();
    // The cases below read character places and the line table and call HitTest, so the layout has
    // to match the text before any of them runs.
    frame->LayoutForDrawing(DefaultTextMeasurer());
    switch (key) {
    case VK_END:
        collapse(shift);
        if (ctrl) {
            if (shift) {
                // The end that stays fixed must become selStart. With 3..7 selected, activeEnd 0
                // and a last index of 10, the fixed end is 7 and the result is 7..10.
                if (s.activeEnd == 0) {
                    s.selStart = s.selEnd;
                }
                s.selEnd = frame->count() - 1;
                s.activeEnd = 1;
            } else {
                s.selStart = s.selEnd = frame->count() - 1;
            }
        }
        break;
    case VK_HOME:
        collapse(shift);
        if (ctrl) {
            if (shift) {
                // The mirror case: 3..7 with activeEnd 1 is fixed at 3, so the result is 0..3 with
                // the caret at 0.
                if (s.activeEnd == 1) {
                    s.selEnd = s.selStart;
                }
                s.selStart = 0;
                s.activeEnd = 0;
            } else {
                s.selStart = s.selEnd = 0;
            }
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        MoveCaret(key == VK_LEFT ? 0 : 1, shift);
        SyncAttributesFromCaret();
        break;
    case VK_UP:
    case VK_DOWN: {
        collapse(shift);
        const bool down = key == VK_DOWN;
        const CLineCtrl& lines = frame->lineTable;
        if (frame->vertical) {
            // One character back or forward, as Left and Right move across.
            const TextRange moved = Selection();
            stepAcross(down ? 1 : 0, shift);
            updateTypingIfMoved(moved);
        } else if (lines.count() > 0) {
            const int caret = caretIndex();
            const CChar& c = frame->chars[static_cast<std::size_t>(caret)];
            const int l = std::min(lines.LineOfChar(caret), lines.count() - 1);
            const LineData& line = lines.GetLine(l);
            // Aims one unit outside the current line and keeps the character's x, so HitTest picks
            // from the neighbouring line. For a lineTop of 20 and a lineHeight of 12, Down tests y
            // 33 and Up tests y 19.
            const float y = down ? line.lineTop + line.lineHeight + 1 : line.lineTop - 1;
            SetCaretIndex(frame->HitTest(c.x, y), shift);
        }
        SyncAttributesFromCaret();
        break;
    }
    case VK_DELETE:
        s.selStart = s.selEnd = frame->DeleteForward(Selection()).start;
        FitFrame();
        break;
    default:
        // While a frame is edited, other keys are reported as handled too, but change and redraw
        // nothing.
        return 1;
    }
    // End and Home write the selection directly. The arrow keys have already compared it in
    // MoveCaret, SetCaretIndex or the vertical branch above.
    if (key == VK_END || key == VK_HOME) {
        updateTypingIfMoved(before);
    }
    RedrawInEditWindow();
    return 1;
}

// Without extend a selection first shrinks to its active end and the step starts there: 3..7 with
// activeEnd 1 and direction 0 ends at 6 in horizontal writing. In vertical writing the move goes
// to a neighbouring column through HitTest.
void TextEditSession::MoveCaret(int direction, bool extend) {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return;
    }
    if (!extend) {
        collapse(false);
    }
    const TextRange before = Selection();
    if (frame->vertical) {
        const CLineCtrl& lines = frame->lineTable;
        // Callers other than OnKeyDown may arrive before any layout, and the character places
        // below come from one.
        if (lines.count() == 0) {
            frame->LayoutForDrawing(DefaultTextMeasurer());
        }
        const int caret = caretIndex();
        const CChar& c = frame->chars[static_cast<std::size_t>(caret)];
        float x = c.x + c.width + 36; // into the column on the right
        if (direction == 0) {
            // Into the column on the left, at the same height.
            const int l = std::min(lines.LineOfChar(caret), lines.count() - 1);
            x = l >= 0 ? lines.GetLine(l).columnLeft - 1 : c.x - 1;
        }
        SetCaretIndex(frame->HitTest(x, c.y), extend);
    } else {
        stepAcross(direction, extend);
    }
    updateTypingIfMoved(before);
}

// Keeps selStart <= selEnd when an extended selection crosses its fixed end, by swapping the roles
// of the ends. From 3..7 with activeEnd 1, index 1 gives 1..3 with activeEnd 0; with activeEnd 0,
// index 9 gives 7..9 with activeEnd 1.
void TextEditSession::SetCaretIndex(int index, bool extend) {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return;
    }
    TextEditState& s = state_;
    const TextRange before = Selection();
    index = std::clamp(index, 0, frame->count() - 1);
    if (!extend) {
        collapse(false);
        s.selStart = s.selEnd = index;
        s.activeEnd = 0;
    } else if (s.activeEnd == 1) {
        if (index < s.selStart) {
            s.selEnd = s.selStart;
            s.selStart = index;
            s.activeEnd = 0;
        } else {
            s.selEnd = index;
        }
    } else if (index < s.selEnd) {
        s.selStart = index;
    } else {
        s.selStart = s.selEnd;
        s.selEnd = index;
        s.activeEnd = 1;
    }
    updateTypingIfMoved(before);
}

int TextEditSession::OnChar(int code) {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return 0;
    }
    TextEditState& s = state_;
    // The frame's editing calls return the caret that follows the change. It has to be stored at
    // once, because the old indexes may lie beyond the new text.
    const auto take = [&s](TextRange caret) {
        s.selStart = caret.start;
        s.selEnd = caret.end;
    };
    if (code == kBackspace || code == kReturn) {
        take(code == kBackspace ? frame->DeleteBackward(Selection())
                                : frame->InsertText(Selection(), "\n", nullptr));
        FitFrame();
        RedrawInEditWindow();
        return 1;
    }
    // Escape does not leave edit mode here; it only takes the attributes at the caret again and
    // counts as handled.
    if (code == kEscape) {
        SyncAttributesFromCaret();
        return 1;
    }
    const auto byte = static_cast<uint8_t>(code);
    bool inserted = false;
    // Tested before the other byte classes, since a trail byte can look like a character of its
    // own: in the pair 0x83 0x5C the second byte is also a printable single byte.
    if (s.leadBytePending) {
        if (IsTrailByte(byte)) {
            const char pair[3] = {static_cast<char>(s.leadByte), static_cast<char>(byte), 0};
            take(frame->InsertText(Selection(), std::string_view(pair, 2), nullptr));
            inserted = true;
            s.leadBytePending = 0;
            s.leadByte = 0;
        }
    } else if (platform::isLeadByte(byte)) {
        // Nothing is inserted yet, so this call returns 0; the pair goes into the text as one
        // string when its trail byte arrives, and never as half a character.
        s.leadByte = byte;
        s.leadBytePending = 1;
    } else if (!printableSingleByte(code)) {
        return 0;
    } else {
        const char single[2] = {static_cast<char>(byte), 0};
        take(frame->InsertText(Selection(), std::string_view(single, 1), nullptr));
        inserted = true;
    }
    FitFrame();
    RedrawInEditWindow();
    s.activeEnd = 1;
    SyncAttributesFromCaret();
    return inserted ? 1 : 0;
}

int TextEditSession::DeleteForward() {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return 0;
    }
    state_.selStart = state_.selEnd = frame->DeleteForward(Selection()).start;
    followCaret();
    RedrawInEditWindow();
    return 1;
}

// Mouse selection.

void TextEditSession::SelectByMouse(IntPoint point, IntPoint anchorPoint, int phase) {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return;
    }
    TextEditState& s = state_;
    // HitTest takes places relative to the frame's centre. With a centre at x 200, a point at x
    // 320 gives 320 - 20 - 200 = 100. The 64-bit step keeps the subtraction from overflowing.
    const auto local = [frame](IntPoint p) {
        return FloatPoint{
            static_cast<float>(static_cast<int64_t>(p.x) - kEditMargin - frame->prim.cx),
            static_cast<float>(static_cast<int64_t>(p.y) - kEditMargin - frame->prim.cy)};
    };
    const auto hitAt = [frame](FloatPoint p) { return frame->HitTest(p.x, p.y); };
    caret_.Hide();
    frame->LayoutForDrawing(DefaultTextMeasurer());
    const FloatPoint at = local(point);
    if (phase == 0) {
        const TextRange before = Selection();
        s.dragHit = hitAt(at);
        s.selStart = s.selEnd = s.dragHit;
        s.activeEnd = 0;
        s.anchorHit = hitAt(local(anchorPoint));
        updateTypingIfMoved(before);
    } else if (phase == 1) {
        const int hit = hitAt(at);
        // A drag counts only after a press has set dragHit, and only when the pointer reaches
        // another character, which spares a redraw for each small movement.
        if (s.dragHit >= 0 && hit != s.dragHit) {
            s.dragHit = hit;
            s.activeEnd = s.dragHit >= s.anchorHit ? 1 : 0;
            SetSelectionFromDrag();
            RedrawInEditWindow();
        }
    } else {
        s.dragHit = hitAt(at);
        s.activeEnd = s.dragHit >= s.anchorHit ? 1 : 0;
        SetSelectionFromDrag();
        RedrawInEditWindow();
        // Clearing both hits ends the gesture: later drag calls fail the dragHit test until the
        // next press.
        s.dragHit = s.anchorHit = -1;
    }
    // The attributes are taken only when the gesture left a plain caret; a real selection makes
    // this call return at once.
    SyncAttributesFromCaret();
    showCaret();
}

// Orders the two hits, so dragging backwards works alike: an anchor at 8 and a drag to 3 select
// 3..8. A hit of -1, as at a release without a press, leaves a plain caret at selStart.
void TextEditSession::SetSelectionFromDrag() {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return;
    }
    TextEditState& s = state_;
    const int32_t lo = std::min(s.dragHit, s.anchorHit);
    const int32_t hi = std::max(s.dragHit, s.anchorHit);
    const int count = frame->count();
    if (lo == -1) {
        s.selEnd = s.selStart;
        s.activeEnd = 0;
    } else if (lo >= 0 && hi <= count) {
        // The end mark's index is the last a selection may reach.
        s.selStart = std::min(lo, count - 1);
        s.selEnd = std::min(hi, count - 1);
    }
}

// The character before the caret supplies the attributes, except at the start of the text or of a
// line, where the one after it does. With a second line starting at 5, a caret at 7 reads
// character 6 and a caret at 5 reads character 5. The line starts are those of the last layout.
void TextEditSession::SyncAttributesFromCaret() {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr || state_.selStart != state_.selEnd) {
        return;
    }
    const int caret = std::clamp(state_.selStart, 0, frame->count() - 1);
    bool lineStart = caret == 0;
    for (int l = 0; l < frame->lineTable.count() && !lineStart; ++l) {
        lineStart = frame->lineTable.GetLine(l).firstChar == caret;
    }
    const int source = lineStart ? caret : caret - 1;
    // The end mark is no source of attributes, so in an empty frame, or on an empty last line, the
    // shown attributes stay as they are.
    if (frame->chars[static_cast<std::size_t>(source)].IsEndMark()) {
        return;
    }
    frame->TakeShownAttributes(source);
    frame->SetPointSize(Selection(), frame->pointSize);
    context_.lastTextColor = frame->color;
    context_.RefreshAll();
}

// The input method.

void TextEditSession::UpdateImeWindow() {
    PRIM_RichTEXT* frame = Frame();
    if (frame == nullptr) {
        return;
    }
    state_.composing = 1;
    caret_.Hide();
    frame->LayoutForDrawing(DefaultTextMeasurer());
    const CaretRect c = GetCaretRect();
    // Sums are made in 64 bits and held at the 32-bit limits, so a frame with extreme coordinates
    // cannot wrap round to the other side.
    const auto edge = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const PRIM& prim = frame->prim;
    const int64_t halfW = prim.width / 2;
    const int64_t halfH = prim.height / 2;
    // The frame is stored by its centre. With the page at x 236, a centre of 300 and a width of
    // 200 give a left of 436 and a right of 536, or 596 when align is 2.
    const int32_t left = edge(prim.cx - halfW + PRIM_RichTEXT::kPageLeftInWindow);
    const int32_t top = edge(prim.cy - halfH + PRIM_RichTEXT::kPageTopInWindow);
    int32_t right = edge(prim.cx + halfW + PRIM_RichTEXT::kPageLeftInWindow +
                         (frame->align == 2 ? kImeSlack : 0));
    int32_t bottom =
        edge(prim.cy + halfH + PRIM_RichTEXT::kPageTopInWindow + (frame->vertical ? kImeSlack : 0));

    const CChar& source =
        frame->chars[static_cast<std::size_t>(frame->GetCaretAttributeChar(state_.selStart))];
    const FontKey& key = source.Key();
    ImeFont font;
    // Turns points into pixels at 100 to the inch, dropping the fraction: 12 points give 1200 / 72
    // = 16.
    font.height = TruncToInt(static_cast<double>(frame->pointSize) * 100 / 72);
    font.weight = frame->bold || key.Has(FONT_STYLE_BOLD) ? 700 : 400;
    font.italic = frame->italic ? 1 : 0;
    font.underline = frame->underline || key.Has(FONT_STYLE_UNDERLINE) ? 1 : 0;
    font.strikeOut = key.Has(FONT_STYLE_STRIKEOUT) ? 1 : 0;
    font.face = std::string(key.Face());
    // The frame's face wins over the face of the character at the caret when the two differ. It
    // passes through a FontKey so that it has the form of a face read from a key.
    const std::string frameFace = platform::utf16ToCp932(frame->FaceName());
    if (frameFace != font.face) {
        FontKey cut;
        cut.SetFace(frameFace);
        font.face = std::string(cut.Face());
    }
    CIme input = ime();
    if (!frame->vertical) {
        const int32_t x = edge(static_cast<int64_t>(c.x) + 2);
        const int32_t y = edge(static_cast<int64_t>(c.y) + 2);
        // At or beyond the right edge the area would have no width left for the composition. For a
        // caret at 600 and a right of 590, x is 602 and right becomes 612.
        if (x >= right) {
            right = edge(static_cast<int64_t>(c.x) + kImeCaretSlack);
        }
        input.SetCompositionArea(x, y, left, top, right, bottom);
    } else {
        // In vertical writing the composition starts beside the column, so the caret's width is
        // added to x and to the right edge, and the bottom is the edge that may have to give way.
        const int32_t x = edge(static_cast<int64_t>(c.x) + c.width + 2);
        const int32_t y = edge(static_cast<int64_t>(c.y) + 2);
        if (y >= bottom) {
            bottom = edge(static_cast<int64_t>(c.y) + kImeCaretSlack);
        }
        input.SetCompositionArea(x, y, left, top, edge(static_cast<int64_t>(right) + c.width),
                                 bottom);
        font.height = -font.height;
        font.quality = 4;
        font.escapement = 2700;
        FontKey cut;
        cut.SetFace("@" + font.face);
        font.face = std::string(cut.Face());
    }
    input.SetFont(font);
}

void TextEditSession::EndImeComposition() {
    if (Frame() == nullptr) {
        return;
    }
    state_.composing = 0;
    showCaretAtSelection();
}

// The result is inserted like typed text and replaces the selection. The layout follows FitFrame
// so that UpdateImeFont can set the composition window at the new caret for the next composition.
int TextEditSession::InsertImeResult() {
    PRIM_RichTEXT* frame = Frame();
    std::string result;
    if (frame == nullptr || !ime().GetResultString(result)) {
        return 0;
    }
    const TextRange caret = frame->InsertText(Selection(), result, nullptr);
    state_.selStart = caret.start;
    state_.selEnd = caret.end;
    FitFrame();
    frame->LayoutForDrawing(DefaultTextMeasurer());
    UpdateImeFont();
    RedrawInEditWindow();
    return 1;
}

void TextEditSession::UpdateImeFont() {
    if (ime().IsOpen()) {
        UpdateImeWindow();
    }
}

// The clipboard.

int TextEditSession::CopyToClipboard() const {
    const PRIM_RichTEXT* frame = Frame();
    return frame != nullptr && PutClipboardText(frame->TextIn(Selection())) ? 1 : 0;
}

int TextEditSession::CutToClipboard() {
    // Text that did not reach the clipboard stays in the frame.
    if (!CopyToClipboard()) {
        return 0;
    }
    // DeleteBackward also serves the Backspace key, so without this test a cut at a plain caret
    // could delete text that was never selected.
    if (state_.selStart != state_.selEnd) {
        state_.selStart = state_.selEnd = frame_->DeleteBackward(Selection()).start;
        followCaret();
    }
    return 1;
}

int TextEditSession::PasteFromClipboard() {
    PRIM_RichTEXT* frame = Frame();
    std::string text;
    if (frame == nullptr || !ReadClipboardText(text)) {
        return 0;
    }
    const TextRange caret = frame->InsertText(Selection(), text, nullptr);
    state_.selStart = caret.start;
    state_.selEnd = caret.end;
    // The frame is fitted before the caret moves, so that the caret is placed by the frame's final
    // size.
    FitFrame();
    followCaret();
    return 1;
}

// Attribute commands.

void TextEditSession::ApplyAttribute(PRIM_RichTEXT& frame, const PRIM_PARAM_RichTEXT& info,
                                     TextAttribute attribute) {
    // A frame not edited here has no selection or caret in this session, so nothing of the edit is
    // touched.
    if (Frame() != &frame) {
        frame.ApplyAttribute(info, attribute, frame.WholeText());
        return;
    }
    // Read before EndImeComposition, which shows the caret whatever its state was. The composition
    // ends and the caret goes first, because the attribute can change the size of the text they
    // stand at.
    const bool caretShown = caret_.visible();
    if (caretShown) {
        EndImeComposition();
        caret_.Hide();
    }
    frame.ApplyAttribute(info, attribute, Selection(), true);
    if (caretShown) {
        RedrawInEditWindow();
        // Sets the composition window and font anew from the changed attributes. It hides the
        // caret, so showing it comes last.
        UpdateImeWindow();
        showCaretAtSelection();
    }
}

} // namespace folvane
