/*
 * Checks an equation one operation at a time: the steps the solver chooses, the changes a user can
 * ask for on both sides, and copying. An operation alters the tree in place and reports through
 * globals such as termsChanged, lastStepKind and SolveSurvey, so the tests reset those they are
 * about to read. Results are compared as text, which pins down the exact written form and not just
 * the value. Prepared supplies equations as the solver receives them, while ParseEquation supplies
 * them as typed.
 */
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
using test_support::Prepared;
using test_support::RecordedMessages;

struct Step {
    int kind; // lastStepKind afterwards; 0: the step records none
    std::string text;
};

// An empty list of steps means that the equation must count as solved at the first call.
struct StepCase {
    const char* name;
    const char* text;
    std::vector<Step> steps; // every SolveStep until the survey finds it solved
    int firstValue = 0;      // lastStepValue after the first step, when it has one
};

// Runs SolveStep on the prepared equation as the automatic solver does.
TEST(SolveStep, FollowsTheOrderOfThePossibleSteps) {
    // Each text is the whole equation after one SolveStep. In the decimals case 1.25 has the most
    // decimal places, two, so both sides are multiplied by 100; in the denominators case 2 and 3
    // give the common multiple 6.
    const std::vector<StepCase> cases = {
        {"2X+3=7",
         "2X+3=7",
         {{STEP_TRANSPOSE, "2X=7-3"},
          {STEP_CALCULATE, "2X=4"},
          {STEP_DIVIDE, "X=4/2"},
          {0, "X=2"}}},
        {"decimals first, by the largest count",
         "0.5X=1.25",
         {{STEP_CLEAR_DECIMALS, "0.5X*100=1.25*100"},
          {STEP_EXPAND, "50X=125"},
          {STEP_DIVIDE, "X=125/50"},
          {0, "X=5/2"}},
         100},
        {"denominators by their common multiple",
         "X/2+X/3=5",
         {{STEP_CLEAR_FRACTIONS, "([1/2]X+[1/3]X)*6=5*6"},
          {STEP_EXPAND, "3X+2X=30"},
          {STEP_COLLECT, "5X=30"},
          {STEP_DIVIDE, "X=30/5"},
          {0, "X=6"}},
         6},
        {"minus X", "-X=3", {{STEP_DIVIDE, "X=-3"}}},
        {"the number moves and X takes the place of its 0",
         "3=X",
         {{STEP_TRANSPOSE, "-X=-3"}, {STEP_DIVIDE, "X=3"}}},
        {"a bracket first",
         "2(X+1)=4",
         {{STEP_EXPAND, "2X+2=4"},
          {STEP_TRANSPOSE, "2X=4-2"},
          {STEP_CALCULATE, "2X=2"},
          {STEP_DIVIDE, "X=2/2"},
          {0, "X=1"}}},
        {"X terms on both sides",
         "5X-2=3X+4",
         {{STEP_TRANSPOSE, "5X-3X=4+2"},
          {STEP_COLLECT, "2X=6"},
          {STEP_DIVIDE, "X=6/2"},
          {0, "X=3"}}},
        {"an irreducible fraction is a solution", "X=3/4", {}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto equation = Prepared(c.text);
        ASSERT_TRUE(equation);
        // Cleared for each case, so that a kind left by the previous case cannot pass for the
        // first step's.
        lastStepKind = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            // A step listed with kind 0 must leave the previous kind standing: when X=4/2 becomes
            // X=2, lastStepKind is still STEP_DIVIDE.
            const int before = lastStepKind;
            termsChanged = 0;
            equation->SolveStep();
            ClearDeferredTerms();
            // Even the step that writes the final answer does not count as solved; only the next
            // call, below, finds that out.
            EXPECT_EQ(SolveSurvey.solved, 0);
            EXPECT_EQ(termsChanged, 1);
            EXPECT_EQ(lastStepKind, c.steps[i].kind ? c.steps[i].kind : before);
            EXPECT_EQ(ToText(*equation), c.steps[i].text);
            if (i == 0 && c.firstValue) {
                EXPECT_EQ(lastStepValue, c.firstValue);
            }
        }
        // One more call on the finished equation must recognise the solution and leave the terms
        // alone.
        termsChanged = 0;
        equation->SolveStep();
        EXPECT_EQ(SolveSurvey.solved, 1);
        EXPECT_EQ(termsChanged, 0);
    }
}

