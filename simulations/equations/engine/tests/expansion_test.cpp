// How far an expansion may go. A product that would multiply out into more
// terms than a step can show adds up its like terms as it goes, so that
// products of many sums and powers of long sums solve as long as their
// numbers stay in the range; those whose numbers leave it are refused as
// overflows, in the automatic solver and in the manual expansion alike.

#include "simulations/equations/engine/equation_entry.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/terms.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

std::string Repeated(const std::string& text, int n) {
    std::string repeated;
    for (int i = 0; i < n; ++i)
        repeated += text;
    return repeated;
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
        {"thirty-four pairs: 2 to the 34th is beyond 10^10", Repeated("(1+1)", 34) + "X=1 ", true},
        {"the entry full of pairs", Repeated("(1+1)", 203) + "X=1 ", false},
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

// The largest expansions an entry can ask for whose numbers stay in the
// range, the products of many sums and powers of long sums among them that
// were refused or took half a minute: each solves, and no step holds more
// than a couple of hundred terms (the expansion of the first used to hold
// 131,072; the largest step here is the power of ten terms written out as
// nine factors).
TEST(Expansion, EntriesWithinTheRangeSolve) {
    const struct {
        const char* name;
        std::string text;
        const char* solution;
    } cases[] = {
        {"a four-term sum times fifteen pairs", "(X+1+2+3)" + Repeated("(1+1)", 15) + "=0 ",
         "X=-6"},
        {"an eight-term sum times fourteen pairs",
         "(X+1+2+3+4+5+6+7)" + Repeated("(1+1)", 14) + "=0 ", "X=-28"},
        {"a four-term sum to the ninth power", "(1+1+1+1)^[9 ]X=1 ", "X=1/262144"},
        // Beyond the int range a fraction is left unreduced.
        {"twelve three-term sums", Repeated("(1+2+3)", 12) + "X=6 ", "X=6/2176782336"},
        {"seventeen pairs", Repeated("(1+1)", 17) + "X=1 ", "X=1/131072"},
        {"three sums of fifty", Repeated("(" + SumOf(50, "1") + ")", 3) + "X=1 ", "X=1/125000"},
        {"three long sums",
         "X=(" + SumOf(100, "1") + ")(" + SumOf(100, "2") + ")(" + SumOf(100, "3") + ") ",
         "X=6000000"},
        {"thirty-three pairs, the last power of two in the range", Repeated("(1+1)", 33) + "X=1 ",
         "X=1/8589934592"},
        {"the entry full of factors of one", Repeated("(2-1)", 203) + "X=1 ", "X=1"},
        {"a ten-term sum to the ninth power", "X=(" + SumOf(10, "1") + ")^[9 ] ", "X=1000000000"},
        {"halves", "X=" + Repeated("([[1 ]/[2 ]]+[[1 ]/[2 ]])", 40) + " ", "X=1"},
        {"fractions over sums of numbers",
         "X=" + Repeated("([[1 ]/[2-1 ]]+[[1 ]/[2-1 ]])", 30) + " ", "X=1073741824"},
        {"the product of two sums that fill the entry",
         "X=(" + SumOf(254, "1") + ")(" + SumOf(255, "1") + ") ", "X=64770"},
        {"the same with X terms", "(" + SumOf(254, "1") + ")(" + SumOf(255, "X") + ")=1 ",
         "X=1/64770"},
        {"three terms to the ninth power as the coefficient of X", "(1+1+1)^[9 ]X=2 ", "X=2/19683"},
        {"four terms to the eighth power", "X=(1-1+1+1)^[8 ] ", "X=256"},
        {"powers of powers of powers, thirty times",
         "X=" + Repeated("((((1-1+1)^[9 ])^[9 ])^[9 ])^[9 ]", 30) + " ", "X=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.size(), 1023u);
        RecordedMessages messages;
        const auto equation = Entered(c.text);
        ASSERT_TRUE(equation);
        int largestStep = 0;
        EXPECT_EQ(SolveAutomatically(*equation,
                                     [&](int, int, const CEquExp& e) {
                                         int terms = 0;
                                         test_support::ParentsAreConsistent(e, &terms);
                                         largestStep = std::max(largestStep, terms);
                                     }),
                  EquationStatus::Ok);
        EXPECT_EQ(ToText(*equation), c.solution);
        EXPECT_TRUE(messages.texts().empty());
        EXPECT_LE(largestStep, 200);
    }
}

// Only a product that would multiply out into more terms than a step can
// show adds up like terms; a smaller one keeps each product of two terms,
// as the pupil would write them out.
TEST(Expansion, AProductWithinAStepKeepsEveryTerm) {
    const auto expanded = [](int ones) {
        const auto equation = Entered("X=(1+1+1+1)(" + SumOf(ones, "1") + ") ");
        RunGuarded([&] { equation->Expand(); });
        return equation->right()->GetTermCount();
    };
    EXPECT_EQ(expanded(256), 1024);
    EXPECT_EQ(expanded(257), 1);

    // A power shows its copies, unless they would hold more terms than a
    // step can show: a power of a power of a power is multiplied out at once.
    const auto pressed = [](const std::string& text) {
        const auto equation = Entered(text);
        RunGuarded([&] { equation->Expand(); });
        return ToText(*equation);
    };
    EXPECT_EQ(pressed("X=((1-1+1)^[3 ])^[3 ] "),
              "X=(1-1+1)(1-1+1)(1-1+1)*[(1-1+1)(1-1+1)(1-1+1)]*[(1-1+1)(1-1+1)(1-1+1)]");
    EXPECT_EQ(pressed("X=(((1-1+1)^[9 ])^[9 ])^[9 ] "), "X=1");
}

// What a product beyond a step adds up: the terms of numbers, X terms with
// numbers or fractions of numbers for coefficients and fractions of numbers,
// sums of numbers above and below a bar first; fractions over unlike
// denominators and fractions of terms with X stay apart, as the collection
// of like terms leaves them.
TEST(Expansion, ALargeProductAddsUpItsTermsOfNumbers) {
    const std::string ones = "(" + SumOf(400, "1") + ")";
    const struct {
        const char* name;
        std::string text;
        const char* expanded;
    } cases[] = {
        {"fractions reduced into the kind of others, and a fraction of a sum with X",
         "X=([[1 ]/[4 ]]+[[1 ]/[4 ]]+[[1 ]/[2 ]]+[[X+1 ]/[3 ]])" + ones, "X=400+[400(X+1)]/3"},
        {"unlike denominators", "X=([[1 ]/[2 ]]+[[1 ]/[3 ]]+[[1 ]/[3 ]])" + ones, "X=200+800/3"},
        {"sums of numbers above and below a bar",
         "X=([[1 ]/[2-1 ]]+[[1 ]/[4-1 ]]+[[1 ]/[7 ]])" + ones, "X=400+400/3+400/7"},
        {"X terms with fractions for coefficients",
         "([[1 ]/[3 ]]X+[[1 ]/[3 ]]X+[[1 ]/[3 ]]X+2X)" + ones + "=1 ", "1200X=1"},
        {"terms that cancel", "X=(X-X+2)" + ones, "X=800"},
        {"decimals", "X=(0.25+0.75-0.5)" + ones, "X=200"},
        {"halves of X and a half", ones + "([[1 ]/[2 ]]X-[[1 ]/[2 ]]+[[1 ]/[2 ]]X)=1 ",
         "400X-200=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedMessages messages;
        const auto equation = Entered(c.text);
        ASSERT_TRUE(equation);
        EXPECT_EQ(RunGuarded([&] { equation->Expand(); }), EquationStatus::Ok);
        EXPECT_EQ(ToText(*equation), c.expanded);
        EXPECT_TRUE(test_support::ParentsAreConsistent(*equation));
        EXPECT_TRUE(messages.texts().empty());
    }
}

TEST(Expansion, ALongRunOfLikeFractionsCollectsIntoOne) {
    // The 65,536 fractions over 7^8 that (1/7+2/7+3/7+4/7)^8 multiplies
    // out into term by term collect into one fraction without copying its
    // growing numerator each time.
    auto run = std::make_unique<CIntExp>();
    for (int n = 0; n < 65536; ++n) {
        int numerator = 1;
        for (int digits = n, k = 0; k < 8; ++k, digits /= 4)
            numerator *= digits % 4 + 1;
        run->AppendTerm(CFractExp::Make(CMonoExp::Make(numerator), CMonoExp::Make(5764801)));
    }
    const auto equation = std::make_unique<CEquExp>(std::make_unique<CVarExp>(), std::move(run));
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

} // namespace
} // namespace simulations::equations
