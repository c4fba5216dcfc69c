// Line layout checked with a measurer of fixed sizes: the Japanese break
// rules in rows and columns, wrapping of one-size paragraphs, line pitch,
// alignment, the visible part, hit testing, growing while editing and the
// caret.

#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_layout.h"

#include "folvane/document/testing/fake_text_measurer.h"
#include "folvane/document/testing/rich_text_support.h"

#include <gtest/gtest.h>

#include <random>

namespace folvane {
namespace {

// A paragraph of mixed sizes: the first character 12 points, the others 10
// (half-width ones 5 wide in the fake measurer).
void typeMixed(PRIM_RichTEXT& frame, std::string_view utf8) {
    const std::string bytes = platform::utf8ToCp932(utf8);
    // The split is made in bytes of CP932, where a character takes one or two, so the length of
    // the first has to be asked for. The text must not be empty.
    const std::size_t first = platform::charLength(bytes, 0);
    const TypingAttributes larger = Attrs(12);
    const TypingAttributes smaller = Attrs(10);
    frame.AppendText(bytes.substr(0, first), &larger);
    frame.AppendText(bytes.substr(first), &smaller);
}

// The texts need mixed sizes, because a paragraph of one size is wrapped by the measurer and does
// not reach the break rules. Example: "あいうえ" takes 12 + 3 x 10 = 42 of 45, the full stop would end
// at 52, and as it may not begin a line it takes "え" along. With an extent of 25 the same rule
// would leave one character on the line, so there the full stop does begin the next line.
TEST(RichTextLayoutTest, BreakRulesInRowsAndColumns) {
    const struct {
        const char* name;
        const char* text;
        float extent; // the frame's width, or its height in vertical writing
        std::vector<std::string> lines;
    } cases[] = {
        {"a full stop pulls the character before it along", "あいうえ。", 45, {"あいう", "え。"}},
        {"a word of letters moves whole", "あab cdef", 40, {"あab ", "cdef"}},
        {"a word longer than the line breaks where it overflows",
         "あabcdefghij",
         40,
         {"あabcde", "fghij"}},
        {"an opening bracket moves with the character after it",
         "あいう「え",
         45,
         {"あいう", "「え"}},
        {"a small kana never begins a line", "あいうえっ", 45, {"あいう", "えっ"}},
        {"the rules leave two characters on a line", "あい。", 25, {"あい", "。"}},
        {"a line feed ends a line", "あい\nう", 100, {"あい", "う"}},
    };
    FakeTextMeasurer measurer;
    for (const auto& c : cases) {
        // Both directions have to break alike, since a half-width character takes 5 along a column
        // as well as along a row.
        for (const bool vertical : {false, true}) {
            PRIM_RichTEXT frame;
            typeMixed(frame, c.text);
            if (vertical) {
                frame.LayoutVertical(measurer, 1, 0, 0, 100, c.extent);
            } else {
                frame.LayoutHorizontal(measurer, 1, 0, 0, c.extent, 100);
            }
            EXPECT_EQ(LinesOf(frame), c.lines) << c.name << (vertical ? " (vertical)" : "");
            // The count includes the end mark, so equality means that the whole text and its end
            // are visible.
            EXPECT_EQ(frame.shownCount, frame.count()) << c.name;
        }
    }
}

TEST(RichTextLayoutTest, MarksThatMayNotBeginAColumnOnlyInVerticalWriting) {
    FakeTextMeasurer measurer;
    PRIM_RichTEXT frame;
    typeMixed(frame, "あいうえ！");
    frame.LayoutHorizontal(measurer, 1, 0, 0, 45, 100);
    // The row breaks exactly where the width runs out, at 42 + 10 > 45. The column that follows
    // has the same extent but pulls "え" along.
    EXPECT_EQ(LinesOf(frame), (std::vector<std::string>{"あいうえ", "！"}));
    frame.LayoutVertical(measurer, 1, 0, 0, 100, 45);
    EXPECT_EQ(LinesOf(frame), (std::vector<std::string>{"あいう", "え！"}));
}

TEST(RichTextLayoutTest, OneSizeParagraphsAreWrappedByTheMeasurerNotByTheRules) {
    // 10 points are 14 pixels here; the paragraph is measured 2 pixels wider
    // than the frame.
    FakeTextMeasurer measurer;
    PRIM_RichTEXT frame;
    Type(frame, "あいうえ。", Attrs(10));
    // Measured with 58 + 2 = 60 pixels, four characters of 14 fit (56) and a fifth does not (70).
    // The full stop therefore begins the second line, which the break rules would have prevented.
    frame.LayoutHorizontal(measurer, 1, 0, 0, 58, 100);
    EXPECT_EQ(LinesOf(frame), (std::vector<std::string>{"あいうえ", "。"}));
    // Proves that the measurer's paragraph path was taken; the wrapped lines alone would not tell.
    EXPECT_GT(measurer.paragraphs, 0);
    EXPECT_FLOAT_EQ(frame.chars[4].x, 0);
    EXPECT_FLOAT_EQ(frame.chars[4].y, 14);
    EXPECT_FLOAT_EQ(frame.lineTable.GetLine(1).lineTop, 14);
}

TEST(RichTextLayoutTest, AnEmptyFrameHasOneLineWithItsEndMarkAtTheTop) {
    FakeTextMeasurer measurer(3);
    PRIM_RichTEXT frame;
    frame.LayoutHorizontal(measurer, 1, -50, -23, 50, 25);
    // Even without text there is a line, holding just the end mark as character 0. The caret and
    // hit testing have a place to point to this way.
    ASSERT_EQ(frame.lineTable.count(), 1);
    EXPECT_EQ(frame.lineTable.GetLine(0).firstChar, 0);
    EXPECT_EQ(frame.lineTable.GetLine(0).lastChar, 0);
    EXPECT_FLOAT_EQ(frame.lineTable.GetLine(0).lineTop, -23);
    EXPECT_FLOAT_EQ(frame.chars[0].x, -47); // after the start padding
    EXPECT_FLOAT_EQ(frame.chars[0].y, -23);
    EXPECT_EQ(frame.shownCount, 1);
}

TEST(RichTextLayoutTest, LinePitchAndBottomsOfMixedSizes) {
    FakeTextMeasurer measurer;
    for (const int pitch : {100, 150}) {
        PRIM_RichTEXT frame;
        typeMixed(frame, "あい\nう");
        frame.linePitch = pitch;
        frame.LayoutHorizontal(measurer, 1, 0, 10, 200, 100);
        ASSERT_EQ(frame.lineTable.count(), 2);
        const LineData& first = frame.lineTable.GetLine(0);
        EXPECT_FLOAT_EQ(first.naturalHeight, 12);
        // The pitch is a percentage: 150 turns the natural height 12 into 18, so the second line
        // starts at 28 instead of 22.
        EXPECT_FLOAT_EQ(first.lineHeight, 12.0f * static_cast<float>(pitch) / 100);
        EXPECT_FLOAT_EQ(frame.lineTable.GetLine(1).lineTop, 10 + first.lineHeight);
        // The smaller character stands on the bottom, less a twentieth.
        EXPECT_FLOAT_EQ(frame.chars[0].y, 10);
        // Gives 10.4 for both pitches: the characters are placed by the natural height of the
        // line, and extra pitch only adds space below them.
        EXPECT_FLOAT_EQ(frame.chars[1].y, 10 + 12 - (12.0f / 20 + 1) - 10);
    }
}

TEST(RichTextLayoutTest, AlignmentInRowsAndColumns) {
    const struct {
        int32_t align;
        float rowX;    // of the first character of a row 0 .. 100
        float columnY; // of the first character of a column 0 .. 100
    } cases[] = {
        {TEXT_ALIGN_LEFT, 2, 2},
        {TEXT_ALIGN_CENTER, 36, 42},
        {TEXT_ALIGN_RIGHT, 70, 82},
    };
    FakeTextMeasurer measurer(2);
    for (const auto& c : cases) {
        PRIM_RichTEXT frame;
        Type(frame, "あい", Attrs(10));
        frame.align = c.align;
        frame.LayoutHorizontal(measurer, 1, 0, 0, 100, 100);
        EXPECT_FLOAT_EQ(frame.chars[0].x, c.rowX) << c.align;
        frame.LayoutVertical(measurer, 1, 0, 0, 100, 100);
        EXPECT_FLOAT_EQ(frame.chars[0].y, c.columnY) << c.align;
    }
}

TEST(RichTextLayoutTest, AFrameNarrowerThanACharacterShowsTheTextUpToItsLine) {
    FakeTextMeasurer measurer;
    PRIM_RichTEXT frame;
    Type(frame, "ab\nあい", Attrs(10));
    frame.LayoutHorizontal(measurer, 1, 0, 0, 12, 100);
    // "a", "b" and the line feed are shown. The line with the 14 pixel characters does not fit the
    // width of 12; it stays in the table, but its characters are not counted as shown.
    EXPECT_EQ(frame.shownCount, 3);
    EXPECT_EQ(frame.lineTable.count(), 2);
}

TEST(RichTextLayoutTest, ColumnsRunFromRightToLeftWithHalfWidthCharactersTurned) {
    FakeTextMeasurer measurer(2);
    PRIM_RichTEXT frame;
    Type(frame, "あい\nAb", Attrs(10));
    Type(frame, "う", Attrs(12));
    frame.linePitch = 200;
    frame.LayoutVertical(measurer, 1, 0, 0, 100, 100);
    ASSERT_EQ(frame.lineTable.count(), 2);
    const LineData& first = frame.lineTable.GetLine(0);
    const LineData& second = frame.lineTable.GetLine(1);
    EXPECT_FLOAT_EQ(first.naturalWidth, 10);
    // Pitch 200 doubles the column from 10 to 20. The characters stand at its right side, at 80 +
    // 10 = 90, so the extra space lies on the left, towards the next column.
    EXPECT_FLOAT_EQ(first.columnWidth, 20);
    EXPECT_FLOAT_EQ(first.columnLeft, 80);
    EXPECT_FLOAT_EQ(frame.chars[0].x, 90);
    EXPECT_FLOAT_EQ(frame.chars[1].y, 12);
    // "A" stands turned: 10 wide, 5 tall; being smaller than "う" it stands
    // in the middle of the column.
    const CChar& a = frame.chars[3];
    EXPECT_FLOAT_EQ(a.width, 10);
    EXPECT_FLOAT_EQ(a.height, 5);
    // The second column ends at 80 and its widest character is 12, so characters stand between 68
    // and 80. A width of 10 leaves 2, one on each side, hence 69.
    EXPECT_FLOAT_EQ(a.x, 80 - 12 + 1);
    EXPECT_FLOAT_EQ(frame.chars[4].y, 7);
    EXPECT_FLOAT_EQ(frame.chars[5].x, 68);
    // Natural width 12 at pitch 200 gives a column of 24, and 80 - 24 = 56.
    EXPECT_FLOAT_EQ(second.columnLeft, 56);
}

TEST(RichTextLayoutTest, HitTestFindsTheCharacterUnderAPoint) {
    FakeTextMeasurer measurer;
    PRIM_RichTEXT frame;
    Type(frame, "あいう\nえ", Attrs(10)); // 14 pixels
    frame.LayoutHorizontal(measurer, 1, 0, 0, 100, 100);
    // The middle of a character decides: with 14 pixels, x = 6 still gives character 0 but x = 8
    // gives 1. Right of a line its line feed is found, and below the text the end mark, so the
    // result is a valid index for points outside the text too.
    const struct {
        float x, y;
        int index;
    } rows[] = {{6, 5, 0}, {8, 5, 1}, {20, 13, 1}, {200, 5, 3}, {1, 20, 4}, {50, 300, 5}};
    for (const auto& r : rows) {
        EXPECT_EQ(frame.HitTest(r.x, r.y), r.index) << r.x << "," << r.y;
    }
    // HitTest is given only a point, so the writing direction has to come from the frame itself.
    frame.vertical = 1;
    frame.LayoutVertical(measurer, 1, 0, 0, 100, 100);
    const struct {
        float x, y;
        int index;
    } columns[] = {{95, 4, 0}, {95, 14, 1}, {95, 99, 3}, {85, 1, 4}};
    for (const auto& c : columns) {
        EXPECT_EQ(frame.HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
    }
}

TEST(RichTextLayoutTest, WhileEditingTheFrameGrowsToItsText) {
    FakeTextMeasurer measurer;
    PRIM_RichTEXT frame;
    frame.prim.InitWithRect({100, 100, 100, 20});
    Type(frame, "あいうえおかきくけこ", Attrs(10)); // two lines of 14 pixels
    // The last two arguments are the size when editing began, which the text is compared with; the
    // frame is not enlarged to it.
    frame.FitFrameToText(measurer, 100, 40);
    EXPECT_EQ(frame.prim.height, 20); // the text is lower than the start's 40
    frame.FitFrameToText(measurer, 100, 20);
    // Seven characters of 14 fit into a width of 100, so ten need two lines, 28 pixels. As the
    // position is a centre, it has to move from 100 to 104 to keep the top at 90.
    EXPECT_EQ(frame.prim.height, 28);
    EXPECT_EQ(frame.prim.cy - frame.prim.height / 2, 90); // the top edge stays

    PRIM_RichTEXT column;
    column.prim.InitWithRect({100, 100, 20, 50});
    Type(column, "あいうえおかき", Attrs(10)); // two columns of 10
    column.vertical = 1;
    column.FitFrameToText(measurer, 20, 50);
    EXPECT_EQ(column.prim.width, 20);
    Type(column, "くけこさしす", Attrs(10));
    // Five characters of 10 fit into a height of 50, so the 13 typed by now need three columns.
    // The centre moves left from 100 to 95.
    column.FitFrameToText(measurer, 20, 50);
    EXPECT_EQ(column.prim.width, 30);
    EXPECT_EQ(column.prim.cx + column.prim.width / 2, 110); // the right edge stays
}

TEST(RichTextLayoutTest, CaretLiesInTheMainWindowsCoordinates) {
    FakeTextMeasurer measurer;
    PRIM_RichTEXT frame;
    frame.prim.InitWithRect({100, 50, 100, 50});
    Type(frame, "あい", Attrs(10));
    frame.LayoutForDrawing(measurer); // rows from (-50, -23)
    const struct {
        int caret;
        bool vertical;
        CaretRect rect;
    } cases[] = {
        // At a line start the caret takes the frame's size (24 points, 33
        // pixels), else the size of the character before it (13 pixels).
        {0, false, {-50 + 2 + 336, -23 + 2 + 198, 2, 33}},
        {1, false, {-36 + 2 + 336, -23 + 2 + 198, 2, 13}},
        {0, true, {40 + 336, -23 + 201, 33, 2}},
        {2, true, {40 + 336, -3 + 201, 13, 2}},
    };
    for (const auto& c : cases) {
        frame.vertical = c.vertical;
        // The caret is taken from the character positions, so each change of direction needs a new
        // layout before it is asked for.
        frame.LayoutForDrawing(measurer);
        // In a row the caret is 2 wide and stands upright; in a column it is 2 high and lies flat.
        // After one character of 14 it moves from -50 to -36, and after two of 10 in a column from
        // -23 to -3.
        EXPECT_EQ(frame.CaretRectAt(c.caret), c.rect) << c.caret << c.vertical;
    }
}

TEST(RichTextLayoutTest, RandomTextsAreLaidOutWholeInAnyFrame) {
    // Lines follow each other without gap or overlap, whatever the text, the
    // sizes (0 points too) and the frame (even of no size).
    std::mt19937 random(11);
    const char* const pieces[] = {"あ", "a", " ", "\n", "。", "「", "ー", "Wo", "\t"};
    for (int round = 0; round < 300; ++round) {
        PRIM_RichTEXT frame;
        const int n = static_cast<int>(random() % 120);
        for (int i = 0; i < n; ++i) {
            Type(frame, pieces[random() % 9], Attrs(static_cast<int>(random() % 40)));
        }
        frame.align = static_cast<int32_t>(random() % 4);
        frame.linePitch = static_cast<int32_t>(random() % 300);
        const float w = static_cast<float>(random() % 200);
        const float h = static_cast<float>(random() % 200);
        FakeTextMeasurer measurer(static_cast<float>(random() % 3));
        for (const bool vertical : {false, true}) {
            if (vertical) {
                frame.LayoutVertical(measurer, 1, -w / 2, -h / 2, w / 2, h / 2);
            } else {
                frame.LayoutHorizontal(measurer, 1, -w / 2, -h / 2, w / 2, h / 2);
            }
            const CLineCtrl& lines = frame.lineTable;
            ASSERT_GE(lines.count(), 1);
            ASSERT_EQ(lines.GetLine(0).firstChar, 0);
            for (int l = 1; l < lines.count(); ++l) {
                ASSERT_EQ(lines.GetLine(l).firstChar, lines.GetLine(l - 1).lastChar + 1)
                    << round << " line " << l;
            }
            ASSERT_LE(frame.shownCount, frame.count());
            // The last line reaches the end mark only if everything is shown. A frame that is too
            // small cuts the text, and then the lines need not cover it.
            if (frame.shownCount == frame.count()) {
                ASSERT_EQ(lines.GetLine(lines.count() - 1).lastChar, frame.count() - 1) << round;
            }
            // The frame is laid out around 0, 0, so this asks at its centre. The result has to be
            // usable as an index without a check, even in a frame of no size.
            const int hit = frame.HitTest(0, 0);
            ASSERT_TRUE(hit >= 0 && hit < frame.count()) << round;
        }
    }
}

} // namespace
} // namespace folvane
