// Line layout of text frames: rows, or columns from right to left, broken by
// the Japanese rules (a closing mark never begins a line, an opening bracket
// never ends one, a word of letters and digits moves whole), aligned and
// recorded in the line table. Coordinates are the frame's, origin at its
// centre.

#include "folvane/document/objects/rich_text_layout.h"

#include "folvane/document/objects/rich_text.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace folvane {

namespace {

// The tables are code page 932 strings compared as UTF-16; their "?" are
// question marks of the tables themselves.
std::u16string table(std::string_view utf8) {
    return platform::cp932ToUtf16(platform::sjis(utf8));
}

const std::u16string& headForbiddenHorizontal() {
    static const std::u16string t = table(
        "、）,)]｝、〕〉》」』】〟’”ヽヾーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ???々‐???"
        "・:;。.．");
    return t;
}

const std::u16string& headForbiddenVertical() {
    static const std::u16string t =
        table("、）,)]｝、〕〉》」』】？！〟’”ヽヾーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ???"
              "々‐???・:;。.．￥$￠￡％℃＠g㎏㎎㎞㍍㎜㎝");
    return t;
}

const std::u16string& endForbidden() {
    static const std::u16string t = table("（([｛〔〈《「『【〝‘“");
    return t;
}

bool contains(const std::u16string& set, char16_t unit) {
    return unit != 0 && set.find(unit) != std::u16string::npos;
}

// The unit a character has in a line's text.
char16_t lineUnit(const CChar& c) {
    return c.IsLineFeed() ? u'\n' : CharUnit(c);
}

// Where a line that overflowed at its last character Y ends: the number of
// characters of L that stay on it.
int breakPosition(std::u16string& L, bool vertical) {
    const int N = static_cast<int>(L.size());
    bool f1 = false, f2 = false, f3 = true;
    const auto last = [&L] { return L.back(); };
    if (N <= 2) {
        f3 = false;
    } else {
        if (IsLineHeadForbidden(last(), vertical)) {
            L.pop_back();
            while (L.size() > 2 && IsLineHeadForbidden(last(), vertical)) {
                L.pop_back();
                f1 = true;
            }
        }
        // A word that runs over moves as a whole: for "日本語abc" with N 6 the three letters come off
        // and 3 characters stay. The scan stops at two characters, so a word that fills the line
        // ends in the fallback below instead.
        while (L.size() > 2 && IsWordChar(last())) {
            L.pop_back();
            f2 = true;
        }
        if (L.size() <= 2) {
            f3 = false;
        }
    }
    // An opening bracket before the moved word goes with it: "日本語（abc" loses the word and then the
    // bracket, and 3 stay.
    if (f1 || f2) {
        while (L.size() > 2 && IsLineEndForbidden(last())) {
            L.pop_back();
        }
    } else {
        // No word has come off here, so one more character is given up: the one that overflowed,
        // or the one that a closing mark takes along. "あいうえ。" with N 5 loses the mark above and え
        // here, and 3 stay. Opening brackets that would then end the line go too; if that leaves
        // only two characters, L stays as it was.
        std::u16string T = L.size() > 2 ? L.substr(0, L.size() - 1) : std::u16string();
        while (T.size() > 2) {
            if (IsLineEndForbidden(T.back())) {
                T.pop_back();
            } else {
                L = T;
                break;
            }
        }
    }
    const int kept = static_cast<int>(L.size());
    // Fallback that gives up the overflowing character alone, used when the rules would leave too
    // little or changed nothing. "abcdefgh" returns 7 and is split, since a word as long as the
    // line fits on no line. N 1 gives 0, which layOut raises to 1 for an ordinary character.
    if (kept < 2 || !f3 || kept == N) {
        return N - 1;
    }
    return kept;
}

// Integer shift of an alignment.
int64_t alignShift(int32_t align, float frameExtent, float lineExtent, float padding, bool padded) {
    const int64_t frame = TruncToInt(frameExtent);
    const int64_t line = TruncToInt(lineExtent);
    const int64_t p = padded ? TruncToInt(padding) : 0;
    switch (align) {
    case TEXT_ALIGN_CENTER:
        return (frame - line) / 2 - p;
    case TEXT_ALIGN_RIGHT:
        return frame - 2 * p - line;
    default:
        return 0;
    }
}

} // namespace

