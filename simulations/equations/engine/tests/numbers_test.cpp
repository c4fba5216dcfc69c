/*
 * Checks the engine's number and fraction terms by building them from text or by hand, running one
 * operation and comparing the rendered text, sign or value. A refused operation shows up twice: as
 * a UserAbort exception and as a message, so a RecordedMessages object must exist before the
 * refusing call. SolveSurvey and termsChanged are globals that the engine adds to, which is why
 * the tests reset them just before the call they measure. After a reduction the right side is
 * fetched from its equation again, because the fraction may have been replaced by another term.
 */
#include "simulations/equations/engine/numbers.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/terms.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulations::equations {
namespace {

using test_support::Parse;
using test_support::ParseEquation;
using test_support::RecordedMessages;

// Dereferences the result of FromText unchecked, so value must be a readable decimal within range.
ExpPtr Number(const char* value) {
    return CMonoExp::Make(*Decimal::FromText(value));
}

// "2.50" keeps its trailing zero, also through Copy, while comparison and survey go by the value:
// it equals 2.5 and counts as one decimal place, not two.
TEST(Numbers, KeepTheirTypedDigitsUntilRecomputed) {
    const ExpPtr typed = Parse("2.50");
    ASSERT_TRUE(typed);
    const auto& number = static_cast<const CMonoExp&>(*typed);
    EXPECT_EQ(number.digits(), "2.50");
    EXPECT_EQ(static_cast<const CMonoExp&>(*number.Copy()).digits(), "2.50");
    EXPECT_TRUE(number.IsEqual(*Number("2.5")));
    SolveSurvey.Clear();
    number.Survey();
    EXPECT_EQ(SolveSurvey.maxDecimals, 1);

    // SetValue derives the digits afresh from the value. For -10.0000 the zeros after the point
    // go, the zero of the 10 stays, and the sign is held apart from the digits, so they read "10".
    CMonoExp recomputed(kZero);
    recomputed.SetValue(*Decimal::FromText("-10.0000"));
    EXPECT_EQ(recomputed.digits(), "10");
    EXPECT_TRUE(recomputed.IsNegative());
}

// A minus sign can reach a zero through Negate, through SetNegative or through the typed text, and
// each path has to leave it unsigned.
TEST(Numbers, ZeroIsNeverNegative) {
    CMonoExp zero("0");
    EXPECT_FALSE(zero.Negate());
    zero.SetNegative(true);
    EXPECT_FALSE(zero.IsNegative());
    EXPECT_FALSE(CMonoExp("-0").IsNegative());
}

// The constructor accepts "1e5" without complaint; the failure appears only when the value is
// asked for. IsZero is false here as well, so a caller must not take "not zero" to mean that a
// value exists.
TEST(Numbers, UnreadableDigitsReadAsNoValue) {
    const CMonoExp number("1e5");
    Decimal value;
    EXPECT_FALSE(number.GetValue(value));
    EXPECT_FALSE(number.IsZero());
    RecordedMessages messages;
    EXPECT_THROW(number.AddLike(*Number("1")), UserAbort);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
}

TEST(Numbers, SumsAndProductsOutOfRangeAreRefused) {
    RecordedMessages messages;
    EXPECT_THROW(Number("9999999999")->AddLike(*Number("1")), UserAbort);
    EXPECT_THROW(CExp::MultiplyBy(Number("0.01"), Number("0.001")), UserAbort);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{test_support::kOverflowText, test_support::kOverflowText}));
    EXPECT_EQ(ToText(*Number("9999999998")->AddLike(*Number("1"))), "9999999999");
}

// No pass is run here: the parser itself drops a factor 1, turns a factor -1 into a sign,
// multiplies 2*3 to 6 and lets 0X collapse to 0.
TEST(Numbers, MultiplyingByOneAndMinusOneLeavesTheOtherFactor) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1(X+1)=0", "(X+1)=0"}, {"-1(X+1)=0", "-(X+1)=0"}, {"2(X+1)=0", "2(X+1)=0"},
        {"2*3=X", "6=X"},        {"3X=0", "3X=0"},          {"0X=1", "0=1"},
    };
    for (const auto& [text, expected] : cases) {
        const ExpPtr term = Parse(text);
        ASSERT_TRUE(term);
        EXPECT_EQ(ToText(*term), expected) << text;
    }
}

