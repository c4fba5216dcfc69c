// The middle-school graph program: its five forms, their texts and curves
// (the hyperbola's two branches, the vertical line, the equation without a
// graph), the unused constants, and its titles.

#include "simulations/graphs/zorlan/zorlan_program.h"

#include "simulations/graphs/framework/tests/graph_app_fixture.h"

#include "platform/qt_text.h"
#include "platform/text.h"

#include <QTest>

namespace simulations::zorlan {
namespace {

using graphs::GraphValue;
using graphs::kFields;
using graphs::test_support::kGrey;
using graphs::test_support::kRed;
using graphs::test_support::Whole;

// Stores the quotient beside numerator and denominator, so 1 and 2 also give 0.5; d must not be 0.
GraphValue Fraction(double n, double d) {
    return {graphs::kFraction, n, d, n / d};
}

TEST(ZorlanFormulaText, TheFiveForms) {
    struct Case {
        int form;
        GraphValue a, b, c;
        const char* text;
    };
    // Constants that a form does not use must leave no trace, as b = c = 5 in the first case. A
    // factor of 1 is dropped before x or y but stays as a numerator, "1/x". In the equation a term
    // with factor 0 disappears, and with a and b both 0 the whole text is empty.
    const Case cases[] = {
        {0, Whole(2), Whole(5), Whole(5), "y=2x"},
        {0, Whole(-1), Whole(0), Whole(0), "y=-x"},
        {0, Whole(0), Whole(0), Whole(0), "y=0"},
        {1, Whole(1), Whole(0), Whole(0), "y=1/x"},
        {1, Whole(0), Whole(0), Whole(0), "y=0"},
        {2, Fraction(1, 2), Whole(-3), Whole(0), "y=(1/2)x-3"},
        {2, Whole(0), Whole(4), Whole(0), "y=4"},
        {3, Whole(2), Whole(-1), Whole(4), "2x-y=4"},
        {3, Whole(0), Whole(3), Whole(-6), "3y=-6"},
        {3, Whole(2), Whole(0), Whole(4), "2x=4"},
        {3, Whole(0), Whole(0), Whole(4), ""},
        {4, Whole(-2), Whole(0), Whole(0), "y=-2xB"},
    };
    for (const Case& c : cases) {
        graphs::GraphSlots g;
        // Slot 2 is filled and read, so a text taken from another slot would not match.
        g.values[0][2] = c.a;
        g.values[1][2] = c.b;
        g.values[2][2] = c.c;
        EXPECT_EQ(FormulaText(g, c.form, 2), c.text) << c.text;
    }
}

class ZorlanAppTest : public graphs::test_support::GraphAppTest {
protected:
    ZorlanAppTest() : GraphAppTest(ZorlanProgram(), "zorlan.ini") {}
};

TEST_F(ZorlanAppTest, TitlesAndTheQuitQuestionsCaption) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(platform::cp932ToUtf8(platform::fromQString(frame()->windowTitle())),
              "中学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ");
    // The answer has to be in place before the click, since the question takes it as soon as it is
    // asked.
    answers = {platform::BoxNo};
    Click(Centre(graphs::kQuitButton));
    // The button queues the frame's close, which asks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 30000));
    ASSERT_EQ(boxes.size(), 1u);
    // The caption differs from the window title in its third character, so the two texts cannot
    // share one string.
    EXPECT_EQ(platform::cp932ToUtf8(boxes[0].caption), "中学生ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ");
    EXPECT_EQ(platform::cp932ToUtf8(boxes[0].text), "終了します。 よろしいですか？");
    EXPECT_EQ(At(447, 268), 0xFF000000u) << "the line box is ticked";
    EXPECT_EQ(At(447, 290), 0xFFFFFFFFu) << "the points box is not";
}

TEST_F(ZorlanAppTest, TheHyperbolasBranchesAreNeverJoined) {
    // The origin is at (213, 240) and a unit is 4 pixels, so x = 1, y = 3 falls on (217, 228). A
    // quarter unit left of the axis y is already -12, row 288, which leaves column 212 free
    // between the rows tested below.
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n式=1\nａ=3\n"));
    EXPECT_EQ(At(212, 400), kRed) << "the left branch runs down to the bottom edge";
    EXPECT_EQ(At(213, 60), kRed) << "the right branch comes down from the top edge";
    EXPECT_EQ(At(217, 228), kRed) << "x = 1, y = 3";
    for (int y = 150; y <= 260; ++y)
        EXPECT_NE(At(212, y), kRed) << "no segment across x = 0 at row " << y;

    // points: marks at x = ±1, ±2, ..., none at x = 0
    Click(Centre(graphs::kCheckBoxes[1])); // points
    Click(Centre(graphs::kCheckBoxes[0])); // line off
    // The line flag must be gone as well, otherwise the curve itself would colour the pixels
    // checked for marks.
    EXPECT_EQ(screen().graph.show[0], graphs::kShowPoints);
    EXPECT_EQ(At(217, 228), kRed);
    // The mark at x = -1, y = -3: 4 pixels left of the origin and 12 below it.
    EXPECT_EQ(At(209, 252), kRed);
    for (int y = 40; y <= 440; ++y)
        EXPECT_NE(At(213, y), kRed) << y;
}

TEST_F(ZorlanAppTest, AnEquationWithoutBIsAVerticalLineAndWithoutAAndBNoGraph) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n式=3\nａ=2\nｃ=4\n"));
    EXPECT_EQ(FormulaText(screen().graph, 3, 0), "2x=4");
    // 2x = 4 is x = 2, which is 8 pixels right of column 213, at any height.
    for (int y : {40, 100, 240, 439})
        EXPECT_EQ(At(221, y), kRed) << y;

