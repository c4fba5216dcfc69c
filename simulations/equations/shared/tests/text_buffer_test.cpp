// The editor's text buffer: keys and templates, the expression text both
// ways, and the glyph metrics of the term drawing.

#include "simulations/equations/shared/view/exp_text_buffer.h"
#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/equations/engine/tests/equation_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace simulations::equations {
namespace {

// Keys: F fraction key, P power key, S leave (Space), < > ^ v arrows,
// B Backspace, D Delete; anything else is typed.
std::string Type(CExpTextBuffer& b, const std::string& keys) {
    for (const char k : keys) {
        switch (k) {
        case 'F':
            b.FractionKey();
            break;
        case 'P':
            b.PowerKey();
            break;
        case 'S':
            b.LeaveTemplate();
            break;
        case '<':
            b.MoveCursor(MOVE_LEFT);
            break;
        case '>':
            b.MoveCursor(MOVE_RIGHT);
            break;
        case '^':
            b.MoveCursor(MOVE_UP);
            break;
        case 'v':
            b.MoveCursor(MOVE_DOWN);
            break;
        case 'B':
            b.Backspace();
            break;
        case 'D':
            b.DeleteChar();
            break;
        default:
            b.InsertChar(k);
            break;
        }
    }
    return b.GetText();
}

TEST(TextBuffer, KeysBuildTheExpressionText) {
    const struct {
        const char* keys;
        const char* text;
    } cases[] = {
        {"F2F1F", "[[1 ]/[2 ]] "}, // the denominator first
        {"P2P", "^[2 ] "},
        {"FF1F", " "},            // a denominator left empty: the fraction goes
        {"F2vvF", "[[ ]/[2 ]] "}, // down is for a numerator only
        {"F2F1FX+3=5", "[[1 ]/[2 ]]X+3=5 "},
        {"XP2P=4", "X^[2 ]=4 "},
        {"F2FXS=2", "[[X ]/[2 ]]=2 "},
        {"12B3", "13 "},
        {"12<<D", "2 "},
        {"F2F1F<D", "[[1 ]/[2 ]] "}, // left from behind: the numerator's end
        {"F2F1F<<<<<D", " "},        // Delete on the anchor removes the fraction
        {"XP2PB", "X "},             // Backspace behind a power removes it
        {"P2F", "^[2 ] "},           // no fraction in an exponent
        {"P2x", "^[2 ] "},           // digits only in an exponent
        {"P", " "},                  // an empty power holding the cursor is dropped
        {"F3F", "[[ ]/[3 ]] "},      // the cursor stays in the empty template
    };
    for (const auto& c : cases) {
        CExpTextBuffer b;
        EXPECT_EQ(Type(b, c.keys), c.text) << c.keys;
    }
}

TEST(TextBuffer, SetTextRoundTripsWithTheCursorOnTheEndBlank) {
    for (const char* text : {"[[1 ]/[2 ]]X+3=5 ", "X^[2 ]=4 ", "2(X+1)=[[3X ]/[4 ]] "}) {
        CExpTextBuffer b;
        ASSERT_TRUE(b.SetText(text));
        EXPECT_EQ(b.cursor(), static_cast<int>(b.text().size()) - 1) << text;
        EXPECT_EQ(b.GetText(), text);
    }
    CExpTextBuffer b;
    Type(b, "12");
    EXPECT_FALSE(b.SetText(""));
    EXPECT_FALSE(b.SetText(std::string(1025, '1')));
    EXPECT_EQ(b.GetText(), "12 ");
}

TEST(TextBuffer, ReadsAsOneSpeaksTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"[[1 ]/[2 ]]X+3=5 ", "[1/2]X+3=5"},
        {"X^[2 ]=4 ", "X^2=4"},
        {"2(X+1)=[[3X ]/[4 ]] ", "2(X+1)=[3X/4]"},
    };
    for (const auto& [text, reading] : cases) {
        CExpTextBuffer b;
        ASSERT_TRUE(b.SetText(text));
        EXPECT_EQ(b.Reading(), reading) << text;
        EXPECT_EQ(b.GetText(), text) << "reading changes nothing";
    }
    EXPECT_EQ(CExpTextBuffer().Reading(), "");
}

TEST(TextBuffer, TheLineHoldsAtMost1023Characters) {
    CExpTextBuffer b;
    for (int i = 0; i < 1100; ++i)
        b.InsertChar('1');
    EXPECT_EQ(b.text().size(), 1023u);
    EXPECT_FALSE(b.InsertChar('F'));
    EXPECT_EQ(b.text().size(), 1023u);
}

// Widths by the metrics alone: a normal glyph advances 15, a small digit 6.
TEST(TermDrawing, MeasuresFollowTheGlyphMetrics) {
    const common::CRleBitmap glyphs(3);
    const struct {
        const char* text;
        int endX;
    } cases[] = {
        {"X^[2 ]=1 ", 15 + 6 + 15 + 15},      // X, small 2, =, 1
        {"-X=1 ", 15 + 15 + 15 + 15},         // -1 X draws as - X
        {"3-2X=1 ", 15 * 4 + 15 * 2},         // no plus before a negative term
        {"2(X+1)=1 ", 15 * 6 + 15 * 2},       // no times sign before a bracket
        {"[[12 ]/[3 ]]=1 ", 39 + 3 + 15 * 2}, // bar: the 27 of "12" + 12; a 3-pixel gap
    };
    for (const auto& c : cases) {
        const ExpPtr term = test_support::Parse(c.text);
        ASSERT_TRUE(term) << c.text;
        QRect box;
        const QPoint end = MeasureTerm(glyphs, *term, QPoint(0, 0), &box);
        EXPECT_EQ(end, QPoint(c.endX, 0)) << c.text;
        QImage surface(400, 60, QImage::Format_RGB32);
        EXPECT_EQ(DrawTerm(glyphs, surface, *term, QPoint(0, 0)), end) << c.text;
    }
}

} // namespace
} // namespace simulations::equations