struct ReduceCase {
    const char* name;
    const char* fraction; // the right side of X=...
    const char* expected;
    int changed; // termsChanged afterwards
};

// Decimals are made whole before the divisor is sought: 0.5/1.25 is 50/125, and dividing by 25
// gives 2/5. In a sum above, each number is divided but nothing is added, so [2+4]/6 becomes
// [1+2]/3. Dividing -2(X+1) by 2 leaves the factor -1, which is carried into the bracket as -X-1.
TEST(Fractions, ReduceWithTheCommonDivisor) {
    const std::vector<ReduceCase> cases = {
        {"6 over 3 is 2 at once", "6/3", "2", 1},
        {"4 over 6", "4/6", "2/3", 1},
        {"decimals are scaled first", "0.5/1.25", "2/5", 1},
        {"a decimal denominator alone", "5/2.5", "2", 1},
        {"the sign goes to the fraction", "2/-4", "-1/2", 1},
        {"a factor of a product above", "[[2(X+1) ]/[4 ]]", "[X+1]/2", 1},
        {"a factor that becomes -1", "[[-2(X+1) ]/[4 ]]", "[-X-1]/2", 1},
        {"a sum of numbers above", "[[2+4 ]/[6 ]]", "[1+2]/3", 1},
        {"an X above stops it", "[[X+2 ]/[4 ]]", "[X+2]/4", 0},
        {"anything over 1 is its numerator, unmarked", "3/1", "3", 0},
        {"nothing over anything", "0/5", "0", 1},
        {"already reduced", "3/4", "3/4", 0},
        {"X below stops it", "1/X", "1/X", 0},
    };
    for (const ReduceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto equation = ParseEquation(std::string("X=") + c.fraction);
        ASSERT_TRUE(equation);
        // Reset after parsing, so that the count covers Reduce alone.
        termsChanged = 0;
        equation->right()->Reduce();
        EXPECT_EQ(ToText(*equation->right()), c.expected);
        EXPECT_EQ(termsChanged, c.changed);
        // A term that takes the fraction's place, such as the 2 from 6/3, must be linked to the
        // equation as its parent.
        EXPECT_EQ(equation->right()->GetParent(), equation.get());
    }
}

// The zero is caught at two points, when the fraction is made and when it is reduced, and both
// report the same message.
TEST(Fractions, ReduceRefusesAZeroDenominator) {
    RecordedMessages messages;
    EXPECT_THROW(CFractExp::Make(Number("1"), Number("0")), UserAbort);
    // A denominator that becomes 0 (here by hand) is refused when reduced.
    const auto equation = ParseEquation("X=1/2");
    ASSERT_TRUE(equation);
    // The unchecked casts rely on X=1/2 parsing to a fraction with a plain number below. Setting
    // the value on that number directly goes round the check in Make.
    auto* denominator =
        static_cast<CMonoExp*>(static_cast<CFractExp*>(equation->right())->denominator());
    denominator->SetValue(kZero);
    EXPECT_THROW(equation->right()->Reduce(), UserAbort);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{test_support::kZeroDenominatorText,
                                                          test_support::kZeroDenominatorText}));
}