    // a = 0: typed into the field
    Click(Centre(kFields[0]));
    // This leaves 0 = 4, which no point satisfies, so the curve, the formula text and the option
    // to keep the graph all go.
    Type("0\n");
    EXPECT_EQ(screen().graph.value(0).value, 0);
    // The tick lets the screen redraw before its pixels are read.
    Ticks(1);
    for (int y = 40; y <= 440; ++y)
        EXPECT_NE(At(221, y), kRed);
    EXPECT_EQ(At(102, 17), kGrey) << "an empty grey formula line";
    EXPECT_EQ(At(447, 312), kGrey) << "keep disabled";
}

TEST_F(ZorlanAppTest, UnusedConstantsAreGreyAndCannotBeOpened) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n式=3\nａ=1\nｂ=2\nｃ=3\n"));
    EXPECT_EQ(At(550, 176), 0xFFFFFFFFu) << "b in use";
    // choose y = ax from the list: b and c grey, their values kept
    Click(Centre(graphs::kFormButton));
    // The point lies 8 pixels into the first entry of the opened list.
    Click(QPoint(520, 102 + 8));
    EXPECT_EQ(screen().graph.form[0], 0);
    EXPECT_EQ(At(548, 176), kGrey);
    EXPECT_EQ(At(548, 202), kGrey);
    // The value must outlast the change of form, so that b is still 2 when a form uses it again.
    EXPECT_EQ(screen().graph.value(1).value, 2);
    Click(Centre(kFields[1]));
    EXPECT_EQ(screen().activeField, -1) << "a click on b opens nothing";
    Click(QPoint(605, 176)); // b's up button is disabled
    EXPECT_EQ(screen().graph.value(1).value, 2);
    // Opening a shows that clicks do arrive, so the -1 above comes from b being unused.
    Click(Centre(kFields[0]));
    EXPECT_EQ(screen().activeField, 10);
}

TEST_F(ZorlanAppTest, KeepingTheHyperbola) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n式=1\nａ=3\n"));
    Click(Centre(graphs::kCheckBoxes[2]));
    // Changing a constant after ticking the box moves the work to slot 1 and leaves slot 0 as it
    // was.
    Click(Spin(0, false)); // a = 2 in slot 1; y = 3/x stays
    EXPECT_EQ(screen().graph.current, 1);
    EXPECT_EQ(FormulaText(screen().graph, 1, 0), "y=3/x");
    EXPECT_EQ(FormulaText(screen().graph, 1, 1), "y=2/x");
    EXPECT_TRUE(view()->panel()->isVisible());
    // At x = 1 the current curve y = 2/x is at row 232, so red at row 228 can only come from the
    // kept 3/x.
    EXPECT_EQ(At(217, 228), kRed) << "the kept graph";
    Screenshot("zorlan-kept-graph");
}

} // namespace
} // namespace simulations::zorlan
