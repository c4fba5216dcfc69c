// The text frame's characters and attributes: reset, insertion, deletion,
// restyling of the selection and the whole-frame attribute commands.

#include "folvane/document/objects/rich_text.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/old_text.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace folvane {

bool IsTrailByte(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

namespace {

constexpr std::size_t kInitialChars = 30;
constexpr std::u16string_view kDefaultFace = u"ＭＳ ゴシック";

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
            const std::u16string unit = lead == 0 ? platform::cp932ToUtf16({bytes + 1, 1})
                                                  : platform::cp932ToUtf16({bytes, 2});
            (*row)[static_cast<std::size_t>(b)] = unit.size() == 1 ? unit[0] : u'\uFFFD';
        }
    }
    return *row;
}

} // namespace

std::string_view CChar::Bytes() const {
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    return {data, bytes[0] == 0 ? 0u : (bytes[1] == 0 ? 1u : 2u)};
}

int32_t CChar::PixelSize() const {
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

int CLineCtrl::ColumnAtX(float x) const {
    for (int i = 0; i < count(); ++i) {
        if (GetLine(i).columnLeft < x) {
            return i;
        }
    }
    return count() - 1;
}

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
    selStart = selEnd = 0;
    activeEnd = 0;
    leadBytePending = 0;
    leadByte = 0;
    typing = TypingAttributes{};
    editing = 0;
    composing = 0;
    dragHit = anchorHit = secondHit = -1;
    prim.Init();
    ResetText();
}

void PRIM_RichTEXT::ResetText() {
    // The end mark in the default font, whatever the slot held before: a
    // frame read into it is laid out the same whatever page came first.
    chars.assign(1, endMark());
    selStart = selEnd = 0;
    shownCount = 0;
    lineTable.Clear();
    typing = TypingAttributes{};
    transform.Reset();
    savedTransform.Reset();
    color = 0;
    backColor = kDefaultBackColor;
    lineColor = kDefaultLineColor;
    pointSize = kDefaultPointSize;
    SetFaceNameWide(kDefaultFace);
    italic = bold = underline = 0;
    vertical = drawBorder = fillBackground = 0;
    align = TEXT_ALIGN_LEFT;
    linePitch = kDefaultLinePitch;
    frameSaved = 0;
}

void PRIM_RichTEXT::InitWithText(const IntRect& rect, std::string_view text) {
    Reset();
    prim.InitWithRect(rect);
    InsertText(text, nullptr);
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
    chars.erase(chars.begin() + from, chars.begin() + to);
}

void PRIM_RichTEXT::deleteSelection() {
    eraseChars(selStart, selEnd);
    selEnd = selStart;
}

void PRIM_RichTEXT::InsertChar(const CChar& c) {
    if (count() >= kMaxCount) {
        return;
    }
    CChar stored = c;
    if (stored.bytes[0] == 0x81 && stored.bytes[1] == 0x5D) { // "‐" is kept as "ー"
        stored.bytes[1] = 0x5B;
    }
    if (selStart == selEnd) {
        chars.insert(chars.begin() + selStart, stored);
    } else {
        chars[static_cast<std::size_t>(selStart)] = stored;
        eraseChars(selStart + 1, selEnd);
    }
    selEnd = ++selStart;
}

int PRIM_RichTEXT::InsertText(std::string_view text, const TypingAttributes* attrs) {
    const TypingAttributes& a = attrs ? *attrs : typing;
    CChar c;
    c.font = SharedFonts().FindOrCreate(a.key);
    c.color = a.color;
    int lead = -1;
    for (const char ch : text) {
        const auto b = static_cast<uint8_t>(ch);
        if (b == 0) {
            break;
        }
        if (lead >= 0) {
            if (!IsTrailByte(b)) {
                continue; // dropped until a trail byte comes
            }
            c.bytes = {static_cast<uint8_t>(lead), b, 0, 0};
            lead = -1;
        } else if (platform::isLeadByte(b)) {
            lead = b;
            continue;
        } else {
            c.bytes = {b, 0, 0, 0};
        }
        InsertChar(c);
    }
    return 1;
}

int PRIM_RichTEXT::InsertPlainText(std::string_view text) {
    TypingAttributes plain;
    plain.color = 0;
    return InsertText(text, &plain);
}

int PRIM_RichTEXT::DeleteBackward() {
    if (selStart != selEnd) {
        deleteSelection();
    } else if (selStart > 0) {
        eraseChars(selStart - 1, selStart);
        selEnd = --selStart;
    }
    return 1;
}

int PRIM_RichTEXT::DeleteForward() {
    if (selStart != selEnd) {
        deleteSelection();
    } else if (selStart < count() - 1) {
        eraseChars(selStart, selStart + 1);
    }
    return 1;
}

void PRIM_RichTEXT::MoveChars(int from, int to, int n) {
    for (int k = 0; k < n; ++k) {
        const CChar& source = chars[static_cast<std::size_t>(from + k)];
        CChar& target = chars[static_cast<std::size_t>(to + k)];
        target = source;
    }
}

std::string PRIM_RichTEXT::GetSelectedText() const {
    std::string text;
    const auto [first, last] = selectedRange();
    for (int i = first; i < last; ++i) {
        text += chars[static_cast<std::size_t>(i)].Bytes();
    }
    return text;
}

// Attributes of the selection.

std::pair<int, int> PRIM_RichTEXT::selectedRange() const {
    const int last = std::clamp(selEnd, 0, count());
    return {std::clamp(selStart, 0, last), last};
}

