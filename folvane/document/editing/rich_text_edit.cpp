// Editing a text frame in place: edit mode, the caret, keys and typed
// bytes, mouse selection, the input method's composition, the clipboard and
// the attribute commands that reach a frame.

#include "folvane/document/objects/rich_text.h"

#include "folvane/document/objects/rich_text_layout.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/text_caret.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace folvane {

namespace {

// Windows virtual-key numbers, the form in which OnKeyDown takes its key. TextFrameVirtualKey at
// the end of the file returns the same numbers as plain literals, so a change here has to be made
// there too.
enum VirtualKey : int {
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
};

// Control codes that reach OnChar as characters; they are handled there before any byte is looked
// at as text.
constexpr int kBackspace = 8;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
// The edit window shows the page this far in.
constexpr int32_t kEditMargin = 20;
// The composition area reaches this far beyond a right-aligned or vertical
// frame, and at least this far beyond the caret.
constexpr int32_t kImeSlack = 60;
constexpr int32_t kImeCaretSlack = 12;

// Tests the whole int, not its low byte: 0x41 passes as "A", while 0x141 fails although its low
// byte is the same.
bool printableSingleByte(int code) {
    return code >= 0x20 && code <= 0x7E;
}

// Null when there is no application object or it is a plain QCoreApplication, since Qt's clipboard
// needs the GUI application. The copy and read functions below turn that null into a return of 0.
QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

// Edit mode.

void PRIM_RichTEXT::BeginEditing(DocumentContext& context) {
    // The geometry is saved once per edit session. A second call before EndEditing would otherwise
    // save the frame as FitFrameToText has left it, and the original position and size would be
    // lost.
    if (!frameSaved) {
        savedX = prim.cx;
        savedY = prim.cy;
        savedWidth = prim.width;
        savedHeight = prim.height;
        frameSaved = 1;
    }
    editing = 1;
    FitFrameToText();
    context.Ime().SetOpen(true);
    // The caret rectangle is read from the layout, so the text is laid out after the fit and
    // before GetCaretRect.
    LayoutForDrawing(DefaultTextMeasurer());
    const CaretRect caret = GetCaretRect();
    context.caret.Show(&caret, vertical != 0);
    // The transform is put aside for the session. Because it is reset here, a repeated call finds
    // isSet clear and leaves the saved one alone.
    if (transform.isSet) {
        savedTransform = transform;
        transform.Reset();
    }
    if (!empty()) {
        SyncAttributesFromCaret(context);
    }
}

void PRIM_RichTEXT::EndEditing(DocumentContext& context) {
    // Puts back the position and size from before BeginEditing, so what FitFrameToText did to them
    // during the session does not last. Without a saved frame the geometry stays as it is.
    if (frameSaved) {
        prim.cx = savedX;
        prim.cy = savedY;
        prim.width = savedWidth;
        prim.height = savedHeight;
        frameSaved = 0;
    }
    context.Ime().SetOpen(false);
    context.caret.Hide();
    editing = 0;
    // A frame that had no transform at the start has nothing saved, and its current transform is
    // left untouched.
    if (savedTransform.isSet) {
        transform = savedTransform;
        savedTransform.Reset();
    }
    RedrawInEditWindow(context, 1.0f);
}

// The zoom argument is ignored: the whole document view is refreshed, whatever the caller passes.
void PRIM_RichTEXT::RedrawInEditWindow(DocumentContext& context, float) {
    context.RefreshAll();
}

// Keys and characters.

namespace {

// Shift up and a selection: the caret stays at the selection's active end.
void collapse(PRIM_RichTEXT& frame, bool shift) {
    if (shift || frame.selStart == frame.selEnd) {
        return;
    }
    // activeEnd names the end that moves: 1 is selEnd, 0 is selStart. A selection 3..7 becomes a
    // caret at 7 with activeEnd 1, and at 3 with 0.
    if (frame.activeEnd == 1) {
        frame.selStart = frame.selEnd;
    } else {
        frame.selEnd = frame.selStart;
    }
    frame.activeEnd = 0;
}

// One character back (direction 0) or forward in horizontal writing; with
// extend the selection's active end moves.
void stepAcross(PRIM_RichTEXT& frame, int direction, bool extend) {
    int32_t& start = frame.selStart;
    int32_t& end = frame.selEnd;
    if (direction == 0) {
        if (!extend) {
            // Steps from start alone, so a selection must have been collapsed by the caller first.
            // At index 0 nothing moves.
            if (start - 1 >= 0) {
                start = end = start - 1;
            }
            return;
        }
        // Growing out of a bare caret decides the active end: backwards it is the start, forwards
        // (below) the end.
        if (start == end) {
            frame.activeEnd = 0;
        }
        // With the end active a step back shrinks the selection, 3..7 to 3..6. The two ends differ
        // here, so end cannot pass start; at worst they meet.
        if (frame.activeEnd == 1) {
            --end;
        } else if (start - 1 >= 0) {
            --start;
        }
        return;
    }
    if (!extend) {
        // The highest index a caret may take is count() - 1, the end mark, so the step is refused
        // there.
        if (start + 1 < frame.count()) {
            start = end = start + 1;
        }
        return;
    }
    if (start == end) {
        frame.activeEnd = 1;
    }
    // The mirror case: with the start active a step forward shrinks 3..7 to 4..7, otherwise the
    // end grows until it reaches the end mark.
    if (frame.activeEnd == 0) {
        ++start;
    } else if (end + 1 < frame.count()) {
        ++end;
    }
}

// Index of the character at the active end, fit for use in chars. The clamp needs count() to be at
// least 1, which the end mark provides.
int caretIndex(const PRIM_RichTEXT& frame) {
    return std::clamp(frame.activeEnd == 1 ? frame.selEnd : frame.selStart, 0, frame.count() - 1);
}

} // namespace

// Handles the caret keys and Delete. The layout is brought up to date first because moving up and
// down reads the line table and character positions. A key without a case returns before the
// redraw.
int PRIM_RichTEXT::OnKeyDown(DocumentContext& context, int key, bool shift, bool ctrl) {
    const int32_t oldStart = selStart;
    const int32_t oldEnd = selEnd;
    LayoutForDrawing(DefaultTextMeasurer());
    switch (key) {
    case VK_END:
        collapse(*this, shift);
        if (ctrl) {
            if (shift) {
                // The fixed end becomes the new start when the start was the moving one: with 11
                // entries, 3..7 with activeEnd 0 becomes 7..10.
                if (activeEnd == 0) {
                    selStart = selEnd;
                }
                selEnd = count() - 1;
                activeEnd = 1;
            } else {
                selStart = selEnd = count() - 1;
            }
        }
        break;
    case VK_HOME:
        collapse(*this, shift);
        if (ctrl) {
            if (shift) {
                // The same pivot towards the front: 3..7 with activeEnd 1 becomes 0..3.
                if (activeEnd == 1) {
                    selEnd = selStart;
                }
                selStart = 0;
                activeEnd = 0;
            } else {
                selStart = selEnd = 0;
            }
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // MoveCaret collapses the selection itself when Shift is up, so there is no collapse call
        // here as in the other cases.
        MoveCaret(key == VK_LEFT ? 0 : 1, shift);
        SyncAttributesFromCaret(context);
        break;
    case VK_UP:
    case VK_DOWN: {
        collapse(*this, shift);
        const bool down = key == VK_DOWN;
        if (vertical) {
            // One character back or forward, as Left and Right move across.
            const int32_t start = selStart, end = selEnd;
            stepAcross(*this, down ? 1 : 0, shift);
            // stepAcross only moves the indexes, so the typing attributes have to be refreshed
            // here.
            if (start != selStart || end != selEnd) {
                UpdateTypingAttributes();
            }
        } else if (lineTable.count() > 0) {
            const int caret = caretIndex(*this);
            const CChar& c = chars[static_cast<std::size_t>(caret)];
            // The line index is capped at the last line; the check on lineTable.count() above
            // keeps it from becoming -1.
            const int l = std::min(lineTable.LineOfChar(caret), lineTable.count() - 1);
            const LineData& line = lineTable.GetLine(l);
            // Probes one unit outside the current line while keeping the caret's x: for a line
            // with top 40 and height 16, Down tests y 57 and Up tests y 39.
            const float y = down ? line.lineTop + line.lineHeight + 1 : line.lineTop - 1;
            SetCaretIndex(HitTest(c.x, y), shift);
        }
        SyncAttributesFromCaret(context);
        break;
    }
    case VK_DELETE:
        DeleteForward();
        FitFrameToText();
        break;
    default:
        return 1;
    }
    // Home and End set the indexes directly. The other caret keys have already updated the typing
    // attributes on their way through MoveCaret, SetCaretIndex or the vertical branch.
    if ((key == VK_END || key == VK_HOME) && (oldStart != selStart || oldEnd != selEnd)) {
        UpdateTypingAttributes();
    }
    RedrawInEditWindow(context, 1.0f);
    return 1;
}

// Left and Right. Horizontal text steps by one character; in vertical writing the keys cross to
// the neighbouring column, found by a hit test beside the caret's character at the same height.
void PRIM_RichTEXT::MoveCaret(int direction, bool extend) {
    if (!extend) {
        collapse(*this, false);
    }
    const int32_t oldStart = selStart;
    const int32_t oldEnd = selEnd;
    if (vertical) {
        // OnKeyDown has laid the text out already; this covers a call that arrives with an empty
        // line table.
        if (lineTable.count() == 0) {
            LayoutForDrawing(DefaultTextMeasurer());
        }
        const int caret = caretIndex(*this);
        const CChar& c = chars[static_cast<std::size_t>(caret)];
        float x = c.x + c.width + 36; // into the column on the right
        if (direction == 0) {
            // Into the column on the left, at the same height.
            const int l = std::min(lineTable.LineOfChar(caret), lineTable.count() - 1);
            // If the table is still empty after layout, l is -1 and the probe falls back to just
            // left of the character.
            x = l >= 0 ? lineTable.GetLine(l).columnLeft - 1 : c.x - 1;
        }
        SetCaretIndex(HitTest(x, c.y), extend);
    } else {
        stepAcross(*this, direction, extend);
    }
    if (oldStart != selStart || oldEnd != selEnd) {
        UpdateTypingAttributes();
    }
}

// Moves the caret to index, or with extend only the active end, swapping the ends when it crosses
// the fixed one so that selStart stays at or below selEnd. An index out of range is clamped to the
// text, with the end mark as its last place.
void PRIM_RichTEXT::SetCaretIndex(int index, bool extend) {
    const int32_t oldStart = selStart;
    const int32_t oldEnd = selEnd;
    index = std::clamp(index, 0, count() - 1);
    if (!extend) {
        collapse(*this, false);
        selStart = selEnd = index;
        activeEnd = 0;
    } else if (activeEnd == 1) {
        // From 3..7 with the end active, index 1 crosses the fixed start and gives 1..3 with the
        // start active; index 9 gives 3..9.
        if (index < selStart) {
            selEnd = selStart;
            selStart = index;
            activeEnd = 0;
        } else {
            selEnd = index;
        }
    } else if (index < selEnd) {
        // From 3..7 with the start active, index 5 gives 5..7.
        selStart = index;
    } else {
        // At or past the fixed end the roles swap: from 3..7, index 9 gives 7..9 with the end
        // active.
        selStart = selEnd;
        selEnd = index;
        activeEnd = 1;
    }
    if (oldStart != selStart || oldEnd != selEnd) {
        UpdateTypingAttributes();
    }
}

// Takes typed text one byte at a time in the double-byte code page. The result is 1 for a handled
// control code or an insertion, and 0 for a refused byte or a lead byte that still waits for its
// partner.
int PRIM_RichTEXT::OnChar(DocumentContext& context, int code) {
    if (code == kBackspace || code == kReturn) {
        if (code == kBackspace) {
            DeleteBackward();
        } else {
            InsertText("\n", nullptr);
        }
        FitFrameToText();
        RedrawInEditWindow(context, 1.0f);
        return 1;
    }
    if (code == kEscape) {
        SyncAttributesFromCaret(context);
        return 1;
    }
    const auto byte = static_cast<uint8_t>(code);
    bool inserted = false;
    if (leadBytePending) {
        if (IsTrailByte(byte)) {
            // Both bytes go in with one call so that the text does not hold half a character in
            // between: 0x82 followed by 0xA0 arrives as one kana.
            const char pair[3] = {static_cast<char>(leadByte), static_cast<char>(byte), 0};
            InsertText(std::string_view(pair, 2), nullptr);
            inserted = true;
            leadBytePending = 0;
            leadByte = 0;
        }
    } else if (platform::isLeadByte(byte)) {
        // Nothing is inserted yet; the byte is kept until the next call brings its trail byte.
        leadByte = byte;
        leadBytePending = 1;
    } else if (!printableSingleByte(code)) {
        return 0;
    } else {
        const char single[2] = {static_cast<char>(byte), 0};
        InsertText(std::string_view(single, 1), nullptr);
        inserted = true;
    }
    FitFrameToText();
    RedrawInEditWindow(context, 1.0f);
    activeEnd = 1;
    SyncAttributesFromCaret(context);
    return inserted ? 1 : 0;
}

// Mouse selection.

void PRIM_RichTEXT::SelectByMouse(DocumentContext& context, IntPoint point, IntPoint second,
                                  IntPoint anchorPoint, int phase) {
    // Turns edit-window points into coordinates relative to the frame's centre, which is what
    // HitTest takes. With prim.cx 200, a window x of 270 becomes 270 - 20 - 200 = 50. The 64-bit
    // step keeps the subtraction from overflowing.
    const auto local = [this](IntPoint p) {
        return FloatPoint{static_cast<float>(static_cast<int64_t>(p.x) - kEditMargin - prim.cx),
                          static_cast<float>(static_cast<int64_t>(p.y) - kEditMargin - prim.cy)};
    };
    const auto hitAt = [this](FloatPoint p) { return HitTest(p.x, p.y); };
    context.caret.Hide();
    LayoutForDrawing(DefaultTextMeasurer());
    const FloatPoint at = local(point);
    // Phase 0 is the press, 1 a move, and other values end the drag. The press places the caret
    // and records the hits that later phases measure against.
    if (phase == 0) {
        const int32_t oldStart = selStart;
        const int32_t oldEnd = selEnd;
        dragHit = hitAt(at);
        selStart = selEnd = dragHit;
        activeEnd = 0;
        // The fixed end of the drag comes from anchorPoint, not from the pressed point.
        anchorHit = hitAt(local(anchorPoint));
        secondHit = hitAt(local(second));
        if (oldStart != selStart || oldEnd != selEnd) {
            UpdateTypingAttributes();
        }
    } else if (phase == 1) {
        const int hit = hitAt(at);
        // Redraws only when the mouse has reached another character. A dragHit of -1 means that no
        // drag is under way, and the move is ignored.
        if (dragHit >= 0 && hit != dragHit) {
            dragHit = hit;
            activeEnd = dragHit >= anchorHit ? 1 : 0;
            SetSelectionFromDrag();
            RedrawInEditWindow(context, 1.0f);
        }
    } else {
        dragHit = hitAt(at);
        activeEnd = dragHit >= anchorHit ? 1 : 0;
        SetSelectionFromDrag();
        RedrawInEditWindow(context, 1.0f);
        // Cleared after the selection has been set from them, so that moves after the release find
        // no drag.
        dragHit = anchorHit = secondHit = -1;
    }
    SyncAttributesFromCaret(context);
    const CaretRect caret = GetCaretRect();
    context.caret.Show(&caret, vertical != 0);
}

// Orders the two hits, so dragging backwards from 7 to 3 gives 3..7 just as dragging forwards
// does. A hit of -1 at either end collapses the selection onto selStart.
void PRIM_RichTEXT::SetSelectionFromDrag() {
    const int32_t lo = std::min(dragHit, anchorHit);
    const int32_t hi = std::max(dragHit, anchorHit);
    if (lo == -1) {
        selEnd = selStart;
        activeEnd = 0;
    } else if (lo >= 0 && hi <= count()) {
        // The end mark's index is the last a selection may reach.
        selStart = std::min(lo, count() - 1);
        selEnd = std::min(hi, count() - 1);
    }
}

// Copies the attributes of the character at the caret into the frame's own fields, so that they
// show what typing here continues. With a selection it does nothing.
void PRIM_RichTEXT::SyncAttributesFromCaret(DocumentContext& context) {
    if (selStart != selEnd) {
        return;
    }
    const int caret = std::clamp(selStart, 0, count() - 1);
    bool lineStart = caret == 0;
    for (int l = 0; l < lineTable.count() && !lineStart; ++l) {
        lineStart = lineTable.GetLine(l).firstChar == caret;
    }
    // Inside a line the character before the caret counts, at a line's start the one after it:
    // caret 5 reads character 4, or character 5 if a line begins there.
    const int source = lineStart ? caret : caret - 1;
    const CChar& c = chars[static_cast<std::size_t>(source)];
    // The end mark is no text to copy from, as in an empty frame, so the present attributes stay.
    if (c.IsEndMark()) {
        return;
    }
    const FontKey& key = c.Key();
    pointSize = static_cast<float>(key.height);
    SetFaceNameWide(platform::cp932ToUtf16(key.Face()));
    italic = key.Has(FONT_STYLE_ITALIC) ? 1 : 0;
    bold = key.Has(FONT_STYLE_BOLD) ? 1 : 0;
    underline = key.Has(FONT_STYLE_UNDERLINE) ? 1 : 0;
    // The colour is taken from the typing attributes, unlike size, face and style, which come from
    // the character's font key.
    color = typing.color;
    if (editing) {
        SetPointSize(pointSize);
    }
    context.lastTextColor = color;
    context.RefreshAll();
}

// The input method.

void PRIM_RichTEXT::UpdateImeWindow(DocumentContext& context) {
    composing = 1;
    context.caret.Hide();
    LayoutForDrawing(DefaultTextMeasurer());
    const CaretRect c = GetCaretRect();
    // Saturates instead of wrapping: the sums are made in 64 bits and cut to the 32-bit range.
    const auto edge = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const int64_t halfW = prim.width / 2;
    const int64_t halfH = prim.height / 2;
    const int32_t left = edge(prim.cx - halfW + kPageLeftInWindow);
    const int32_t top = edge(prim.cy - halfH + kPageTopInWindow);
    int32_t right = edge(prim.cx + halfW + kPageLeftInWindow + (align == 2 ? kImeSlack : 0));
    int32_t bottom = edge(prim.cy + halfH + kPageTopInWindow + (vertical ? kImeSlack : 0));

    const CChar& source = chars[static_cast<std::size_t>(GetCaretAttributeChar())];
    const FontKey& key = source.Key();
    ImeFont font;
    // Points to pixels at 100 per inch: 12 points give 16.67, cut to 16.
    font.height = TruncToInt(static_cast<double>(pointSize) * 100 / 72);
    font.weight = bold || key.Has(FONT_STYLE_BOLD) ? 700 : 400;
    font.italic = italic ? 1 : 0;
    font.underline = underline || key.Has(FONT_STYLE_UNDERLINE) ? 1 : 0;
    font.strikeOut = key.Has(FONT_STYLE_STRIKEOUT) ? 1 : 0;
    font.face = std::string(key.Face());
    // The frame's face wins over the character's when they differ. It passes through a FontKey so
    // that the name has the form a key stores and compares like the character's own.
    const std::string frameFace = platform::utf16ToCp932(FaceName());
    if (frameFace != font.face) {
        FontKey cut;
        cut.SetFace(frameFace);
        font.face = std::string(cut.Face());
    }
    CIme ime = context.Ime();
    if (!vertical) {
        const int32_t x = edge(static_cast<int64_t>(c.x) + 2);
        const int32_t y = edge(static_cast<int64_t>(c.y) + 2);
        // A caret at or past the right edge would leave the area without width. With c.x 300 and
        // right 290, the edge moves to 312, ten beyond x.
        if (x >= right) {
            right = edge(static_cast<int64_t>(c.x) + kImeCaretSlack);
        }
        ime.SetCompositionArea(x, y, left, top, right, bottom);
    } else {
        // In vertical writing the area starts beside the caret's width, and its right edge is
        // widened by that same width below.
        const int32_t x = edge(static_cast<int64_t>(c.x) + c.width + 2);
        const int32_t y = edge(static_cast<int64_t>(c.y) + 2);
        if (y >= bottom) {
            bottom = edge(static_cast<int64_t>(c.y) + kImeCaretSlack);
        }
        ime.SetCompositionArea(x, y, left, top, edge(static_cast<int64_t>(right) + c.width),
                               bottom);
        font.height = -font.height;
        font.quality = 4;
        // Tenths of a degree, so the composition text is turned by 270 degrees to run downwards.
        // The "@" before the face name is the Windows convention for the vertical form of a font.
        font.escapement = 2700;
        FontKey cut;
        cut.SetFace("@" + font.face);
        font.face = std::string(cut.Face());
    }
    ime.SetFont(font);
}

void PRIM_RichTEXT::EndImeComposition(DocumentContext& context) {
    composing = 0;
    LayoutForDrawing(DefaultTextMeasurer());
    const CaretRect caret = GetCaretRect();
    context.caret.Show(&caret, vertical != 0);
}

// Inserts the finished composition; without a result string the frame stays untouched and 0 is
// returned. The text is fitted and laid out before UpdateImeFont, which places the composition
// area at the new caret.
int PRIM_RichTEXT::InsertImeResult(DocumentContext& context) {
    std::string result;
    if (!context.Ime().GetResultString(result)) {
        return 0;
    }
    InsertText(result, nullptr);
    FitFrameToText();
    LayoutForDrawing(DefaultTextMeasurer());
    UpdateImeFont(context);
    RedrawInEditWindow(context, 1.0f);
    return 1;
}

void PRIM_RichTEXT::UpdateImeFont(DocumentContext& context) {
    // UpdateImeWindow marks the frame as composing and hides the caret, so it must not run while
    // the input method is closed.
    if (context.Ime().IsOpen()) {
        UpdateImeWindow(context);
    }
}

// The clipboard.

int PRIM_RichTEXT::CopyToClipboard() const {
    QClipboard* board = clipboard();
    if (!board) {
        return 0;
    }
    std::string text;
    // Line feeds become CR LF for other programs: "a\nb" is copied as "a\r\nb". Going byte by byte
    // cannot split a double-byte character, as its trail bytes lie well above the control codes.
    for (const char c : GetSelectedText()) {
        if (c == '\n') {
            text += '\r';
        }
        text += c;
    }
    board->setText(platform::toQString(text));
    return 1;
}

int PRIM_RichTEXT::CutToClipboard() {
    // Text that did not reach the clipboard stays in the frame.
    if (!CopyToClipboard()) {
        return 0;
    }
    // DeleteBackward also serves Backspace, so without this check a cut with no selection would
    // remove the character before the caret.
    if (selStart != selEnd) {
        DeleteBackward();
    }
    return 1;
}

// The reverse of the copy: CR LF becomes a single line feed and a tab one space, so "a\r\n\tb" is
// read as "a\n b". A carriage return on its own is kept. On failure out is left empty.
int PRIM_RichTEXT::ReadClipboardText(std::string& out) {
    out.clear();
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasText()) {
        return 0;
    }
    const std::string text = platform::fromQString(board->text());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += c == '\t' ? ' ' : c;
    }
    return 1;
}

