/*
 * Runs the rewriting passes, the operations on a side's terms and the queries about terms on
 * parsed equations, and compares the resulting text or value. Rewriting works in place and may
 * replace a whole side, so the tests reach terms through the equation again after a change. Sums
 * emptied on the way are parked in the global deferredTerms until ClearDeferredTerms ends the
 * step. SolveSurvey and termsChanged are global as well and are reset before a measurement.
 */
#include "simulations/equations/engine/terms.h"

#include "simulations/equations/engine/equation.h"
#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulations::equations {
namespace {

using test_support::Parse;
using test_support::ParseEquation;
using test_support::RecordedMessages;

// Lets the case tables name a pass as plain data; RunPass maps it to the member function.
enum class Pass { Expand, CollectLikeTerms, Calculate, Prepare };

// Runs one pass as one complete step. The closing ClearDeferredTerms releases the sums the pass
// parked, so a pointer to such a sum must not be kept beyond this call.
void RunPass(CEquExp& equation, Pass pass) {
    switch (pass) {
    case Pass::Expand:
        equation.Expand();
        break;
    case Pass::CollectLikeTerms:
        equation.CollectLikeTerms();
        break;
    case Pass::Calculate:
        equation.Calculate();
        break;
    case Pass::Prepare:
        equation.Prepare();
        break;
    }
    ClearDeferredTerms();
}

// The passes run in the listed order, and one entry is one run, so a pass that has to work twice
// is listed twice.
struct PassCase {
    const char* name;
    const char* text;
    std::vector<Pass> passes;
    const char* expected;
};

// Passes do limited work, and the cases pin where each one stops. The first Expand turns (X+1)^[2
// ] into (X+1)(X+1), the second multiplies it out to X^2+X+X+1, and CollectLikeTerms joins the
// middle terms to 2X. Likewise 1/3 + 2/3 is first collected to [1+2]/3 and becomes 1 only when
// Calculate adds the numerator.
TEST(Passes, RewriteTheTreeInPlace) {
    using enum Pass;
    const std::vector<PassCase> cases = {
        {"a number times a bracket", "2(X+3)=0", {Expand}, "2X+6=0"},
        {"two brackets multiply out pairwise", "(X+1)(X-1)=0", {Expand}, "X^2-X+X-1=0"},
        {"and collect", "(X+1)(X-1)=0", {Expand, CollectLikeTerms}, "X^2-1=0"},
        {"a squared bracket is a product first", "(X+1)^[2 ]=0", {Expand}, "(X+1)(X+1)=0"},
        {"then multiplies out", "(X+1)^[2 ]=0", {Expand, Expand, CollectLikeTerms}, "X^2+2X+1=0"},
        {"a negative power of a number", "X=-2^[3 ]", {Prepare}, "X=-8"},
        {"a power of a product of X", "(2X)^[2 ]=1", {Expand}, "4X^2=1"},
        {"like X terms", "3X+2X=1", {CollectLikeTerms}, "5X=1"},
        {"X terms that cancel leave 0", "3X-3X=1", {CollectLikeTerms}, "0=1"},
        {"fractions over one denominator",
         "X=[[1 ]/[3 ]]+[[2 ]/[3 ]]",
         {CollectLikeTerms},
         "X=[1+2]/3"},
        {"in order, with their signs and an X term among them",
         "X=-[[1 ]/[3 ]]+[[2 ]/[3 ]]-[[X ]/[3 ]]+[[4 ]/[3 ]]-[[5 ]/[3 ]]",
         {CollectLikeTerms},
         "X=[-1+2-X+4-5]/3"},
        {"and their numerator calculated",
         "X=[[1 ]/[3 ]]+[[2 ]/[3 ]]",
         {CollectLikeTerms, Calculate},
         "X=1"},
        {"three numbers in one pass", "X=1+2+3", {Calculate}, "X=6"},
        {"a bracket of numbers is calculated away", "X=2(1+3)", {Calculate}, "X=8"},
        {"a bracket with X stays for the expansion", "X=2(X+3)", {Calculate}, "X=2(X+3)"},
        {"the numbers of a fraction", "X=[[2+4 ]/[3 ]]", {Calculate}, "X=2"},
        {"a nested sum flattens", "X+(2+X)=1", {Expand}, "X+2+X=1"},
        {"a zero number leaves the sum", "X+0=3", {Prepare}, "X=3"},
        {"so does a zero in front", "0+X=3", {Prepare}, "X=3"},
        {"and a zero left by calculating", "X+3-3=1", {Calculate}, "X=1"},
        {"a number goes before a bracket", "(X+1)*2=0", {Prepare}, "2(X+1)=0"},
        {"nothing to do", "2X=4", {Expand, CollectLikeTerms, Calculate, Prepare}, "2X=4"},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto equation = ParseEquation(c.text);
        ASSERT_TRUE(equation);
        // The equation is rewritten in place, so each pass starts from the result of the one
        // before.
        for (Pass pass : c.passes)
            RunPass(*equation, pass);
        EXPECT_EQ(ToText(*equation), c.expected);
    }
}

TEST(Passes, VisitTermsSplicedIntoASumWhereTheyStand) {
    // Each product's expansion is spliced into the right side; the pass
    // visits those terms next, so the fractions of the second product are
    // reduced in the same step: +3X+1, never +[9/3]X+3/3.
    const auto equation = ParseEquation("-8+4=-3(5X-4)+[[1 ]/[3 ]](9X+3)");
    ASSERT_TRUE(equation);
    RunPass(*equation, Pass::Expand);
    // The left side stays -8+4 because Expand does not add numbers. On the right, -3(5X-4) gives
    // -15X+12, and a third of 9X+3 gives 3X+1.
    EXPECT_EQ(ToText(*equation), "-8+4=-15X+12+3X+1");
    // The same whether the product stands alone or among other terms.
    const auto alone = ParseEquation("X=[[1 ]/[3 ]](9X+3)");
    ASSERT_TRUE(alone);
    RunPass(*alone, Pass::Expand);
    EXPECT_EQ(ToText(*alone), "X=3X+1");
}

// In 2X+3=X the X terms stand on different sides, and collecting works within a side, so nothing
// changes. Multiplying out the single bracket of 2(X+1) counts as one change.
TEST(Passes, ReportWhetherTheyChangedTheTree) {
    const std::vector<std::pair<const char*, Pass>> unchanged = {
        {"2X=4", Pass::Expand},
        {"2X+3=X", Pass::CollectLikeTerms},
        {"X=[[1 ]/[3 ]]", Pass::Calculate}};
    for (const auto& [text, pass] : unchanged) {
        const auto equation = ParseEquation(text);
        ASSERT_TRUE(equation);
        // Reset after parsing, so that only the pass is counted.
        termsChanged = 0;
        RunPass(*equation, pass);
        EXPECT_EQ(termsChanged, 0) << text;
    }
    const auto equation = ParseEquation("2(X+1)=4");
    ASSERT_TRUE(equation);
    termsChanged = 0;
    RunPass(*equation, Pass::Expand);
    EXPECT_EQ(termsChanged, 1);
}

// Sides can be a single term or a sum, and callers use the same calls for both: Terms to walk,
// RemoveTerm to take one out, AddTerm to put one in.
TEST(SideProtocol, WalksRemovesAndAddsTerms) {
    const auto equation = ParseEquation("[[1 ]/[2 ]]=X+3");
    ASSERT_TRUE(equation);
    // A single term walks as itself, once.
    EXPECT_EQ(equation->left()->Terms(), std::vector<CExp*>{equation->left()});
    EXPECT_EQ(equation->left()->GetTermCount(), 1);
    EXPECT_EQ(equation->right()->GetTermCount(), 2);

    // Removing the only term of a side leaves 0 and hands over a copy.
    const ExpPtr removed = equation->left()->RemoveTerm(equation->left());
    EXPECT_EQ(ToText(*removed), "1/2");
    EXPECT_EQ(ToText(*equation), "0=X+3");
    // A sum left with one term gives way to it.
    const ExpPtr three = equation->right()->RemoveTerm(equation->right()->Terms()[1]);
    EXPECT_EQ(ToText(*three), "3");
    EXPECT_EQ(ToText(*equation), "0=X");
    EXPECT_TRUE(equation->right()->AsVarExp());
    // The X that was inside the sum now is the side itself, so its parent must have changed from
    // the sum to the equation.
    EXPECT_EQ(equation->right()->GetParent(), equation.get());

    // Adding to 0 gives the term itself, not a sum of 0 and it.
    const ExpPtr added = CExp::AddTerm(CMonoExp::Make(0), Parse("2X"));
    EXPECT_TRUE(added->AsVarExp());
    // A sum added to a sum is merged into one flat sum, with the order of the terms kept and like
    // terms left uncollected.
    EXPECT_EQ(ToText(*CExp::AddTerm(Parse("X+1"), Parse("2+X"))), "X+1+2+X");
    EXPECT_EQ(ToText(*CExp::AddTerm(Parse("X"), Parse("-2"))), "X-2");
}

// MakeSum moves the terms out of a sum operand and keeps the empty shell alive in deferredTerms,
// so a pointer to it remains valid until the step is ended.
TEST(SideProtocol, ASumOperandIsEmptiedAndParkedUntilTheStepEnds) {
    // The list is global, and the size checked below is right only if nothing is left over from
    // before.
    ClearDeferredTerms();
    ExpPtr sum = Parse("1+X");
    // Taken before the move, for comparing identity afterwards.
    const CExp* parked = sum.get();
    const ExpPtr total = CExp::MakeSum(std::move(sum), Parse("2"));
    EXPECT_EQ(ToText(*total), "1+X+2");
    // Only the first operand was a sum; the plain 2 is not parked.
    ASSERT_EQ(deferredTerms.size(), 1u);
    EXPECT_EQ(deferredTerms[0].get(), parked);
    EXPECT_EQ(deferredTerms[0]->GetTermCount(), 0);
    ClearDeferredTerms();
    EXPECT_TRUE(deferredTerms.empty());

    // The minus is applied to each term of the subtracted sum: X - (X-1) becomes X-X+1.
    EXPECT_EQ(ToText(*CExp::MakeDifference(Parse("X"), Parse("X-1"))), "X-X+1");
    ClearDeferredTerms();
}

// A range is the lowest and highest degree. The lower end stays at 0 even for 2X=3X, so a negative
// one reveals an X in a denominator. X over X+1 gives {-1, 1}: the numerator sets the upper end
// and the denominator the lower.
TEST(Terms, DegreeRangesCountADenominatorNegatively) {
    const std::vector<std::pair<const char*, DegreeRange>> cases = {
        {"2X+3=7", {0, 1}},
        {"2=3", {0, 0}},
        {"2X=3X", {0, 1}},
        {"X^[2 ]=4", {0, 2}},
        {"X*X*X=1", {0, 3}},
        {"(X+1)^[3 ]=1", {0, 3}},
        // An X in a denominator lowers the range below 0, so the linearity
        // test refuses it.
        {"X+[[1 ]/[X ]]=2", {-1, 1}},
        {"[[1 ]/[X ]]=[[1 ]/[X ]]", {-1, 0}},
        {"[[X ]/[X+1 ]]=2", {-1, 1}},
    };
    for (const auto& [text, range] : cases) {
        const ExpPtr term = Parse(text);
        ASSERT_TRUE(term);
        EXPECT_EQ(term->GetDegreeRange(), range) << text;
    }
    // Towers of powers saturate instead of wrapping round to 1.
    const ExpPtr tower = Parse("(X+1)^[9 ]^[9 ]^[9 ]^[9 ]^[9 ]^[9 ]^[9 ]^[9 ]^[9 ]^[9 ]=1");
    ASSERT_TRUE(tower);
    // Ten nested powers of 9 make degree 9^10 = 3486784401, more than a signed 32-bit int holds,
    // so the result is capped at kDegreeLimit.
    EXPECT_EQ(tower->GetDegreeRange().highest, kDegreeLimit);
}

// A typed exponent has to be a whole number from 2 to 9, and the power that results from combining
// them is checked separately.
TEST(Terms, PowersOfXAreCheckedAndNeverWrap) {
    RecordedMessages messages;
    CEquationParser parser;
    for (const char* text : {"X^[0 ]=1", "X^[1 ]=1", "X^[1.5 ]=1", "X^[12 ]=1", "X^[X]=1"})
        EXPECT_THROW(parser.ParseTerm(text), UserAbort) << text;
    // 2^8 = 256 would wrap to X^0 in a byte.
    EXPECT_THROW(parser.ParseTerm("X^[2 ]^[2 ]^[2 ]^[2 ]^[2 ]^[2 ]^[2 ]^[2 ]=1"), UserAbort);
    EXPECT_EQ(messages.texts().back(),
              "[データオーバーフロー]"
              "\n計算の結果，値が許容範囲を超えました。この方程式は計算できません。");
    // The exponents are 3*5 = 15 and 9*2 = 18, and the product adds them to 33. Combined powers
    // may thus exceed the 9 that limits a typed exponent.
    EXPECT_EQ(ToText(*Parse("X^[3 ]^[5 ]*X^[9 ]^[2 ]=1")), "X^33=1");
}

// Equality is not algebraic: X+1 differs from 1+X, and a bracket differs from its content. Numbers
// are the exception to comparing as written, since 2.50 equals 2.5.
TEST(Terms, EqualityComparesStructureAndPowers) {
    const std::vector<std::tuple<const char*, const char*, bool>> cases = {
        {"2X", "2X", true},
        {"2X", "2X^[2 ]", false},
        {"2X", "3X", false},
        {"[[1 ]/[2 ]]", "2*3", false},
        {"[[1 ]/[2 ]]", "[[1 ]/[2 ]]", true},
        {"X+1", "X+1", true},
        {"X+1", "1+X", false},
        {"(X+1)", "X+1", false},
        {"2.50", "2.5", true},
        {"(X+1)^[2 ]", "(X+1)^[3 ]", false},
    };
    for (const auto& [a, b, equal] : cases) {
        const ExpPtr left = Parse(a);
        const ExpPtr right = Parse(b);
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->IsEqual(*right), equal) << a << " / " << b;
    }
}

