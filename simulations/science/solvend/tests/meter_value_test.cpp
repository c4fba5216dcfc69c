/*
 * Checks how a meter value becomes text, from plain fractions to numbers too long for the display.
 */
#include "simulations/science/solvend/view/circuit_screen.h"

#include <gtest/gtest.h>

namespace simulations::solvend {
namespace {

// The point counts as a character: 1/30 becomes 0.0333333, nine in all. Longer whole numbers keep
// their first nine digits.
TEST(MeterValue, NineCharactersWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},
        {0.15, "0.15"},
        {3.0, "3"},
        {0.0, "0"},
        {1.0 / 30, "0.0333333"},
        {0.1875, "0.1875"},
        {10.0, "10"},
        {123456789.25, "123456789"},
        {1234567890123.0, "123456789"},
        {-0.15, "-0.15"},
        {0.3375, "0.3375"},
        {100.5, "100.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatMeterValue(value), text) << value;
}

} // namespace
} // namespace simulations::solvend
