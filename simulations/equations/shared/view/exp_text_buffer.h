#pragma once
// The model behind the equation editor: one line of mathematical text built
// on a keypad, characters mixed with control codes that mark fractions and
// powers. It keeps the cursor, inserts and deletes characters and whole
// templates, walks a fraction's two slots in the order pupils fill them
// (the denominator first), removes templates left empty, lays the line out
// and draws it with the glyph sheet, places the cursor where the pupil
// clicks, and converts itself to and from the expression text that the
// parser reads and the slot files store ("[[1 ]/[2 ]]X+3=5 ").
//
// The text always ends with one blank, the end placeholder; every slot ends
// with a placeholder blank. The cursor only rests on an ordinary character
// (a placeholder blank included) or on a fraction's anchor.

#include "simulations/common/rle_bitmap.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <string>
#include <string_view>

namespace simulations::equations {

// Control codes inside the text.
enum TemplateCode : char {
    NUMERATOR_BEGIN = 1,
    NUMERATOR_END = 2, // followed by "/"
    DENOMINATOR_BEGIN = 3,
    FRACTION_END = 4,
    EXPONENT_BEGIN = 5, // follows "^"
    EXPONENT_END = 6,
    FRACTION_ANCHOR = 7, // the cursor resting here stands before the fraction
};

// Bits of GetContext.
enum TextContext : int { IN_NUMERATOR = 1, IN_DENOMINATOR = 2, IN_EXPONENT = 4 };

enum CursorDirection : int { MOVE_LEFT = 0, MOVE_RIGHT = 1, MOVE_UP = 2, MOVE_DOWN = 3 };

class CExpTextBuffer {
public:
    static constexpr int kMaxChars = 1023;
    // SetText refuses longer texts.
    static constexpr std::size_t kMaxExpressionText = 1024;

    CExpTextBuffer() { Clear(); }

    void Clear();
    void SetOrigin(int x, int y);

    // "F"/"f" inserts a fraction template, "P"/"p" a power template; the other
    // characters are those of the keypad. False when refused.
    bool InsertChar(char character);
    void FractionKey();
    void PowerKey();
    // Also the editor's Space key.
    void LeaveTemplate();
    void Backspace();
    void DeleteChar();
    void MoveCursor(int direction);

    void Snapshot();
    void Restore();

    int GetContext(int index) const;
    int CursorContext() const { return GetContext(m_nCursor); }
    int CountEquals() const;
    bool IsEmpty() const { return m_szText == " "; }

    // The expression text. An empty power that holds the cursor is dropped
    // from the buffer first.
    std::string GetText();
    // The line as one reads it aloud, unchanged: a fraction as "[1/2]", a
    // power as "X^2", without the placeholder blanks ("[1/2]X+3=5").
    std::string Reading() const;
    // False, and the buffer unchanged, for an empty text or one longer than
    // 1024 characters; false, and the buffer cleared, for a text that does
    // not convert into a well-formed line (a slot file made by hand). A text
    // without the end placeholder gets one.
    bool SetText(std::string_view text);

    // The union of the glyph boxes of the line and its fractions' boxes.
    QRect Measure(const common::CRleBitmap& glyphs) const;
    // Draws the line onto the surface (when given) and places the caret box
    // at the cursor's glyph.
    void Draw(const common::CRleBitmap& glyphs, QImage* surface);
    // Puts the cursor at the position under the point, then removes a
    // template left empty.
    void HitTest(const common::CRleBitmap& glyphs, QPoint point);

    struct FractionLayout {
        QRect numerator;    // the numerator's glyph boxes, placed
        QRect denominator;  // the denominator's, placed
        int numeratorX = 0; // where the pen starts each part: centred over the bar
        int denominatorX = 0;
        int barWidth = 0; // the bar runs from (x, y + 7) to (x + barWidth, y + 7)
        int end = -1;     // index of the fraction's code 4
    };
    // index: the fraction's code 1; (x, y) the pen there.
    FractionLayout LayoutFraction(const common::CRleBitmap& glyphs, int index, int x, int y) const;

    const std::string& text() const { return m_szText; }
    int cursor() const { return m_nCursor; }
    QPoint origin() const { return m_ptOrigin; }
    QRect caretBox() const { return m_rcCaret; }
    bool smallCaret() const { return m_bSmallCaret; }

private:
    int Length() const { return static_cast<int>(m_szText.size()); }
    char At(int index) const {
        return index >= 0 && index < Length() ? m_szText[static_cast<std::size_t>(index)] : '\0';
    }
    int FindForward(int from, char code) const;
    int FindBackward(int from, char code) const;
    int NextStop(int from) const;
    int PrevStop(int from) const;
    struct Range {
        int start = -1;
        int end = -1;
        bool valid() const { return start >= 0 && end >= start; }
        int length() const { return end - start + 1; }
    };
    Range GetTemplateRange(int index) const;
    Range FindEmptySlot() const;
    void RemoveEmptyTemplate();
    bool InsertText(int index, std::string_view text);
    void DeleteRange(int index, int count);
    void MoveTo(int index);
    template <class Visitor> void Walk(const common::CRleBitmap& glyphs, Visitor&& visit) const;

    std::string m_szText;
    int m_nCursor = 0;
    QPoint m_ptOrigin;
    QRect m_rcCaret;
    bool m_bSmallCaret = false;

    struct State {
        std::string text;
        int cursor = 0;
        QRect caret;
        bool small = false;
    } m_snapshot;
};

// Whether a line of control codes and characters is one the buffer can hold:
// fractions of two slots that are not nested, powers of digits, every slot
// and the line ending with a placeholder blank.
bool IsWellFormedLine(std::string_view line);

} // namespace simulations::equations