// The product is not reduced: 1/3 times 9X stays [9/3]X. Signs are combined into one in front, and
// an X from a numerator moves out behind the fraction, as in [1/6]X.
TEST(Terms, MultiplyTermsKeepsDenominatorsAndSigns) {
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"2X", "3", "6X"},
        {"[[1 ]/[3 ]]", "9X", "[9/3]X"},
        {"-[[1 ]/[2 ]]", "3", "-3/2"},
        {"[[1 ]/[2 ]]", "[[X ]/[3 ]]", "[1/6]X"},
        {"-[[1 ]/[2 ]]", "-[[1 ]/[3 ]]", "1/6"},
        {"(X+1)", "(X-1)", "(X+1)(X-1)"},
    };
    for (const auto& [a, b, product] : cases) {
        const ExpPtr left = Parse(a);
        const ExpPtr right = Parse(b);
        ASSERT_TRUE(left && right);
        EXPECT_EQ(ToText(*MultiplyTerms(*left, *right)), product) << a << " * " << b;
    }
    // Releases whatever the products have parked, so that it does not carry over into the next
    // test.
    ClearDeferredTerms();
}

// Each equation contains one kind of work, and the test asks only that the matching counter is not
// 0; the other counters are not looked at.
TEST(Terms, SurveyRecordsTheWorkOfEachTerm) {
    struct Case {
        const char* text;
        // A pointer to a member, so that the table can say which counter of the global record to
        // read.
        int SolveSurveyRecord::*field;
    };
    const std::vector<Case> cases = {
        {"X=(2+3)", &SolveSurveyRecord::bracketExists},
        {"X=2^[2 ]", &SolveSurveyRecord::needExpand},
        {"X=[[1 ]/[2 ]]*[[1 ]/[3 ]]", &SolveSurveyRecord::needExpand},
        {"X+X=1", &SolveSurveyRecord::likeVarTerms},
        {"[[1 ]/[3 ]]X+[[2 ]/[3 ]]X=1", &SolveSurveyRecord::likeVarTerms},
        {"X=1+2", &SolveSurveyRecord::likeConstTerms},
        {"X=[[1 ]/[X ]]", &SolveSurveyRecord::variableDenominator},
        {"X=[[2 ]/[4 ]]", &SolveSurveyRecord::reducibleFraction},
        {"X=1.25", &SolveSurveyRecord::maxDecimals},
    };
    for (const Case& c : cases) {
        const auto equation = ParseEquation(c.text);
        ASSERT_TRUE(equation);
        // Survey adds to the global record, so counts from the previous case would make this check
        // pass wrongly.
        SolveSurvey.Clear();
        equation->Survey();
        EXPECT_NE(SolveSurvey.*c.field, 0) << c.text;
    }
    ClearDeferredTerms();
}

// A product of two plain numbers can arise from a step although the parser never leaves one. The
// survey files 2*3 under like terms, not under expansion, and the passes agree: CollectLikeTerms
// makes it 6 and leaves X*3, which Expand then turns into 3X.
TEST(Passes, AProductOfNumbersThatAStepLeavesIsCollected) {
    // Typed as 2*3 it is 6 already; multiplying both sides by 3 leaves it.
    const auto equation = ParseEquation("X=2");
    ASSERT_TRUE(equation);
    equation->MultiplyBothSidesBy(*Decimal::FromText("3"));
    ASSERT_EQ(ToText(*equation), "X*3=2*3");
    SolveSurvey.Clear();
    // Only the right side is surveyed, so that X*3 on the left does not add to the counters.
    equation->right()->Survey();
    EXPECT_EQ(SolveSurvey.likeVarTerms, 1);
    EXPECT_EQ(SolveSurvey.needExpand, 0);
    RunPass(*equation, Pass::CollectLikeTerms);
    EXPECT_EQ(ToText(*equation), "X*3=6");
    RunPass(*equation, Pass::Expand);
    EXPECT_EQ(ToText(*equation), "3X=6");
}

} // namespace
} // namespace simulations::equations
