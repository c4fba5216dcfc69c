// How far an expansion may go: powers and products of long sums that would
// build millions of terms are refused as overflows, in the automatic solver
// and in the manual expansion alike, while the largest expansions an entry
// can ask for still solve.

#include "simulations/equations/engine/equation_entry.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulations::equations {
namespace {

using test_support::RecordedMessages;

// "t+t+...+t", n terms.
std::string SumOf(int n, const std::string& t) {
    std::string text = t;
    for (int i = 1; i < n; ++i)
        text += "+" + t;
    return text;
}

std::unique_ptr<CEquExp> Entered(const std::string& text) {
    CEquationParser parser;
    EntryResult entry = CheckEntry(parser, text, KEYPAD_EQUATION);
    EXPECT_EQ(entry.status, EquationStatus::Ok) << text;
    if (entry.status != EquationStatus::Ok)
        return nullptr;
    auto equation = std::unique_ptr<CEquExp>(static_cast<CEquExp*>(entry.term.release()));
    EXPECT_EQ(PrepareEquation(*equation), EquationStatus::Ok) << text;
    return equation;
}

struct Runaway {
    const char* name;
    std::string text;
    bool byHand; // expanded by hand too
};

std::vector<Runaway> Runaways() {
    return {
        {"the fuzzer's finding: a sum of seven terms to the eighth power in a denominator",
         "22[[8 ]/[2 ]][4+-4++3+4[1 ]X/[2-13+3*1-0-4-8+-5]^[8][5 ]]83-83-1-8+3*1-83-6+4="
         "-[[2 ]/[ 5 ]]83-113-0-4-8+-83-1-8",
         true},
        {"seven terms to the eighth power as the coefficient of X", "(1+2+3+4+5+6+7)^[8 ]X=1 ",
         false},
        {"a power of a power", "X=((1+2)^[9 ])^[9 ] ", false},
        {"powers of powers, copies only", "X=(((((2+3)^[9 ])^[9 ])^[9 ])^[9 ])^[9 ] ", true},
        {"three long sums",
         "X=(" + SumOf(100, "1") + ")(" + SumOf(100, "2") + ")(" + SumOf(100, "3") + ") ", false},
        {"a power in a fraction's denominator", "[[X ]/[(2+3+4+5+6+7)^[8 ] ]]=1 ", false},
    };
}

TEST(Expansion, RunawaysAreRefusedAsOverflowsByTheSolverAndByHand) {
    for (const Runaway& c : Runaways()) {
        SCOPED_TRACE(c.name);
        RecordedMessages messages;
        const auto equation = Entered(c.text);
        ASSERT_TRUE(equation);
        EXPECT_EQ(SolveAutomatically(*equation, nullptr), EquationStatus::Overflow);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
        EXPECT_TRUE(deferredTerms.empty());
        if (!c.byHand)
            continue;

        // A power gives way to its product at the first expansion, which a
        // second one multiplies out.
        messages.clear();
        const auto byHand = Entered(c.text);
        ASSERT_TRUE(byHand);
        EquationStatus status = EquationStatus::Ok;
        for (int press = 0; press < 3 && status == EquationStatus::Ok; ++press)
            status = RunGuarded([&] { byHand->Expand(); });
        EXPECT_EQ(status, EquationStatus::Overflow);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
    }
}

TEST(Expansion, ALongRunOfLikeFractionsCollectsIntoOne) {
    // The power multiplies out to 65,536 fractions over 7^8, which collect
    // into one fraction without copying its growing numerator each time.
    const auto equation =
        test_support::ParseEquation("X=([[1 ]/[7 ]]+[[2 ]/[7 ]]+[[3 ]/[7 ]]+[[4 ]/[7 ]])^[8 ]");
    ASSERT_TRUE(equation);
    equation->Expand();
    equation->Expand();
    ASSERT_EQ(equation->right()->GetTermCount(), 65536);
    equation->CollectLikeTerms();
    ClearDeferredTerms();
    const auto* fraction = exp_cast<CFractExp>(equation->right());
    ASSERT_TRUE(fraction);
    EXPECT_EQ(fraction->numerator()->GetTermCount(), 65536);
    EXPECT_EQ(ToText(*fraction->denominator()), "5764801");
    equation->Calculate();
    ClearDeferredTerms();
    EXPECT_EQ(ToText(*equation), "X=100000000/5764801");
}

TEST(Expansion, TheLargestExpansionsOfAnEntryStillSolve) {
    const struct {
        const char* name;
        std::string text;
        const char* solution;
    } cases[] = {
        {"the product of two sums that fill the entry",
         "X=(" + SumOf(254, "1") + ")(" + SumOf(255, "1") + ") ", "X=64770"},
        {"the same with X terms", "(" + SumOf(254, "1") + ")(" + SumOf(255, "X") + ")=1 ",
         "X=1/64770"},
        {"three terms to the ninth power as the coefficient of X", "(1+1+1)^[9 ]X=2 ", "X=2/19683"},
        {"four terms to the eighth power", "X=(1-1+1+1)^[8 ] ", "X=256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.size(), 1023u);
        RecordedMessages messages;
        const auto equation = Entered(c.text);
        ASSERT_TRUE(equation);
        EXPECT_EQ(SolveAutomatically(*equation, nullptr), EquationStatus::Ok);
        EXPECT_EQ(ToText(*equation), c.solution);
        EXPECT_TRUE(messages.texts().empty());
    }
}

} // namespace
} // namespace simulations::equations