int32_t TruncToInt(double value) {
    if (!(value == value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

bool IsLineHeadForbidden(char16_t unit, bool vertical) {
    return contains(vertical ? headForbiddenVertical() : headForbiddenHorizontal(), unit);
}

bool IsLineEndForbidden(char16_t unit) {
    return contains(endForbidden(), unit);
}

bool IsWordChar(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'a' && unit <= u'z');
}

// Compares point sizes alone, from index to the end of the paragraph. Mixed faces and styles still
// count as uniform and are measured in the font of the line's first character. layOut asks again
// for each row, so a paragraph can turn uniform once its odd-sized characters lie on earlier rows.
bool PRIM_RichTEXT::IsParagraphUniform(int index) const {
    const int32_t points = chars[static_cast<std::size_t>(index)].Key().height;
    for (int k = index; k < count(); ++k) {
        const CChar& c = chars[static_cast<std::size_t>(k)];
        if (c.IsLineFeed() || c.IsEndMark()) {
            return true;
        }
        if (c.Key().height != points) {
            return false;
        }
    }
    return true;
}

// Writes the box into the character itself, whose box fields are mutable, so layout is const and
// yet replaces the positions of the run before.
void PRIM_RichTEXT::measureCharGdi(TextMeasurer& measurer, const CChar& c, float x, float y,
                                   float scale) const {
    const char16_t unit = c.IsLineFeed() || c.IsEndMark() ? u'A' : CharUnit(c);
    const TextExtent extent = measurer.CharExtent(*c.font, unit, scale);
    c.x = x;
    c.y = y;
    c.width = extent.width;
    c.height = extent.height;
    c.cellHeight = static_cast<int32_t>(extent.height);
}

// Measures the rest of the paragraph in one call and returns how many characters stand on its
// first row; the other rows are measured again by later calls, each from its own first character.
// The closing line feed or end mark is not counted.
int PRIM_RichTEXT::measureLineUniform(TextMeasurer& measurer, float left, float top, int i,
                                      float scale, float right) const {
    int j = i;
    while (!chars[static_cast<std::size_t>(j)].IsLineFeed() &&
           !chars[static_cast<std::size_t>(j)].IsEndMark()) {
        ++j;
    }
    const CChar& head = chars[static_cast<std::size_t>(i)];
    const float points = static_cast<float>(head.Key().height);
    const float pixels = scale * points * 100.0f / 72.0f;

    std::u16string text;
    text.reserve(static_cast<std::size_t>(j - i));
    for (int k = i; k < j; ++k) {
        text += CharUnit(chars[static_cast<std::size_t>(k)]);
    }
    std::array<CharBox, kMaxCount> boxes;
    const int measured = std::min(
        measurer.MeasureParagraph(*head.font, pixels, text, right - left + 2, boxes.data()), j - i);

    int placed = 0;
    for (; placed < measured; ++placed) {
        const CharBox& box = boxes[static_cast<std::size_t>(placed)];
        // A row ends where x stops growing: boxes at 0, 20, 40 and 0 give 3. Characters from there
        // on keep their old boxes until their own row is measured.
        if (placed > 0 && !(box.x > boxes[static_cast<std::size_t>(placed - 1)].x)) {
            break; // wrapped here
        }
        const CChar& c = chars[static_cast<std::size_t>(i + placed)];
        c.x = left + box.x;
        c.y = top + box.y;
        c.width = box.width;
        c.height = box.height;
        c.cellHeight = static_cast<int32_t>(box.height);
    }
    if (placed == j - i) {
        // The line feed or end mark closes this line.
        const CChar& end = chars[static_cast<std::size_t>(j)];
        if (placed == 0) {
            end.x = left + measurer.StringStartPadding(points * scale);
            end.y = top;
            end.width = 0;
            end.height = pixels * 1.015f;
            end.cellHeight = static_cast<int32_t>(end.height);
        } else {
            const CChar& before = chars[static_cast<std::size_t>(j - 1)];
            end.x = before.x + before.width;
            end.y = before.y;
            end.width = 0;
            end.height = before.height;
            end.cellHeight = before.cellHeight;
        }
    }
    return placed;
}

int PRIM_RichTEXT::breakLine(TextMeasurer& measurer, bool columns, float start, float across, int i,
                             float scale, float end, float frameExtent) const {
    const float points = static_cast<float>(chars[static_cast<std::size_t>(i)].Key().height);
    float pen = start + measurer.StringStartPadding(points * scale);
    std::u16string L;
    for (int k = i; k < count(); ++k) {
        const CChar& c = chars[static_cast<std::size_t>(k)];
        L += lineUnit(c);
        if (columns) {
            measureCharGdi(measurer, c, across, pen, scale);
            if (!platform::isLeadByte(c.bytes[0])) {
                std::swap(c.width, c.height); // half-width characters stand turned
            }
        } else {
            measureCharGdi(measurer, c, pen, across, scale);
        }
        // Tested before the pen moves, so the end mark never pushes text onto another line. A line
        // feed does go through the overflow test first.
        if (c.IsEndMark()) {
            return k - i;
        }
        float& advance = columns ? c.height : c.width;
        pen += advance;
        // The pen has moved by the full advance; only the stored box is cut to the frame. A
        // character longer than the frame thus still overflows, while its box passes layOut's test
        // of the line's first character.
        advance = std::min(advance, frameExtent);
        if (pen > end) {
            return breakPosition(L, columns);
        }
        if (c.IsLineFeed()) {
            return k - i;
        }
    }
    return count() - 1 - i;
}

void PRIM_RichTEXT::LayoutHorizontal(float scale, float left, float top, float right,
                                     float bottom) const {
    LayoutHorizontal(DefaultTextMeasurer(), scale, left, top, right, bottom);
}

void PRIM_RichTEXT::LayoutVertical(float scale, float left, float top, float right,
                                   float bottom) const {
    LayoutVertical(DefaultTextMeasurer(), scale, left, top, right, bottom);
}

void PRIM_RichTEXT::LayoutHorizontal(TextMeasurer& measurer, float scale, float left, float top,
                                     float right, float bottom) const {
    layOut(measurer, scale, left, top, right, bottom, false);
}

void PRIM_RichTEXT::LayoutVertical(TextMeasurer& measurer, float scale, float left, float top,
                                   float right, float bottom) const {
    layOut(measurer, scale, left, top, right, bottom, true);
}

// Rows run down from top; columns run left from right, each character
// measured against the column's right edge and then moved into the column.
void PRIM_RichTEXT::layOut(TextMeasurer& measurer, float scale, float left, float top, float right,
                           float bottom, bool columns) const {
    // Below, i is the first character of the current line, n the number it takes and e the
    // character behind them: its closing mark, or the start of the next line when the text was
    // broken. The whole text counts as shown until a line fails the extent test.
    shownCount = count();
    lineTable.Clear();
    lineTable.AddLine().lineTop = columns ? 0 : top;
    const float extent = columns ? bottom - top : right - left; // along a line
    float columnRight = right;
    int line = 0;
    int i = 0;
    int e = 0;
    for (;;) {
        LineData& ld = lineTable.GetLine(line);
        // Columns and rows of mixed sizes are measured character by character and broken by the
        // tables in breakPosition; a row of one size breaks where the measurer wraps it.
        int n = columns ? breakLine(measurer, true, top, columnRight, i, scale, bottom, extent)
                : IsParagraphUniform(i)
                    ? measureLineUniform(measurer, left, ld.lineTop, i, scale, right)
                    : breakLine(measurer, false, left, ld.lineTop, i, scale, right, extent);
        const CChar& head = chars[static_cast<std::size_t>(i)];
        if (n == 2) {
            // Two characters that did not stay on one row (column) make a
            // line of one.
            const CChar& next = chars[static_cast<std::size_t>(i + 1)];
            if (columns ? head.x != next.x : head.y != next.y) {
                n = 1;
            }
        }
        // A line must take at least one ordinary character, or i would not move and the loop would
        // never end. A line feed or end mark at the head may leave n at 0, since the loop steps
        // over it or stops there.
        if (n < 2 && !head.IsLineFeed() && !head.IsEndMark()) {
            n = 1;
        }
        e = i + n;
        // Across the line: the tallest character of a row, the widest of a
        // column.
        float across = 0;
        float cell = 0;
        int32_t points = 0;
        for (int k = i; k <= std::max(e - 1, i); ++k) {
            const CChar& c = chars[static_cast<std::size_t>(k)];
            across = std::max(across, columns ? c.width : c.height);
            cell = std::max(cell, static_cast<float>(c.cellHeight));
            points = std::max(points, c.Key().height);
        }
        // Goes up to e to place a closing mark as well. When e starts the next line instead, its
        // box is set anew when that line is measured. In a row 40 high a character 20 high moves
        // down by 40 - 3 - 20 = 17.
        for (int k = i; k <= e; ++k) {
            const CChar& c = chars[static_cast<std::size_t>(k)];
            if (columns) {
                // Into the column, smaller characters on its middle.
                c.x -= across;
                if (c.Key().height < points) {
                    c.x += (across - c.width) / 2;
                }
            } else if (c.height < across) {
                // Bottoms line up, less a twentieth of the tallest.
                c.y += across - (across / 20 + 1) - c.height;
            }
        }
        if (cell == 0) {
            cell = std::trunc(static_cast<float>(head.PixelSize()) * scale);
        }
        ld.maxCellHeight = cell;
        if (columns) {
            ld.naturalWidth = across;
            ld.maxColumnCell = cell;
        } else {
            ld.naturalHeight = across;
        }
        const CChar& first = chars[static_cast<std::size_t>(ld.firstChar)];
        // Not even one character fits along the line: layout ends here, and shownCount leaves out
        // this character and all behind it.
        if ((columns ? first.height : first.width) > extent) {
            shownCount = ld.firstChar;
            break;
        }
        const bool lineFeed = chars[static_cast<std::size_t>(e)].IsLineFeed();
        ld.lastChar = lineFeed ? e : e - 1;
        const float pitch =
            linePitch != 100 ? across * static_cast<float>(linePitch) / 100.0f : across;
        if (columns) {
            ld.columnWidth = pitch;
            ld.columnLeft = columnRight - pitch;
        } else {
            ld.lineHeight = pitch;
        }
        if (e + 1 >= count()) {
            break;
        }
        LineData next;
        next.firstChar = ld.lastChar + 1;
        if (columns) {
            columnRight = ld.columnLeft;
        } else {
            next.lineTop = ld.lineTop + ld.lineHeight;
        }
        lineTable.AddLine(&next);
        ++line;
        i = lineFeed ? e + 1 : e;
    }
    // The loop leaves the end mark out of the last line's range; it is taken in here so that
    // HitTest can return it.
    lineTable.GetLine(lineTable.count() - 1).lastChar = std::max(e, 0);

    for (int l = 0; l < lineTable.count(); ++l) {
        const LineData& ld = lineTable.GetLine(l);
        const CChar& first = chars[static_cast<std::size_t>(ld.firstChar)];
        const CChar& last = chars[static_cast<std::size_t>(ld.lastChar)];
        // A closing line feed or end mark counts by its place alone.
        const bool closed = last.IsLineFeed() || last.IsEndMark();
        const float end =
            columns ? last.y + (closed ? 0 : last.height) : last.x + (closed ? 0 : last.width);
        float length = end - (columns ? first.y : first.x);
        int64_t shift = 0;
        if (columns) {
            // A slanted last character gets a fifth of its height as extra room: when 40 high, it
            // ends the column 8 higher.
            if (align == TEXT_ALIGN_RIGHT && last.Key().Has(FONT_STYLE_ITALIC)) {
                length += last.height / 5;
            }
            shift = alignShift(align, extent, length, 0, false);
        } else {
            const float padding =
                measurer.StringStartPadding(static_cast<float>(first.Key().height) * scale);
            shift = alignShift(align, extent, length, padding, true);
        }
        for (int k = ld.firstChar; k <= ld.lastChar && shift != 0; ++k) {
            float& along = columns ? chars[static_cast<std::size_t>(k)].y
                                   : chars[static_cast<std::size_t>(k)].x;
            along += static_cast<float>(shift);
        }
    }
}

void PRIM_RichTEXT::LayoutForDrawing(TextMeasurer& measurer) const {
    const float w = static_cast<float>(prim.width / 2);
    const float h = static_cast<float>(prim.height / 2);
    if (vertical) {
        LayoutVertical(measurer, 1.0f, -w, 2 - h, w, h);
    } else {
        LayoutHorizontal(measurer, 1.0f, -w, 2 - h, w, h);
    }
}

void PRIM_RichTEXT::FitFrameToText(int32_t startWidth, int32_t startHeight) {
    FitFrameToText(DefaultTextMeasurer(), startWidth, startHeight);
}

// Lays out in the present frame and takes over the text's extent across the lines only if that
// exceeds the start size; otherwise the frame stays as it is. After a change the boxes still
// relate to the old size and centre, so lay out again before using them.
void PRIM_RichTEXT::FitFrameToText(TextMeasurer& measurer, int32_t startWidth,
                                   int32_t startHeight) {
    const float w = static_cast<float>(prim.width / 2);
    const float h = static_cast<float>(prim.height / 2);
    if (vertical) {
        LayoutVertical(measurer, 1.0f, -w, -h, w, h);
        const CChar& first = chars.front();
        const float textWidth = first.x + first.width - chars.back().x;
        if (textWidth > static_cast<float>(startWidth)) {
            // The right edge stays, as columns grow to the left: centre 100 and width 40 put it at
            // 120, and a text 60 wide moves the centre to 90.
            const int32_t right = prim.cx + prim.width / 2;
            prim.width = RoundHalfAway(textWidth);
            prim.cx = right - prim.width / 2;
        }
    } else {
        LayoutHorizontal(measurer, 1.0f, -w, -h, w, h);
        const LineData& first = lineTable.GetLine(0);
        const LineData& last = lineTable.GetLine(lineTable.count() - 1);
        const float textHeight = last.lineTop + last.maxCellHeight - first.lineTop;
        if (textHeight > static_cast<float>(startHeight)) {
            const int32_t topEdge = prim.cy - prim.height / 2;
            prim.height = RoundHalfAway(textHeight);
            prim.cy = topEdge + prim.height / 2;
        }
    }
}

int PRIM_RichTEXT::HitTest(float x, float y) const {
    if (lineTable.count() == 0) {
        return 0;
    }
    const int l = vertical ? lineTable.ColumnAtX(x) : lineTable.LineAtY(y);
    const LineData& ld = lineTable.GetLine(l);
    const int last = std::min(ld.lastChar, count() - 1);
    for (int k = std::max(ld.firstChar, 0); k <= last; ++k) {
        const CChar& c = chars[static_cast<std::size_t>(k)];
        if (vertical) {
            if (c.y + c.height / 2 >= y) {
                return k;
            }
        } else {
            // A character is hit up to its middle, and beyond that the next one: with x 10 and
            // width 20 a point at 20 gives k, one at 21 goes on. Past the last middle the line's
            // last character is returned.
            const int64_t left = TruncToInt(c.x);
            const int64_t right = TruncToInt(c.x + c.width);
            if (static_cast<float>(left + (right - left) / 2) >= x) {
                return k;
            }
        }
    }
    return ld.lastChar == count() ? ld.lastChar - 1 : ld.lastChar;
}

CaretRect PRIM_RichTEXT::CaretRectAt(int index) const {
    const int caret = std::clamp(index, 0, count() - 1);
    const CChar& at = chars[static_cast<std::size_t>(caret)];
    const CChar& before = chars[static_cast<std::size_t>(caret > 0 ? caret - 1 : caret)];
    bool lineStart = false;
    for (int l = 0; l < lineTable.count(); ++l) {
        lineStart = lineStart || lineTable.GetLine(l).firstChar == caret;
    }
    const int32_t framePixels = TruncToInt(std::clamp(std::isfinite(pointSize) ? pointSize : 0.0f,
                                                      0.0f, static_cast<float>(kMaxFontPoints)) *
                                           100 / 72);
    // Within a line the caret takes the size and the cross position of the character before it. At
    // a line's start that character belongs to the previous line, so the frame's own size and the
    // character at the caret are used.
    const int32_t size = lineStart ? framePixels : before.PixelSize();
    // The layout's coordinate, then the frame's centre and the page's place
    // in the window, kept to the 32-bit range.
    const auto place = [](float local, int32_t centre, int32_t offset) {
        // Added as double, which holds the sum of three 32-bit integers exactly, so nothing
        // overflows before TruncToInt clamps it.
        return TruncToInt(static_cast<double>(TruncToInt(local)) + centre + offset);
    };
    const int32_t top = vertical ? kPageTopInWindowVertical : kPageTopInWindow;
    if (vertical) {
        return {place(lineStart ? at.x : before.x, prim.cx, kPageLeftInWindow),
                place(at.y, prim.cy, top), size, 2};
    }
    return {place(at.x + 2, prim.cx, kPageLeftInWindow),
            place((lineStart ? at.y : before.y) + 2, prim.cy, top), 2, size};
}

} // namespace folvane