TEST(SolveStep, ReducesAReducibleAnswerBeforeItCountsAsSolved) {
    // Without the preparation, which would reduce it at once.
    const auto equation = ParseEquation("X=2/4");
    ASSERT_TRUE(equation);
    // ParseEquation does not survey, so the test does it by hand, on a cleared survey that holds
    // nothing from an earlier equation.
    SolveSurvey.Clear();
    equation->Survey();
    EXPECT_EQ(SolveSurvey.solved, 0);
    EXPECT_EQ(SolveSurvey.reducibleFraction, 1);
    // The first call only reduces 2/4 to 1/2; the second finds nothing left to do and marks the
    // equation solved.
    equation->SolveStep();
    EXPECT_EQ(ToText(*equation), "X=1/2");
    equation->SolveStep();
    EXPECT_EQ(SolveSurvey.solved, 1);
}

struct ManualCase {
    const char* name;
    const char* text;
    std::function<void(CEquExp&)> step;
    const char* expected;
};

TEST(ManualSteps, ChangeBothSides) {
    // The operands live until the end of the test because the lambdas hold them by reference.
    // Several cases share the same one, so an operation that changed its operand could upset a
    // later case.
    const auto value = [](const char* text) {
        return std::shared_ptr<CExp>(Parse(text).release());
    };
    const auto two = value("2");
    const auto minusTwo = value("-2");
    const auto twoX = value("2X");
    const auto sum = value("X+1");
    // Results stay unsimplified, as in X+2=2+2. Transposing gathers X terms on the left and
    // numbers on the right with their signs flipped: 2X+3=X-1 becomes 2X-X=-1-3. A side left
    // without terms shows 0, and a 0 already on the left does not move.
    const std::vector<ManualCase> cases = {
        {"add", "X=2", [&](CEquExp& e) { e.AddToBothSides(*two); }, "X+2=2+2"},
        {"add to a sum", "X+1=2", [&](CEquExp& e) { e.AddToBothSides(*twoX); }, "X+1+2X=2+2X"},
        {"subtract", "X=2", [&](CEquExp& e) { e.SubtractFromBothSides(*twoX); }, "X-2X=2-2X"},
        {"multiply by a value", "X+1=2", [&](CEquExp& e) { e.MultiplyBothSides(*two); },
         "(X+1)*2=2*2"},
        {"multiply by a negative value", "X=2", [&](CEquExp& e) { e.MultiplyBothSides(*minusTwo); },
         "X*(-2)=2*(-2)"},
        {"multiply by several terms", "X=2", [&](CEquExp& e) { e.MultiplyBothSides(*sum); },
         "X(X+1)=2(X+1)"},
        {"multiply by -2 as a number", "X+1=2",
         [](CEquExp& e) { e.MultiplyBothSidesBy(*Decimal::FromText("-2")); }, "(X+1)*(-2)=2*(-2)"},
        {"divide", "2X=4", [&](CEquExp& e) { e.DivideBothSides(*two); }, "2X*[1/2]=4*[1/2]"},
        {"divide by a negative value", "2X=4", [&](CEquExp& e) { e.DivideBothSides(*minusTwo); },
         "2X*(-1/2)=4*(-1/2)"},
        {"minus one", "X-2=3", [](CEquExp& e) { e.Negate(); }, "-X+2=-3"},
        {"swap", "3=X+1", [](CEquExp& e) { e.SwapSides(); }, "X+1=3"},
        {"transpose", "2X+3=X-1", [](CEquExp& e) { e.Transpose(); }, "2X-X=-1-3"},
        {"transpose a zero stays", "X+0=X", [](CEquExp& e) { e.Transpose(); }, "X+0-X=0"},
    };
    for (const ManualCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto equation = ParseEquation(c.text);
        ASSERT_TRUE(equation);
        termsChanged = 0;
        c.step(*equation);
        ClearDeferredTerms();
        EXPECT_EQ(termsChanged, 1);
        EXPECT_EQ(ToText(*equation), c.expected);
        // Operations wrap, replace or swap the sides, and each side must still point back to this
        // equation afterwards.
        EXPECT_EQ(equation->left()->GetParent(), equation.get());
        EXPECT_EQ(equation->right()->GetParent(), equation.get());
    }
}

