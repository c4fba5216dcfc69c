/*
 * Checks exact decimal arithmetic: reading and writing text, operations whose result may not fit,
 * conversion to integers, and the greatest common divisor and least common multiple. Operands are
 * built from text by one helper, and optional results are turned back into text by another, so a
 * missing value compares as an ordinary word. The limits pinned here are four decimals and
 * magnitudes below 10^10.
 */
#include "simulations/equations/engine/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace simulations::equations {
namespace {

// Unreadable text fails the test but execution goes on with zero, because a fatal assertion cannot
// be used in a function that returns a value.
Decimal D(const char* text) {
    const auto value = Decimal::FromText(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(kZero);
}

// The sign is added here because Text() gives the magnitude alone. Every empty result reads
// "overflow", whatever the reason it is empty.
std::string TextOf(const std::optional<Decimal>& value) {
    if (!value)
        return "overflow";
    return (value->IsNegative() ? "-" : "") + value->Text();
}

TEST(Decimal, ReadsTextsExactlyAndWritesThemWithoutTrailingZeros) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"2.50", "2.5"},
        {"10.0000", "10"},
        {"0.0625", "0.0625"},
        {"-3", "-3"},
        {"9999999999", "9999999999"},
        {"0", "0"},
        {"007", "7"},
        {"0.1234", "0.1234"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(TextOf(Decimal::FromText(text)), written) << text;
    // The last entries probe the limits: "0.12345" has a fifth decimal, "10000000000" an eleventh
    // digit, and "1 " a trailing space.
    for (const char* bad :
         {"", "-", ".5", "1.", "1.2.3", "1e5", "0.12345", "10000000000", "--1", "1 "})
        EXPECT_FALSE(Decimal::FromText(bad)) << bad;
}

TEST(Decimal, ComputedValuesOutsideTheRangeAreOverflows) {
    struct Case {
        const char* name;
        std::optional<Decimal> value;
        const char* expected;
    };
    // 0.2469 times 0.5 is 0.12345, one decimal too many, while 0.2468 times 0.5 is 0.1234 and
    // fits. Likewise 0.5 to the fifth is 0.03125. Nothing is rounded: 1/3 gives no value, just as
    // division by zero does.
    const std::vector<Case> cases = {
        {"a fifth decimal", Multiply(D("0.2469"), D("0.5")), "overflow"},
        {"four decimals", Multiply(D("0.2468"), D("0.5")), "0.1234"},
        {"just below 10^10", Add(D("9999999998"), D("1")), "9999999999"},
        {"10^10", Add(D("9999999999"), D("1")), "overflow"},
        {"-10^10", Add(D("-9999999999"), D("-1")), "overflow"},
        {"a product far beyond 64 bits", Multiply(D("9999999999"), D("9999999999")), "overflow"},
        {"0.5 to the fourth", Power(D("0.5"), 4), "0.0625"},
        {"0.5 to the fifth", Power(D("0.5"), 5), "overflow"},
        {"-3 cubed", Power(D("-3"), 3), "-27"},
        {"9999 cubed", Power(D("9999"), 3), "overflow"},
        {"ten to the ninth", TenToThe(9), "1000000000"},
        {"ten to the tenth", TenToThe(10), "overflow"},
        {"ten to a negative power", TenToThe(-2), "1"},
        {"exact quotient", DivideExactly(D("-12"), 4), "-3"},
        {"quotient with four decimals", DivideExactly(D("7"), 16), "0.4375"},
        {"quotient with more decimals", DivideExactly(D("1"), 3), "overflow"},
        {"division by zero", DivideExactly(D("7"), 0), "overflow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(c.value), c.expected) << c.name;
}

TEST(Decimal, TypedDecimalsTimesPowersOfTenAreWholeNumbers) {
    // Every two-decimal value the pupil can type, times 100: in binary
    // doubles about one in eleven of them would gain a far decimal.
    const Decimal hundred = D("100");
    for (int hundredths = 1; hundredths <= 999999; ++hundredths) {
        // A unit is a ten-thousandth, so 1 hundredth is 100 units and the loop runs from 0.01 to
        // 9999.99.
        const auto value = Decimal::FromUnits(static_cast<__int128>(hundredths) * 100);
        const auto product = Multiply(*value, hundred);
        ASSERT_TRUE(product && !product->HasFraction()) << hundredths;
        ASSERT_EQ(product->Truncated(), hundredths);
    }
    EXPECT_EQ(TextOf(Multiply(D("0.28"), hundred)), "28");
}

TEST(Decimal, DecimalsCountsAndIntParts) {
    EXPECT_EQ(D("2.50").DecimalsCount(), 1);
    EXPECT_EQ(D("0.0625").DecimalsCount(), 4);
    EXPECT_EQ(D("12").DecimalsCount(), 0);
    EXPECT_FALSE(D("12").HasFraction());
    EXPECT_TRUE(D("0.01").HasFraction());
    EXPECT_EQ(D("-2147483648").ToInt(), INT_MIN);
    EXPECT_EQ(D("2147483647").ToInt(), INT_MAX);
    EXPECT_FALSE(D("2147483648").ToInt());
    EXPECT_FALSE(D("2.5").ToInt());
    // Truncation goes toward zero; rounding down would give -3.
    EXPECT_EQ(D("-2.5").Truncated(), -2);
}

TEST(Decimal, GcdAndLcmNeverOverflow) {
    EXPECT_EQ(Gcd(12, 18), 6);
    EXPECT_EQ(Gcd(-12, 18), 6);
    EXPECT_EQ(Gcd(7, 0), 7);
    EXPECT_EQ(Gcd(0, -7), 7);
    EXPECT_EQ(Gcd(INT_MIN, 0), 2147483648LL);
    EXPECT_EQ(Gcd(INT64_MIN, 0), INT64_MAX); // saturates instead of wrapping
    EXPECT_EQ(Lcm(4, 6), 12);
    EXPECT_EQ(Lcm(-4, 6), 12);
    // 504000 times 6000 leaves 32 bits; the common multiple does not.
    EXPECT_EQ(Lcm(504000, 6000), 504000);
    EXPECT_EQ(Lcm(1, INT_MAX), INT_MAX);
    // The multiple would be 2147483648, one more than INT_MAX.
    EXPECT_EQ(Lcm(INT_MIN, 1), std::nullopt);
    // The second argument, 99161683, still fits an int; with no common factor the multiple is the
    // full product, which does not.
    EXPECT_EQ(Lcm(9973, 9967 * 9949), std::nullopt);
    EXPECT_EQ(Lcm(0, 5), 0);
}

} // namespace
} // namespace simulations::equations
