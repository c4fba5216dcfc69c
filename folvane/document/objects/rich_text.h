#pragma once
// Text frame ("字"): a rectangle on a page holding up to 999 characters of
// code page 932, each with its own face, point size, colour and style,
// written horizontally or in columns from right to left. Its characters are
// stored as the markup of rich_text_markup.h; layout and the record live in
// rich_text_layout.cpp and rich_text_record.cpp, the drawing in
// folvane/document/drawing/rich_text_draw.cpp.

#include "folvane/document/objects/rich_text_font.h"
#include "folvane/document/objects/slot_record.h"
#include "folvane/document/objects/stated_value.h"
#include "folvane/document/objects/text_attribute.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folvane {

struct PRIM_TEXT;
class TextMeasurer;

// One character cell.
struct CChar {
    const CSharedFont* font = nullptr; // never null in a frame; owned by SharedFonts()
    // Results of the last layout, in frame coordinates (origin at the frame's
    // centre); every layout rewrites them.
    mutable float x = 0, y = 0;
    mutable float width = 0, height = 0;
    mutable int32_t cellHeight = 0; // the character's contribution to its line's height
    uint32_t color = 0;
    // One or two code page 932 bytes, zero-filled; 0x0A a line feed; 0 the
    // end mark.
    std::array<uint8_t, 4> bytes{};

    bool IsEndMark() const { return bytes[0] == 0; }
    bool IsLineFeed() const { return bytes[0] == 0x0A; }
    // The character's bytes (empty for the end mark).
    std::string_view Bytes() const;
    const FontKey& Key() const { return font->GetKey(); }
    // Point size in pixels as drawing scales it (points x 100 / 72), truncated.
    int32_t PixelSize() const;
};

// Whether a byte can follow a lead byte of code page 932.
bool IsTrailByte(uint8_t b);

// A character of code page 932 as one UTF-16 unit (U+FFFD for bytes the code
// page leaves unassigned); the end mark is 0.
char16_t CharUnit(const CChar& c);

// One line, or one column in vertical writing.
struct LineData {
    int32_t firstChar = 0;
    int32_t lastChar = 0; // a line ended by a line feed includes it
    float lineHeight = 0; // pitch to the next line, after line spacing
    float naturalHeight = 0;
    float maxCellHeight = 0;
    float lineTop = 0;       // horizontal writing
    float columnWidth = 0;   // vertical: pitch to the next column, after line pitch
    float naturalWidth = 0;  // vertical: width before line pitch
    float maxColumnCell = 0; // vertical: largest cellHeight of the column
    float columnLeft = 0;    // vertical: x of the column's left edge
};

// The line table of the last layout.
class CLineCtrl {
public:
    CLineCtrl() { lines_.reserve(10); }
    void Clear() { lines_.clear(); }
    // Appends a copy of src (zeros when null) and returns it.
    LineData& AddLine(const LineData* src = nullptr);
    int count() const { return static_cast<int>(lines_.size()); }
    const LineData& GetLine(int i) const { return lines_[static_cast<std::size_t>(i)]; }
    LineData& GetLine(int i) { return lines_[static_cast<std::size_t>(i)]; }
    // The first line whose lineTop + lineHeight is greater than y, else the
    // last line; -1 without lines.
    int LineAtY(float y) const;
    // The first column whose columnLeft is less than x, else the last; -1
    // without columns.
    int ColumnAtX(float x) const;
    // The first line whose lastChar >= index; count() when there is none.
    int LineOfChar(int index) const;

private:
    std::vector<LineData> lines_;
};

// The text-frame attributes of the application's selection summary.
struct PRIM_PARAM_RichTEXT {
    StatedValue<float> pointSize;
    StatedText64 faceName;
    StatedValue<uint32_t> color;
    StatedValue<uint32_t> backColor;
    StatedValue<uint32_t> lineColor;
    StatedValue<uint8_t> italic;
    StatedValue<uint8_t> bold;
    StatedValue<uint8_t> underline;
    StatedValue<uint8_t> vertical;
    StatedValue<uint8_t> drawBorder;
    StatedValue<uint8_t> fillBackground;
    StatedValue<int16_t> align;
    StatedValue<int16_t> lineSpacing;
};

enum TextAlign : int32_t {
    TEXT_ALIGN_LEFT = 0, // top in vertical writing
    TEXT_ALIGN_CENTER = 1,
    TEXT_ALIGN_RIGHT = 2, // bottom in vertical writing
};

// The caret's rectangle in the main window's client coordinates.
struct CaretRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const CaretRect&, const CaretRect&) = default;
};