TEST(Fractions, ValuesBeyondTheIntRangeAreLeftAsTheyAre) {
    // Truncating them to int would be undefined; they are not reducible and
    // the reduction leaves them.
    const std::vector<std::pair<const char*, const char*>> cases = {{"4294967296", "2"},
                                                                    {"2", "4294967296"},
                                                                    {"-2147483649", "3"},
                                                                    {"9999999998", "9999999996"}};
    // 4294967296 is 2^32, and -2147483649 is one below the smallest 32-bit int. The two numbers of
    // the last pair are both even, yet their common divisor 2 is not used.
    for (const auto& [numerator, denominator] : cases) {
        SCOPED_TRACE(std::string(numerator) + "/" + denominator);
        // Built by hand because the parser refuses numbers of five or more digits.
        auto equation = std::make_unique<CEquExp>(
            std::make_unique<CVarExp>(), CFractExp::Make(Number(numerator), Number(denominator)));
        EXPECT_FALSE(equation->right()->IsReducible());
        const std::string before = ToText(*equation);
        equation->right()->Reduce();
        EXPECT_EQ(ToText(*equation), before);
    }
}

// Only the parts before the decimal point count: 6/2.5 compares 6 with 2 and is reducible, while
// 2.5/7.5 compares 2 with 7 and is not. A numerator of 0 shares the whole denominator as divisor.
TEST(Fractions, ReducibleWhenTheWholePartsShareADivisor) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"4/6", true},   {"3/4", false},           {"0/5", true},       {"2.5/7.5", false},
        {"6/2.5", true}, {"[[X+2 ]/[4 ]]", false}, {"2147/2147", true},
    };
    for (const auto& [fraction, reducible] : cases) {
        const auto equation = ParseEquation(std::string("X=") + fraction);
        ASSERT_TRUE(equation);
        EXPECT_EQ(equation->right()->IsReducible(), reducible) << fraction;
    }
}

// The multiple is built up in the caller's int, and its sign is a flag. A denominator that is not
// a whole number turns it negative and freezes it: after 1/4 and 1/X it is -4, and the following
// 1/3 no longer changes it. Callers must test the sign before using the value.
TEST(Fractions, CollectTheLeastCommonMultipleOfTheirDenominators) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"X=[[1 ]/[2 ]]+[[1 ]/[3 ]]", 6},
        {"X/2+X/3=5", 6},
        {"[[1 ]/[X ]]=2", -1},
        {"X=[[1 ]/[2.5 ]]", -1},
        {"X=[[1 ]/[4 ]]+[[1 ]/[X ]]+[[1 ]/[3 ]]", -4},
        // 504000 times 6000 leaves 32 bits on the way; the multiple fits.
        {"X/9000+X/8000+X/7000+X/6000=1", 504000},
    };
    for (const auto& [text, lcm] : cases) {
        const auto equation = ParseEquation(text);
        ASSERT_TRUE(equation);
        // 1 is the neutral start of a least common multiple.
        int m = 1;
        equation->CollectDenominatorLcm(&m);
        EXPECT_EQ(m, lcm) << text;
    }
    RecordedMessages messages;
    // The three denominators are primes. The first two give 99400891, which fits an int; the third
    // would take the multiple to about 9.9 * 10^11.
    const auto beyond = ParseEquation("X/9973+X/9967+X/9949=1");
    ASSERT_TRUE(beyond);
    int m = 1;
    EXPECT_THROW(beyond->CollectDenominatorLcm(&m), UserAbort);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
}

// Make moves the signs of both parts to the fraction, so -3/4 has a positive numerator and -3/-4
// is positive. Arranged then turns a fraction with X above into an X term with a fractional
// coefficient, keeping the sign in front.
TEST(Fractions, TakeTheSignOfTheQuotient) {
    const auto fraction = CFractExp::Make(Number("-3"), Number("4"));
    EXPECT_TRUE(fraction->IsNegative());
    const auto* f = static_cast<const CFractExp*>(fraction.get());
    EXPECT_FALSE(f->numerator()->IsNegative());
    EXPECT_FALSE(CFractExp::Make(Number("-3"), Number("-4"))->IsNegative());
    // Three X over four is three quarters X.
    EXPECT_EQ(ToText(*CExp::Arranged(CFractExp::Make(Parse("3X"), Number("4")))), "[3/4]X");
    EXPECT_EQ(ToText(*CExp::Arranged(CFractExp::Make(Parse("-3X"), Number("4")))), "-[3/4]X");
}

} // namespace
} // namespace simulations::equations