// Refits the frame but has no context to redraw with, so showing the result is up to the caller.
int PRIM_RichTEXT::PasteFromClipboard() {
    std::string text;
    if (!ReadClipboardText(text)) {
        return 0;
    }
    InsertText(text, nullptr);
    FitFrameToText();
    return 1;
}

// Attribute commands.

void PRIM_RichTEXT::ApplySelectionAttribute(DocumentContext& context,
                                            const PRIM_PARAM_RichTEXT& info,
                                            TextAttribute attribute) {
    const bool caretShown = context.caret.visible();
    if (caretShown) {
        // Ending the composition shows the caret again, so the hide has to follow it. The caret
        // then stays hidden while the text changes.
        EndImeComposition(context);
        context.caret.Hide();
    }
    switch (attribute) {
    case TextAttribute::Size:
        ApplyPointSize(info.pointSize);
        break;
    case TextAttribute::Face:
        ApplyFaceName(info.faceName);
        break;
    case TextAttribute::Italic:
        ApplyItalic(info.italic);
        break;
    case TextAttribute::Bold:
        ApplyBold(info.bold);
        break;
    case TextAttribute::Underline:
        ApplyUnderline(info.underline);
        break;
    case TextAttribute::TextColour:
        ApplyColor(info.color, 0);
        break;
    case TextAttribute::FrameAndBackground:
        info.backColor.ApplyTo(backColor);
        info.lineColor.ApplyTo(lineColor);
        info.drawBorder.ApplyTo(drawBorder);
        info.fillBackground.ApplyTo(fillBackground);
        break;
    case TextAttribute::VerticalWriting:
        info.vertical.ApplyTo(vertical);
        break;
    default:
        // Alignment and line spacing have no case of their own; they are applied after the switch.
        break;
    }
    // While the frame is being edited, an alignment carried in info is applied with whatever
    // attribute was asked for; otherwise it takes the Alignment command.
    if (info.align.state == 1 && (editing || attribute == TextAttribute::Alignment)) {
        align = info.align.value;
    }
    if (info.lineSpacing.state == 1 && attribute == TextAttribute::LineSpacing) {
        linePitch = info.lineSpacing.value;
    }
    if (caretShown) {
        RedrawInEditWindow(context, 1.0f);
        // This hides the caret, so Show comes last, with a rectangle from the fresh layout.
        UpdateImeWindow(context);
        LayoutForDrawing(DefaultTextMeasurer());
        const CaretRect caret = GetCaretRect();
        context.caret.Show(&caret, vertical != 0);
    }
}

// Maps Qt keys to the numbers OnKeyDown switches on. 0 stands for a key that has no such number
// here.
int TextFrameVirtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

} // namespace folvane