// Characters start .. end - 1 of a frame; a plain caret before character
// start when both are equal. What the operations on characters take: the
// selection of a frame being edited (folvane/document/editing/), or the
// whole text.
struct TextRange {
    int32_t start = 0;
    int32_t end = 0;
    bool empty() const { return start == end; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A text frame's place, size and turn when its edit began: the edit fits
// the frame to its text and shows it upright, and puts them back as it ends
// (folvane/document/editing/text_edit_session.h).
struct TextFrameStart {
    int32_t cx = 0, cy = 0, width = 0, height = 0;
    PrimTransform transform;
};

class PRIM_RichTEXT {
public:
    static constexpr PRIM_KIND kKind = PRIM_KIND::RichText;
    static constexpr std::string_view kTag = "e_rtxt";
    // The size of a new object's text, in points.
    static constexpr float kDefaultPointSize = 24.0f;
    // Line spacing in percent of the line height.
    static constexpr int32_t kDefaultLinePitch = 100;
    // Characters a frame holds, the end mark included.
    static constexpr int kMaxCount = 1000;
    static constexpr std::size_t kFaceLength = 32;
    // The markup of the record: at most 4999 bytes and its zero byte.
    static constexpr std::size_t kMarkupLimit = 5000;
    static constexpr uint32_t kDefaultBackColor = 0x00A5E1F8;
    static constexpr uint32_t kDefaultLineColor = 0x00DFFBDB;
    // Where the page lies in the main window's client area (the caret's
    // coordinates); vertical writing places its caret 3 pixels lower.
    static constexpr int32_t kPageLeftInWindow = 236;
    static constexpr int32_t kPageTopInWindow = 148;
    static constexpr int32_t kPageTopInWindowVertical = 151;

    PRIM_RichTEXT();

    // The whole frame emptied: header, typing attributes, characters and
    // frame attributes.
    void Reset();
    // Characters, layout, transform and frame attributes back to their
    // defaults; the header stays.
    void ResetText();
    // The empty slot (slot_records.h).
    void ResetFields() { Reset(); }
    // A new frame in use at rect (centre x, centre y, width, height) holding
    // text (code page 932) in the typing attributes.
    void InitWithText(const IntRect& rect, std::string_view text);

    int count() const { return static_cast<int>(chars.size()); }
    bool empty() const { return chars.size() <= 1; }
    // The characters as code page 932 (end mark left out).
    std::string Text() const;
    // A caret after the last character, before the end mark.
    TextRange EndOfText() const { return {count() - 1, count() - 1}; }
    // Every character and the end mark: what the whole frame's formatting
    // works on.
    TextRange WholeText() const { return {0, count()}; }

    // Characters. Each edit takes the range it replaces or deletes and gives
    // the caret after it (the range as it was when nothing changed).
    TextRange InsertChar(TextRange at, const CChar& c);
    // Inserts each character of text (code page 932, up to its first zero) in
    // place of the range in attrs (the typing attributes when null).
    TextRange InsertText(TextRange at, std::string_view text,
                         const TypingAttributes* attrs = nullptr);
    // The same at the end of the text.
    void AppendText(std::string_view text, const TypingAttributes* attrs = nullptr);
    // Appended in the default key and colour 0.
    void AppendPlainText(std::string_view text);
    // A selection goes; a plain caret takes the character before (back) or
    // after it (forward), never the end mark.
    TextRange DeleteBackward(TextRange at);
    TextRange DeleteForward(TextRange at);
    void MoveChars(int from, int to, int n);
    std::string TextIn(TextRange range) const;

    // Attributes of the characters of a range; each also sets the typing
    // attributes.
    void SetColor(TextRange range, uint32_t value);
    void SetItalic(TextRange range, bool on);
    void SetBold(TextRange range, bool on);
    void SetUnderline(TextRange range, bool on);
    // Also the frame's point size; a range that reaches the end mark takes
    // it along.
    void SetPointSize(TextRange range, float size);
    // Also the frame's face.
    void SetFaceName(TextRange range, std::string_view cp932);
    // The character whose attributes a plain caret before index takes.
    int GetCaretAttributeChar(int caret) const;
    // The typing attributes from the first selected character, or from the
    // one a plain caret takes.
    void UpdateTypingAttributes(TextRange selection);
    // The frame's shown attributes (point size, face and styles) from the
    // font of character index, its text colour from the typing attributes.
    void TakeShownAttributes(int index);

    // The selection summary's values (each only when its state is 1) on the
    // frame and on the characters of range: the whole text, or the
    // selection of the frame being edited (edited: its typing attributes
    // are the caret's, not the size's).
    void ApplyPointSize(const StatedValue<float>& pair, TextRange range, bool edited = false);
    void ApplyFaceName(const StatedText64& pair, TextRange range);
    void ApplyItalic(const StatedValue<uint8_t>& pair, TextRange range);
    void ApplyBold(const StatedValue<uint8_t>& pair, TextRange range);
    void ApplyUnderline(const StatedValue<uint8_t>& pair, TextRange range);
    // which 0 text colour, 1 background, 2 border.
    void ApplyColor(const StatedValue<uint32_t>& pair, int which, TextRange range);
    // The one attribute of a formatting command from the selection's
    // summary; the alignment also with any other while the frame is edited.
    void ApplyAttribute(const PRIM_PARAM_RichTEXT& info, TextAttribute attribute, TextRange range,
                        bool edited = false);
    void GatherAttributes(PRIM_PARAM_RichTEXT& param) const;

    void SetFaceNameWide(std::u16string_view face);
    std::u16string_view FaceName() const { return WideView(faceName); }

    // Geometry.
    void Rotate(const FloatPoint* centre, float degrees);
    // 0 when the frame touches the page (0, 0, width, height); else 1 with
    // out[0] set when its centre lies left or right of the page, out[1] when
    // above or below.
    int TestAgainstPage(bool out[2], int32_t width, int32_t height) const;

    // Markup (rich_text_markup.cpp).
    void ToMarkup(std::string& out) const;
    // Appends the characters of a markup text (at most 5000 bytes, up to its
    // first zero); 1, or 0 when it stopped at a broken mark.
    int FromMarkup(std::string_view markup);

    // Layout (rich_text_layout.cpp) into the rectangle left, top, right,
    // bottom of frame coordinates at scale; the measurer defaults to Qt's.
    void LayoutHorizontal(float scale, float left, float top, float right, float bottom) const;
    void LayoutVertical(float scale, float left, float top, float right, float bottom) const;
    void LayoutHorizontal(TextMeasurer& measurer, float scale, float left, float top, float right,
                          float bottom) const;
    void LayoutVertical(TextMeasurer& measurer, float scale, float left, float top, float right,
                        float bottom) const;
    // The layout drawing uses: (-w/2, 2 - h/2, w/2, h/2) at scale 1.
    void LayoutForDrawing(TextMeasurer& measurer) const;
    // The frame being edited grows to its text, never below the width (in
    // vertical writing) or height it had when its edit began
    // (folvane/document/editing/text_edit_session.h).
    void FitFrameToText(int32_t startWidth, int32_t startHeight);
    void FitFrameToText(TextMeasurer& measurer, int32_t startWidth, int32_t startHeight);
    // The character index at a point in frame coordinates (after a layout).
    int HitTest(float x, float y) const;
    bool IsParagraphUniform(int index) const;
    // The caret before character index (after a layout).
    CaretRect CaretRectAt(int index) const;

    // Record "e_rtxt", tag to end mark; and copies (rich_text_record.cpp).
    // A frame being edited is written as its edit leaves it (start: its
    // place, size and turn when the edit began).
    bool Write(XFILE& stream, const TextFrameStart* start = nullptr) const;
    bool Read(XFILE& stream);
    void CopyFrom(const PRIM_RichTEXT& source, bool keepGroups, PasteAttachments& attachments);
    void ImportOldText(const PRIM_TEXT& old);

    PRIM prim;
    PrimTransform transform;
    // Characters that fit into the frame after the last layout.
    mutable int32_t shownCount = 0;
    // The text and, last, the end mark.
    std::vector<CChar> chars;
    mutable CLineCtrl lineTable;
    TypingAttributes typing;
    uint8_t vertical = 0;
    int32_t align = TEXT_ALIGN_LEFT;
    int32_t linePitch = kDefaultLinePitch;
    float pointSize = kDefaultPointSize;
    std::array<char16_t, kFaceLength> faceName{};
    uint8_t italic = 0, bold = 0, underline = 0;
    uint32_t color = 0;
    uint32_t backColor = kDefaultBackColor;
    uint32_t lineColor = kDefaultLineColor;
    uint8_t fillBackground = 0;
    uint8_t drawBorder = 0;

private:
    // The range clipped to the characters.
    TextRange clipped(TextRange range) const;
    void setStyleBit(TextRange range, int32_t bit, bool on);
    void eraseChars(int from, int to);

    // Layout steps.
    void layOut(TextMeasurer& measurer, float scale, float left, float top, float right,
                float bottom, bool columns) const;
    int measureLineUniform(TextMeasurer& measurer, float left, float top, int i, float scale,
                           float right) const;
    int breakLine(TextMeasurer& measurer, bool columns, float start, float across, int i,
                  float scale, float end, float frameExtent) const;
    void measureCharGdi(TextMeasurer& measurer, const CChar& c, float x, float y,
                        float scale) const;
};

template <> struct SlotRecord<PRIM_RichTEXT> : SlotRecordDefaults<PRIM_RichTEXT> {
    static constexpr bool kBuilt = true;
    static bool Write(XFILE& stream, const PRIM_RichTEXT& frame) { return frame.Write(stream); }
    static bool Read(XFILE& stream, PRIM_RichTEXT& frame) { return frame.Read(stream); }
    static void CopyForPaste(const PRIM_RichTEXT& source, PRIM_RichTEXT& target,
                             PasteAttachments& attachments) {
        target.CopyFrom(source, true, attachments);
    }
};

} // namespace folvane