void PRIM_RichTEXT::SetColor(uint32_t value) {
    typing.color = value;
    const auto [first, last] = selectedRange();
    for (int i = first; i < last; ++i) {
        chars[static_cast<std::size_t>(i)].color = value;
    }
}

void PRIM_RichTEXT::setStyleBit(int32_t bit, bool on) {
    typing.key.style = on ? (typing.key.style | bit) : (typing.key.style & ~bit);
    const auto [first, last] = selectedRange();
    for (int i = first; i < last; ++i) {
        CChar& c = chars[static_cast<std::size_t>(i)];
        if (c.Key().Has(bit) != on) {
            FontKey key = c.Key();
            key.style ^= bit;
            c.font = SharedFonts().FindOrCreate(key);
        }
    }
}

void PRIM_RichTEXT::SetItalic(bool on) {
    setStyleBit(FONT_STYLE_ITALIC, on);
}

void PRIM_RichTEXT::SetBold(bool on) {
    setStyleBit(FONT_STYLE_BOLD, on);
}

void PRIM_RichTEXT::SetUnderline(bool on) {
    setStyleBit(FONT_STYLE_UNDERLINE, on);
}

void PRIM_RichTEXT::SetPointSize(float size) {
    pointSize = size;
    const int32_t points = WholePoints(size);
    typing.key.height = points;
    auto [first, last] = selectedRange();
    // A selection reaching the end mark takes it along, so an empty last
    // line gets the new size too.
    if (first < last && last < count() && chars[static_cast<std::size_t>(last)].IsEndMark()) {
        ++last;
    }
    for (int i = first; i < last; ++i) {
        CChar& c = chars[static_cast<std::size_t>(i)];
        if (c.Key().height != points) {
            FontKey key = c.Key();
            key.height = points;
            c.font = SharedFonts().FindOrCreate(key);
        }
    }
}

void PRIM_RichTEXT::SetFaceName(std::string_view cp932) {
    SetFaceNameWide(platform::cp932ToUtf16(cp932.substr(0, cp932.find('\0'))));
    typing.key.SetFace(cp932);
    const std::string_view face = typing.key.Face();
    const auto [first, last] = selectedRange();
    for (int i = first; i < last; ++i) {
        CChar& c = chars[static_cast<std::size_t>(i)];
        if (c.Key().Face() != face) {
            FontKey key = c.Key();
            key.SetFace(face);
            c.font = SharedFonts().FindOrCreate(key);
        }
    }
}

int PRIM_RichTEXT::GetCaretAttributeChar() const {
    const int caret = std::clamp(selStart, 0, count() - 1);
    if (caret == 0 || chars[static_cast<std::size_t>(caret - 1)].IsLineFeed()) {
        return caret;
    }
    return caret - 1;
}

void PRIM_RichTEXT::UpdateTypingAttributes() {
    const int source = selStart != selEnd ? selectedRange().first : GetCaretAttributeChar();
    const CChar& c = chars[static_cast<std::size_t>(std::min(source, count() - 1))];
    typing.color = c.color;
    typing.key = c.Key();
}

template <typename F> void PRIM_RichTEXT::onWholeFrame(F&& f) {
    if (editing) {
        f();
        return;
    }
    const int32_t start = selStart;
    const int32_t end = selEnd;
    selStart = 0;
    selEnd = count();
    f();
    selStart = start;
    selEnd = end;
}

void PRIM_RichTEXT::ApplyPointSize(const StatedValue<float>& pair) {
    if (pair.state != 1) {
        ShowDocumentMessage(platform::sjis("SetFontPointのエラー"), DocumentMessageIcon::None);
        return;
    }
    pointSize = pair.value;
    onWholeFrame([&] {
        SetPointSize(pair.value);
        if (!editing) {
            UpdateTypingAttributes();
        }
    });
}

void PRIM_RichTEXT::ApplyFaceName(const StatedText64& pair) {
    if (pair.state != 1) {
        return;
    }
    SetFaceNameWide(WideView(pair.value));
    const std::string face = platform::utf16ToCp932(FaceName());
    onWholeFrame([&] { SetFaceName(face); });
}

void PRIM_RichTEXT::ApplyItalic(const StatedValue<uint8_t>& pair) {
    if (pair.state == 1) {
        italic = pair.value != 0;
        onWholeFrame([&] { SetItalic(italic != 0); });
    }
}

void PRIM_RichTEXT::ApplyBold(const StatedValue<uint8_t>& pair) {
    if (pair.state == 1) {
        bold = pair.value != 0;
        onWholeFrame([&] { SetBold(bold != 0); });
    }
}

void PRIM_RichTEXT::ApplyUnderline(const StatedValue<uint8_t>& pair) {
    if (pair.state == 1) {
        underline = pair.value != 0;
        onWholeFrame([&] { SetUnderline(underline != 0); });
    }
}

void PRIM_RichTEXT::ApplyColor(const StatedValue<uint32_t>& pair, int which) {
    if (pair.state != 1) {
        return;
    }
    switch (which) {
    case 0:
        color = pair.value;
        onWholeFrame([&] { SetColor(pair.value); });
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
    RotatePrim(prim, transform, degrees, centre);
}

int PRIM_RichTEXT::TestAgainstPage(bool out[2], int32_t width, int32_t height) const {
    return TestOffPage(out, prim, transform, width, height) ? 1 : 0;
}

} // namespace folvane
