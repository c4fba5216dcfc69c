// The text frame's characters and attributes: reset, insertion, deletion,
// restyling of a range, the attribute commands and edit mode.

#include "folvane/document/objects/rich_text.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/old_text.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace folvane {

// The range has a gap at 0x7F and ends at 0xFC. It overlaps ASCII letters (0x41 is "A" alone but
// also a valid trail), so a byte's role is known only by scanning from the start, as InsertText
// does.
bool IsTrailByte(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

namespace {

constexpr std::size_t kInitialChars = 30;
constexpr std::u16string_view kDefaultFace = u"ＭＳ ゴシック";

// The bytes stay zero, which is what makes the cell an end mark. It still needs a font, because
// Key() dereferences it and an empty frame takes its caret attributes from this cell.
CChar endMark() {
    static const CSharedFont* const font = SharedFonts().FindOrCreate(DefaultFontKey());
    CChar c;
    c.font = font;
    return c;
}

// One row of the code page: the UTF-16 unit of each byte after a lead byte
// (or of each single byte, for row 0), made once with the code page's own
// conversion.
using UnitRow = std::array<char16_t, 256>;

const UnitRow& unitRow(uint8_t lead) {
    static std::array<std::unique_ptr<UnitRow>, 256> rows;
    std::unique_ptr<UnitRow>& row = rows[lead];
    if (!row) {
        row = std::make_unique<UnitRow>();
        for (int b = 0; b < 256; ++b) {
            char bytes[2] = {static_cast<char>(lead), static_cast<char>(b)};
            // Row 0 passes only the second byte, so the zero lead never reaches the converter. Any
            // result other than exactly one UTF-16 unit becomes U+FFFD.
            const std::u16string unit = lead == 0 ? platform::cp932ToUtf16({bytes + 1, 1})
                                                  : platform::cp932ToUtf16({bytes, 2});
            (*row)[static_cast<std::size_t>(b)] = unit.size() == 1 ? unit[0] : u'\uFFFD';
        }
    }
    return *row;
}

} // namespace

// The view points into this cell, so it must be used before the cell is overwritten or moved by an
// insertion or deletion. The length comes from the zero fill: {0x41, 0} gives 1, {0x82, 0xA0}
// gives 2.
std::string_view CChar::Bytes() const {
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    return {data, bytes[0] == 0 ? 0u : (bytes[1] == 0 ? 1u : 2u)};
}

int32_t CChar::PixelSize() const {
    // Multiplying first keeps the integer division meaningful: 24 points give 2400 / 72 = 33,
    // whereas 24 / 72 would already be 0.
    return Key().height * 100 / 72;
}

char16_t CharUnit(const CChar& c) {
    if (c.bytes[0] == 0) {
        return 0;
    }
    if (c.bytes[1] == 0) {
        return unitRow(0)[c.bytes[0]];
    }
    return unitRow(c.bytes[0])[c.bytes[1]];
}

// The conditional copies *src before the vector grows, so src may be a line of this same table.
// The returned reference lasts only until a later AddLine reallocates.
LineData& CLineCtrl::AddLine(const LineData* src) {
    return lines_.emplace_back(src ? *src : LineData{});
}

int CLineCtrl::LineAtY(float y) const {
    for (int i = 0; i < count(); ++i) {
        const LineData& line = GetLine(i);
        if (line.lineTop + line.lineHeight > y) {
            return i;
        }
    }
    return count() - 1;
}

// Columns run from right to left, so columnLeft falls as the index rises. With left edges 80, 60
// and 40, x = 70 gives column 1 and x = 30 falls through to the last, column 2.
int CLineCtrl::ColumnAtX(float x) const {
    for (int i = 0; i < count(); ++i) {
        if (GetLine(i).columnLeft < x) {
            return i;
        }
    }
    return count() - 1;
}

// Relies on lastChar rising from line to line. The result for an index past the last line is
// count(), not a valid line, so check it before calling GetLine.
int CLineCtrl::LineOfChar(int index) const {
    for (int i = 0; i < count(); ++i) {
        if (GetLine(i).lastChar >= index) {
            return i;
        }
    }
    return count();
}

PRIM_RichTEXT::PRIM_RichTEXT() {
    Reset();
}

void PRIM_RichTEXT::Reset() {
    chars.reserve(kInitialChars);
    typing = TypingAttributes{};
    prim.Init();
    ResetText();
}

void PRIM_RichTEXT::ResetText() {
    // The end mark in the default font, whatever the slot held before: a
    // frame read into it is laid out the same whatever page came first.
    chars.assign(1, endMark());
    shownCount = 0;
    lineTable.Clear();
    typing = TypingAttributes{};
    transform.Reset();
    color = 0;
    backColor = kDefaultBackColor;
    lineColor = kDefaultLineColor;
    pointSize = kDefaultPointSize;
    SetFaceNameWide(kDefaultFace);
    italic = bold = underline = 0;
    vertical = drawBorder = fillBackground = 0;
    align = TEXT_ALIGN_LEFT;
    linePitch = kDefaultLinePitch;
}

// Reset must come first: it initialises the header again and would discard the rectangle. It also
// sets the typing attributes to the defaults that the null argument then selects.
void PRIM_RichTEXT::InitWithText(const IntRect& rect, std::string_view text) {
    Reset();
    prim.InitWithRect(rect);
    AppendText(text, nullptr);
}

std::string PRIM_RichTEXT::Text() const {
    std::string text;
    for (int i = 0; i + 1 < count(); ++i) {
        text += chars[static_cast<std::size_t>(i)].Bytes();
    }
    return text;
}

void PRIM_RichTEXT::SetFaceNameWide(std::u16string_view face) {
    CopyWide(faceName, face);
}

// Characters.

void PRIM_RichTEXT::eraseChars(int from, int to) {
    // The range is half open and not clipped here. It must stop before the end mark, which Text
    // and EndOfText take to be the last cell.
    chars.erase(chars.begin() + from, chars.begin() + to);
}

// The count includes the end mark, so 999 characters fill the frame. The limit is tested before
// the range is looked at, so a full frame also returns a selection unchanged instead of replacing
// it.
TextRange PRIM_RichTEXT::InsertChar(TextRange at, const CChar& c) {
    if (count() >= kMaxCount) {
        return at;
    }
    CChar stored = c;
    if (stored.bytes[0] == 0x81 && stored.bytes[1] == 0x5D) { // "‐" is kept as "ー"
        stored.bytes[1] = 0x5B;
    }
    if (at.empty()) {
        chars.insert(chars.begin() + at.start, stored);
    } else {
        // The first cell of the range is reused and the rest erased: for 3 .. 6, cell 3 is
        // overwritten, 4 and 5 go, and the caret becomes 4.
        chars[static_cast<std::size_t>(at.start)] = stored;
        eraseChars(at.start + 1, at.end);
    }
    return {at.start + 1, at.start + 1};
}

// The first character replaces the range; InsertChar then returns a plain caret, so the others are
// inserted one after another. Text that yields no character leaves the range and its contents as
// they were.
TextRange PRIM_RichTEXT::InsertText(TextRange at, std::string_view text,
                                    const TypingAttributes* attrs) {
    const TypingAttributes& a = attrs ? *attrs : typing;
    CChar c;
    c.font = SharedFonts().FindOrCreate(a.key);
    c.color = a.color;
    int lead = -1;
    for (const char ch : text) {
        const auto b = static_cast<uint8_t>(ch);
        if (b == 0) {
            // A stored zero byte would read as an end mark in the middle of the text.
            break;
        }
        if (lead >= 0) {
            if (!IsTrailByte(b)) {
                continue; // dropped until a trail byte comes
            }
            c.bytes = {static_cast<uint8_t>(lead), b, 0, 0};
            lead = -1;
        } else if (platform::isLeadByte(b)) {
            // The lead byte waits for its trail, and one left waiting when the text ends is
            // dropped. The bytes 0x82 0xA0 0x41 thus make two cells.
            lead = b;
            continue;
        } else {
            c.bytes = {b, 0, 0, 0};
        }
        at = InsertChar(at, c);
    }
    return at;
}

void PRIM_RichTEXT::AppendText(std::string_view text, const TypingAttributes* attrs) {
    InsertText(EndOfText(), text, attrs);
}

// Uses attributes of its own, so the frame's typing attributes stay as they are for the next
// insertion.
void PRIM_RichTEXT::AppendPlainText(std::string_view text) {
    TypingAttributes plain;
    plain.color = 0;
    AppendText(text, &plain);
}

TextRange PRIM_RichTEXT::DeleteBackward(TextRange at) {
    if (!at.empty()) {
        eraseChars(at.start, at.end);
        return {at.start, at.start};
    }
    if (at.start > 0) {
        eraseChars(at.start - 1, at.start);
        return {at.start - 1, at.start - 1};
    }
    return at;
}

TextRange PRIM_RichTEXT::DeleteForward(TextRange at) {
    if (!at.empty()) {
        eraseChars(at.start, at.end);
        return {at.start, at.start};
    }
    // The last index is the end mark's. In "abc" (count 4) a caret at 3 deletes nothing.
    if (at.start < count() - 1) {
        eraseChars(at.start, at.start + 1);
    }
    return at;
}

// Copies upwards over existing cells without changing the count, so both runs must lie inside the
// text. Overlapping runs come out right only when to is not above from: moving two cells of "abc"
// from 0 to 1 gives "aaa".
void PRIM_RichTEXT::MoveChars(int from, int to, int n) {
    for (int k = 0; k < n; ++k) {
        const CChar& source = chars[static_cast<std::size_t>(from + k)];
        CChar& target = chars[static_cast<std::size_t>(to + k)];
        target = source;
    }
}

std::string PRIM_RichTEXT::TextIn(TextRange range) const {
    std::string text;
    const TextRange r = clipped(range);
    for (int i = r.start; i < r.end; ++i) {
        text += chars[static_cast<std::size_t>(i)].Bytes();
    }
    return text;
}

// Attributes of a range.

TextRange PRIM_RichTEXT::clipped(TextRange range) const {
    // The end is clamped first and then bounds the start, so a reversed range becomes empty: {5,
    // 2} gives {2, 2}. The end may equal count(), which takes in the end mark.
    const int last = std::clamp(range.end, 0, count());
    return {std::clamp(range.start, 0, last), last};
}

void PRIM_RichTEXT::SetColor(TextRange range, uint32_t value) {
    // Set even when the range is empty, so a colour picked at a plain caret applies to the next
    // typed character.
    typing.color = value;
    const TextRange r = clipped(range);
    for (int i = r.start; i < r.end; ++i) {
        chars[static_cast<std::size_t>(i)].color = value;
    }
}

void PRIM_RichTEXT::setStyleBit(TextRange range, int32_t bit, bool on) {
    typing.key.style = on ? (typing.key.style | bit) : (typing.key.style & ~bit);
    const TextRange r = clipped(range);
    for (int i = r.start; i < r.end; ++i) {
        CChar& c = chars[static_cast<std::size_t>(i)];
        if (c.Key().Has(bit) != on) {
            // Cells share font objects, so a change is made on a copy of the key and the matching
            // font looked up. The bit is known to differ here, so the XOR sets or clears it and
            // leaves the other styles: bold italic with bold turned off stays italic.
            FontKey key = c.Key();
            key.style ^= bit;
            c.font = SharedFonts().FindOrCreate(key);
        }
    }
}

// Changes only the characters and the typing key. The frame's own italic field is set by
// ApplyItalic or TakeShownAttributes; bold and underline work the same way.
void PRIM_RichTEXT::SetItalic(TextRange range, bool on) {
    setStyleBit(range, FONT_STYLE_ITALIC, on);
}

void PRIM_RichTEXT::SetBold(TextRange range, bool on) {
    setStyleBit(range, FONT_STYLE_BOLD, on);
}

void PRIM_RichTEXT::SetUnderline(TextRange range, bool on) {
    setStyleBit(range, FONT_STYLE_UNDERLINE, on);
}

void PRIM_RichTEXT::SetPointSize(TextRange range, float size) {
    pointSize = size;
    // The frame keeps the size as given, while font keys hold the whole points that WholePoints
    // returns.
    const int32_t points = WholePoints(size);
    typing.key.height = points;
    TextRange r = clipped(range);
    // A range reaching the end mark takes it along, so an empty last line
    // gets the new size too.
    if (r.start < r.end && r.end < count() && chars[static_cast<std::size_t>(r.end)].IsEndMark()) {
        // For "ab" the range 0 .. 2 grows to 0 .. 3. An empty range is not extended, so a plain
        // caret changes only the typing attributes and the frame's size.
        ++r.end;
    }
    for (int i = r.start; i < r.end; ++i) {
        CChar& c = chars[static_cast<std::size_t>(i)];
        if (c.Key().height != points) {
            FontKey key = c.Key();
            key.height = points;
            c.font = SharedFonts().FindOrCreate(key);
        }
    }
}

void PRIM_RichTEXT::SetFaceName(TextRange range, std::string_view cp932) {
    SetFaceNameWide(platform::cp932ToUtf16(cp932.substr(0, cp932.find('\0'))));
    typing.key.SetFace(cp932);
    // Read back from the key so that the cells are compared with the name in the form the key
    // holds it.
    const std::string_view face = typing.key.Face();
    const TextRange r = clipped(range);
    for (int i = r.start; i < r.end; ++i) {
        CChar& c = chars[static_cast<std::size_t>(i)];
        if (c.Key().Face() != face) {
            FontKey key = c.Key();
            key.SetFace(face);
            c.font = SharedFonts().FindOrCreate(key);
        }
    }
}

// A caret takes the character before it, except at the start of the text or after a line feed,
// where it takes the one it stands before. In "ab", line feed, "cd", caret 3 gives "c" and caret 5
// gives "d". In an empty frame this is the end mark.
int PRIM_RichTEXT::GetCaretAttributeChar(int caret) const {
    caret = std::clamp(caret, 0, count() - 1);
    if (caret == 0 || chars[static_cast<std::size_t>(caret - 1)].IsLineFeed()) {
        return caret;
    }
    return caret - 1;
}

void PRIM_RichTEXT::UpdateTypingAttributes(TextRange selection) {
    const int source =
        !selection.empty() ? clipped(selection).start : GetCaretAttributeChar(selection.start);
    // A clipped selection may start at count(), one past the end mark, hence the second limit.
    const CChar& c = chars[static_cast<std::size_t>(std::min(source, count() - 1))];
    typing.color = c.color;
    typing.key = c.Key();
}

void PRIM_RichTEXT::TakeShownAttributes(int index) {
    const FontKey& key = chars[static_cast<std::size_t>(index)].Key();
    pointSize = static_cast<float>(key.height);
    SetFaceNameWide(platform::cp932ToUtf16(key.Face()));
    italic = key.Has(FONT_STYLE_ITALIC) ? 1 : 0;
    bold = key.Has(FONT_STYLE_BOLD) ? 1 : 0;
    underline = key.Has(FONT_STYLE_UNDERLINE) ? 1 : 0;
    // The colour comes from the typing attributes, so call UpdateTypingAttributes first if it is
    // to match the character. The index is not clamped.
    color = typing.color;
}

void PRIM_RichTEXT::ApplyPointSize(const StatedValue<float>& pair, TextRange range, bool edited) {
    if (pair.state != 1) {
        ShowDocumentMessage(platform::sjis("SetFontPointのエラー"), DocumentMessageIcon::None);
        return;
    }
    pointSize = pair.value;
    SetPointSize(range, pair.value);
    // SetPointSize has just put the new size into the typing key. Outside an edit the typing
    // attributes are then reloaded whole from the range; during one they stay the caret's.
    if (!edited) {
        UpdateTypingAttributes(range);
    }
}

void PRIM_RichTEXT::ApplyFaceName(const StatedText64& pair, TextRange range) {
    if (pair.state != 1) {
        return;
    }
    SetFaceNameWide(WideView(pair.value));
    // FaceName() is read after the line above has stored the name, so the characters get the name
    // as the frame holds it.
    SetFaceName(range, platform::utf16ToCp932(FaceName()));
}

void PRIM_RichTEXT::ApplyItalic(const StatedValue<uint8_t>& pair, TextRange range) {
    if (pair.state == 1) {
        italic = pair.value != 0;
        SetItalic(range, italic != 0);
    }
}

void PRIM_RichTEXT::ApplyBold(const StatedValue<uint8_t>& pair, TextRange range) {
    if (pair.state == 1) {
        bold = pair.value != 0;
        SetBold(range, bold != 0);
    }
}

void PRIM_RichTEXT::ApplyUnderline(const StatedValue<uint8_t>& pair, TextRange range) {
    if (pair.state == 1) {
        underline = pair.value != 0;
        SetUnderline(range, underline != 0);
    }
}

// Only the text colour uses the range; background and border belong to the frame as a whole.
void PRIM_RichTEXT::ApplyColor(const StatedValue<uint32_t>& pair, int which, TextRange range) {
    if (pair.state != 1) {
        return;
    }
    switch (which) {
    case 0:
        color = pair.value;
        SetColor(range, pair.value);
        break;
    case 1:
        backColor = pair.value;
        break;
    case 2:
        lineColor = pair.value;
        break;
    default:
        break;
    }
}

void PRIM_RichTEXT::ApplyAttribute(const PRIM_PARAM_RichTEXT& info, TextAttribute attribute,
                                   TextRange range, bool edited) {
    switch (attribute) {
    case TextAttribute::Size:
        ApplyPointSize(info.pointSize, range, edited);
        break;
    case TextAttribute::Face:
        ApplyFaceName(info.faceName, range);
        break;
    case TextAttribute::Italic:
        ApplyItalic(info.italic, range);
        break;
    case TextAttribute::Bold:
        ApplyBold(info.bold, range);
        break;
    case TextAttribute::Underline:
        ApplyUnderline(info.underline, range);
        break;
    case TextAttribute::TextColour:
        ApplyColor(info.color, 0, range);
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
        break;
    }
    // Alignment has no case in the switch: its own command passes through the default and is
    // handled here.
    if (info.align.state == 1 && (edited || attribute == TextAttribute::Alignment)) {
        align = info.align.value;
    }
    if (info.lineSpacing.state == 1 && attribute == TextAttribute::LineSpacing) {
        linePitch = info.lineSpacing.value;
    }
}

// The values come from the frame's fields, not from the characters' fonts, so text of mixed sizes
// still reports one size.
void PRIM_RichTEXT::GatherAttributes(PRIM_PARAM_RichTEXT& param) const {
    param.pointSize.Merge(pointSize);
    MergeTextValue64(FaceName(), param.faceName);
    param.color.Merge(color);
    param.backColor.Merge(backColor);
    param.lineColor.Merge(lineColor);
    param.italic.Merge(italic);
    param.bold.Merge(bold);
    param.underline.Merge(underline);
    param.vertical.Merge(vertical);
    param.drawBorder.Merge(drawBorder);
    param.fillBackground.Merge(fillBackground);
    param.align.Merge(static_cast<int16_t>(align));
    param.lineSpacing.Merge(static_cast<int16_t>(linePitch));
}

// Geometry.

void PRIM_RichTEXT::Rotate(const FloatPoint* centre, float degrees) {
    // The characters are not involved: their layout positions are relative to the frame's centre.
    RotatePrim(prim, transform, degrees, centre);
}

int PRIM_RichTEXT::TestAgainstPage(bool out[2], int32_t width, int32_t height) const {
    return TestOffPage(out, prim, transform, width, height) ? 1 : 0;
}

} // namespace folvane
