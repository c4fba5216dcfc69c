#pragma once
// How a text frame's layout measures characters, and the Japanese
// line-breaking tables it applies. Layout itself is PRIM_RichTEXT's
// (rich_text.h); the measurer is an interface so that the rules can be
// checked with a measurer of fixed sizes, and the program uses Qt's
// (qt_text_measurer.h).

#include <cstdint>
#include <string_view>

namespace folvane {

class CSharedFont;

struct TextExtent {
    float width = 0;
    float height = 0;
};

// A character's bounds in a laid-out paragraph.
struct CharBox {
    float x = 0, y = 0, width = 0, height = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The extent of one character (a UTF-16 unit) as the screen's text
    // extent gives it: the font of the key at -MulDiv(points, 96, 72) x scale
    // pixels (truncated); height is the font's cell height.
    virtual TextExtent CharExtent(const CSharedFont& font, char16_t unit, float scale) = 0;
    // The blank that string drawing puts before a string of "ＭＳ ゴシック" at
    // points.
    virtual float StringStartPadding(float points) = 0;
    // Lays out a paragraph of text (one unit per character) in the font at
    // pixels, wrapped into lines of width, trailing blanks measured. boxes
    // gets the bounds of the characters from the first on, the start padding
    // included (text.size() places at most); returns how many were measured:
    // at least the characters of the first line and the first one of the
    // next line, whose x is then no greater than its predecessor's.
    virtual int MeasureParagraph(const CSharedFont& font, float pixels, std::u16string_view text,
                                 float width, CharBox* boxes) = 0;
};

// Qt's measurer at 96 dpi (needs a QGuiApplication).
TextMeasurer& DefaultTextMeasurer();

// Truncated toward zero into the 32-bit range (a NaN gives 0): the integer
// steps of layout, drawing and caret, on frames whatever their size.
int32_t TruncToInt(double value);

// The line-breaking tables: characters that may not begin a line
// (horizontal and vertical writing), that may not end one, and the letters
// and digits of a word that moves to the next line as a whole.
bool IsLineHeadForbidden(char16_t unit, bool vertical);
bool IsLineEndForbidden(char16_t unit);
bool IsWordChar(char16_t unit);

} // namespace folvane