// Unlike the other factors tried above, 1 must not be written out as a product, and termsChanged
// must stay 0.
TEST(ManualSteps, MultiplyingByOneChangesNothing) {
    const auto equation = ParseEquation("X+1=2");
    ASSERT_TRUE(equation);
    termsChanged = 0;
    equation->MultiplyBothSidesBy(*Decimal::FromText("1"));
    EXPECT_EQ(termsChanged, 0);
    EXPECT_EQ(ToText(*equation), "X+1=2");
}

TEST(ManualSteps, DividingByZeroLeavesTheSides) {
    const auto equation = ParseEquation("2X=4");
    ASSERT_TRUE(equation);
    RecordedMessages messages;
    // Called without RunGuarded, so the exception itself reaches the test. The unchanged text
    // shows that the refusal leaves neither side half divided.
    EXPECT_THROW(equation->DivideBothSides(*Parse("0")), UserAbort);
    EXPECT_EQ(ToText(*equation), "2X=4");
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST(ManualSteps, DivisionByTheCoefficientNeedsTheSurvey) {
    const auto equation = Prepared("-4X=6");
    ASSERT_TRUE(equation);
    // With an empty survey DivideByCoefficient does nothing, even though -4X=6 could be divided.
    SolveSurvey.Clear();
    equation->DivideByCoefficient();
    EXPECT_EQ(ToText(*equation), "-4X=6");

    // Once surveyed, the same equation is divided and reduced in a single call: 6/-4 becomes -3/2.
    SolveSurvey.Clear();
    equation->Survey();
    ASSERT_EQ(SolveSurvey.readyToDivide, 1);
    equation->DivideByCoefficient();
    EXPECT_EQ(ToText(*equation), "X=-3/2");

    // A coefficient of 1 leaves nothing to divide by, so the survey reports the equation as solved
    // and not as ready to divide.
    const auto one = Prepared("X=5");
    SolveSurvey.Clear();
    one->Survey();
    EXPECT_EQ(SolveSurvey.solved, 1);
    EXPECT_EQ(SolveSurvey.readyToDivide, 0);
}

TEST(Equation, CopiesStartWithoutTheClearedFlags) {
    const auto equation = Prepared("X/2=0.5");
    ASSERT_TRUE(equation);
    // The 0.5 makes clearing decimals the first step, which sets the flag that the copy must not
    // inherit.
    equation->SolveStep();
    EXPECT_EQ(equation->decimalsCleared(), 1);
    const ExpPtr copy = equation->Copy();
    const auto& copied = static_cast<const CEquExp&>(*copy);
    EXPECT_EQ(copied.decimalsCleared(), 0);
    EXPECT_EQ(copied.fractionsCleared(), 0);
    // The two compare equal although their decimalsCleared flags differ, so equality does not
    // depend on that flag. The copy also starts detached, without a parent.
    EXPECT_TRUE(copied.IsEqual(*equation));
    EXPECT_EQ(copy->GetParent(), nullptr);
}

} // namespace
} // namespace simulations::equations
