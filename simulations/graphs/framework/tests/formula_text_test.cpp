/*
 * Compares FormulaText with the expected glyph text for both forms, covering signs, left-out
 * coefficients, fractions and zero constants.
 */
#include "simulations/graphs/framework/model/formula_text.h"

#include <gtest/gtest.h>

namespace simulations::graphs {
namespace {

GraphValue Whole(double v) {
    return {kWhole, v, 1, v};
}
GraphValue Places(double v, int places) {
    // The number of places is used directly as the kind, which holds for 0 to 2; a 3 would mark a
    // fraction.
    return {places, v, 1, v};
}
GraphValue Fraction(double n, double d) {
    return {kFraction, n, d, n / d};
}

TEST(FormulaText, WritesTheFormulaAsAPupilDoes) {
    struct Case {
        const char* name;
        int form;
        GraphValue a, b, c;
        const char* text;
    };
    // Trailing zeros follow the kind, not the value: 1.5 with two places reads "1.50". In the
    // vertex form a = 0 drops the whole bracket, so b = 5 leaves no trace in "y=-2.5".
    const Case cases[] = {
        {"unit a, negative b", 0, Whole(1), Whole(-2), Whole(0), "y=xB-2x"},
        {"all zero", 0, Whole(0), Whole(0), Whole(0), "y=0"},
        {"a = -1", 0, Whole(-1), Whole(0), Whole(3), "y=-xB+3"},
        {"fraction a", 0, Fraction(-3, 4), Whole(0), Whole(0), "y=-(3/4)xB"},
        {"two places", 0, Places(1.5, 2), Whole(1), Whole(-4), "y=1.50xB+x-4"},
        {"a = 0: a straight line", 0, Whole(0), Whole(2), Whole(1), "y=2x+1"},
        {"fraction b", 0, Whole(0), Fraction(1, 2), Whole(0), "y=(1/2)x"},
        {"vertex form", 1, Fraction(-1, 2), Whole(-3), Whole(4), "y=-(1/2)(x+3)B+4"},
        {"vertex form p > 0", 1, Whole(2), Whole(1), Whole(0), "y=2(x-1)B"},
        {"vertex form p = 0", 1, Whole(1), Whole(0), Whole(-1), "y=xB-1"},
        {"vertex form a = 0", 1, Whole(0), Whole(5), Places(-2.5, 1), "y=-2.5"},
        {"vertex form all zero", 1, Whole(0), Whole(0), Whole(0), "y=0"},
    };
    for (const Case& c : cases) {
        GraphSlots slots;
        // Slot 3 is filled while current stays 0, so the cases also show that the slot argument
        // decides which constants are read.
        slots.values[0][3] = c.a;
        slots.values[1][3] = c.b;
        slots.values[2][3] = c.c;
        EXPECT_EQ(FormulaText(slots, c.form, 3), c.text) << c.name;
    }
}

} // namespace
} // namespace simulations::graphs
