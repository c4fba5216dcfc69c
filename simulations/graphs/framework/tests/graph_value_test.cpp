/*
 * Checks how a constant's value turns into text and is read back, and how the slot table bounds
 * and moves the values being edited. The value tests call free functions on literal input, while
 * the slot tests each follow one GraphSlots through a chain of calls, so their later checks depend
 * on the state the earlier ones left.
 */
#include "simulations/graphs/framework/model/graph_slots.h"
#include "simulations/graphs/framework/model/graph_value.h"

#include <gtest/gtest.h>

namespace simulations::graphs {
namespace {

// Rounding works on the stored binary value, not on the decimal as written: 2.25 is exact and
// gives 2.3, while 0.15 is stored slightly below and gives 0.1.
TEST(GraphValue, FormattingRoundsHalvesAwayFromZeroAndReadsLikeAtof) {
    struct Case {
        double value;
        int places;
        const char* text;
    };
    const Case cases[] = {
        {2.25, 1, "2.3"}, {-2.25, 1, "-2.3"}, {0.125, 2, "0.13"},
        {2.26, 1, "2.3"}, {0.15, 1, "0.1"}, // 0.1499999... in binary
        {1.5, 0, "2"},    {-0.5, 0, "-1"},    {49.995, 2, "49.99"} /* 49.99499... */,
        {9.5, 0, "10"},   {3, 2, "3.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.places), c.text) << c.value << " " << c.places;
    EXPECT_DOUBLE_EQ(Atof("  -1.25xyz"), -1.25);
    EXPECT_DOUBLE_EQ(Atof("abc"), 0);
    EXPECT_DOUBLE_EQ(Atof("5."), 5);
    EXPECT_DOUBLE_EQ(Atof("1e2"), 100);
    EXPECT_DOUBLE_EQ(Atof("nan"), 0);
}

TEST(GraphValue, ValueTextByKind) {
    EXPECT_EQ(ValueText({kWhole, 0, 0, -3}, true), "-3");
    // Without the flag the minus is dropped, whether it stands in the value or, as below, in a
    // fraction's denominator.
    EXPECT_EQ(ValueText({kWhole, 0, 0, -3}, false), "3");
    EXPECT_EQ(ValueText({kOnePlace, 0, 0, 2}, true), "2.0");
    EXPECT_EQ(ValueText({kTwoPlaces, 0, 0, 1.5}, true), "1.50");
    EXPECT_EQ(ValueText({kFraction, -3, 4, -0.75}, true), "-3/4");
    EXPECT_EQ(ValueText({kFraction, 3, -4, -0.75}, false), "3/4");
    EXPECT_EQ(ValueText({7, 0, 0, 1}, true), "");
}

TEST(GraphSlots, ClampHoldsTheBoundAndTellsIt) {
    GraphSlots slots;
    // The lower bound follows the decimal places: 0.5 is raised to 1 with none, but stays with one
    // place, where the bound is 0.1.
    const ConstantLimit step{1, 0.1, 50};
    slots.value(3).value = 0.5;
    EXPECT_TRUE(ClampConstant(slots, step, 3, kLowerBound));
    EXPECT_EQ(slots.value(3).value, 1);
    slots.places(3) = 1;
    slots.value(3).value = 0.5;
    EXPECT_FALSE(ClampConstant(slots, step, 3, kLowerBound)) << "0.1 is the bound with a place";
    slots.value(3).value = 60;
    EXPECT_TRUE(ClampConstant(slots, step, 3, kUpperBound));
    EXPECT_EQ(slots.value(3).value, 50);
    EXPECT_TRUE(ClampConstant(slots, step, 3, kUpperBound)) << "at the bound counts";
}

TEST(GraphSlots, KeepingMovesTheEditToTheFirstFreeSlot) {
    GraphSlots slots;
    slots.show[0] = kShowLine;
    slots.value(0).value = 2;
    slots.places(0) = 1;
    ASSERT_TRUE(slots.MoveCurrentToFreeSlot());
    EXPECT_EQ(slots.current, 1);
    EXPECT_EQ(slots.show[1], kShowLine);
    EXPECT_EQ(slots.value(0).value, 2);
    EXPECT_EQ(slots.places(0), 1);
    // The current slot, the one kept and the 8 free ones make ten.
    EXPECT_EQ(slots.UsedOtherThanCurrent(), 1);
    EXPECT_EQ(slots.FreeOtherThanCurrent(), 8);
    for (int k = 0; k < kSlotCount; ++k)
        slots.show[k] = kShowLine;
    EXPECT_FALSE(slots.MoveCurrentToFreeSlot()) << "no slot free";
    EXPECT_EQ(slots.current, 1);
}

} // namespace
} // namespace simulations::graphs
