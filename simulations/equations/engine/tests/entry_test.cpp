// The entry of equations and values, the automatic solver, and the
// equations that used to go wrong, each with what it gives now.

#include "simulations/equations/engine/equation_entry.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/terms.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulations::equations {
namespace {

using test_support::RecordedMessages;
using test_support::SolveText;

const char* const kNotLinear =
    "[入力された式は１次方程式ではありません]\nもう一度入力してください。";
const char* const kFailed =
    "[方程式を解くのに失敗しました]\nこの方程式は解けません。処理を中止します。";

struct EntryCase {
    const char* text;
    int keypad;
    EquationStatus status;
    const char* message; // empty: none
};

TEST(CheckEntry, TakesWhatTheEditorAndTheSlotsMayHold) {
    using enum EquationStatus;
    const std::vector<EntryCase> cases = {
        {"2X=6 ", KEYPAD_EQUATION, Ok, ""},
        {"2X=3X", KEYPAD_EQUATION, Ok, ""},
        {"[[1 ]/[2 ]]X+3=5 ", KEYPAD_EQUATION, Ok, ""},
        {"2X", KEYPAD_EQUATION, NoEqualsSign,
         "[等号記号（＝）が入っていません]\nもう一度入力してください。"},
        {"X^[2 ]=4", KEYPAD_EQUATION, NotLinear, kNotLinear},
        {"2=3", KEYPAD_EQUATION, NotLinear, kNotLinear},
        {"[[1 ]/[X ]]=2", KEYPAD_EQUATION, NotLinear, kNotLinear},
        {"X+[[1 ]/[X ]]=2", KEYPAD_EQUATION, NotLinear, kNotLinear},
        {"X(X+1)=2", KEYPAD_EQUATION, NotLinear, kNotLinear},
        {"[[X=1 ]/[2 ]]", KEYPAD_EQUATION, BadEquation, test_support::kBadEquationText},
        {"[X=1]+1", KEYPAD_EQUATION, BadEquation, test_support::kBadEquationText},
        {"X=1=2", KEYPAD_EQUATION, BadEquation, test_support::kBadEquationText},
        {"X=9999^[3 ]", KEYPAD_EQUATION, Overflow, test_support::kOverflowText},
        {"05X=1", KEYPAD_EQUATION, BadNumber, "不正な数字です。[05]"},
        {"0", KEYPAD_MULTIPLIER, ZeroValue, "[０は指定できません]\nもう一度入力してください。"},
        {"3-1", KEYPAD_MULTIPLIER, SeveralTerms,
         "[１つ以上の項は指定できません]\nもう一度入力してください。"},
        {"-2", KEYPAD_MULTIPLIER, Ok, ""},
        {"2.5", KEYPAD_MULTIPLIER, Ok, ""},
        {"2X", KEYPAD_ADDEND, Ok, ""},
        {"0X", KEYPAD_ADDEND, ZeroValue, "[０は指定できません]\nもう一度入力してください。"},
        {"X=1", KEYPAD_ADDEND, BadEquation, test_support::kBadEquationText},
        {" ", KEYPAD_ADDEND, NoInput, "式が入力されていません。"},
    };
    CEquationParser parser;
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.text);
        RecordedMessages messages;
        const EntryResult result = CheckEntry(parser, c.text, c.keypad);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.term != nullptr, c.status == EquationStatus::Ok);
        if (*c.message) {
            EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(messages.texts().empty());
        }
    }
}

TEST(CheckEntry, GivesTheEquationAsTypedAndTouchesNoSolvingState) {
    CEquationParser parser;
    SolveSurvey.Clear();
    SolveSurvey.needTranspose = 1;
    termsChanged = 0;
    const EntryResult result = CheckEntry(parser, "X+0=2^[3 ]", KEYPAD_EQUATION);
    ASSERT_EQ(result.status, EquationStatus::Ok);
    // Prepared only on a copy: the caller keeps the text's own tree.
    EXPECT_EQ(ToText(*result.term), "X+0=2^3");
    EXPECT_EQ(SolveSurvey.needTranspose, 1);
    EXPECT_EQ(termsChanged, 0);
}

TEST(SolveAutomatically, ReportsEachChangingStepAndTheEnd) {
    const auto trace = SolveText("2X+3=7");
    EXPECT_EQ(trace.status, EquationStatus::Ok);
    ASSERT_EQ(trace.steps.size(), 4u);
    EXPECT_EQ(trace.steps[0].kind, STEP_TRANSPOSE);
    EXPECT_EQ(trace.steps[1].kind, STEP_CALCULATE);
    EXPECT_EQ(trace.steps[2].kind, STEP_DIVIDE);
    // The reduction records no kind of its own.
    EXPECT_EQ(trace.steps[3].kind, STEP_DIVIDE);
    EXPECT_EQ(trace.final, "X=2");

    RecordedMessages messages;
    const auto gone = SolveText("X+1=X+2");
    EXPECT_EQ(gone.status, EquationStatus::NoVariable);
    EXPECT_EQ(gone.final, "0=1");
    EXPECT_EQ(
        messages.texts(),
        std::vector<std::string>{
            "[変数がありません]\nこの方程式は解けません。もう一度，方程式を入力してください"});
}

TEST(SolveAutomatically, ARefusalWhileSolvingIsItsStatus) {
    RecordedMessages messages;
    // The common multiple of these denominators leaves the int range.
    const auto trace = SolveText("X/9973+X/9967+X/9949=1");
    EXPECT_EQ(trace.status, EquationStatus::Overflow);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
    EXPECT_TRUE(deferredTerms.empty());
}

// The equations below used to fail; each shows its old outcome in a comment.

TEST(EntryAndSolving, TypedDecimalsAreTakenExactly) {
    // Was: the overflow message, as 0.28 times 100 came out as
    // 28.000000000000004 in a double.
    EXPECT_EQ(SolveText("0.28X=1").final, "X=25/7");
    EXPECT_EQ(SolveText("1.1X=2.2").final, "X=2");
    EXPECT_EQ(SolveText("0.07X+0.29=5.01").final, "X=472/7");
    // Every two-decimal coefficient from 0.01 to 999.99, a sample of them.
    RecordedMessages messages;
    for (int hundredths = 1; hundredths <= 99999; hundredths += 37) {
        const std::string coefficient = std::to_string(hundredths / 100) + "." +
                                        std::to_string(hundredths % 100 / 10) +
                                        std::to_string(hundredths % 10);
        const auto trace = SolveText(coefficient + "X=1");
        ASSERT_EQ(trace.status, EquationStatus::Ok) << coefficient;
        const int g = static_cast<int>(Gcd(100, hundredths));
        const std::string expected = hundredths / g == 1 ? "X=" + std::to_string(100 / g)
                                                         : "X=" + std::to_string(100 / g) + "/" +
                                                               std::to_string(hundredths / g);
        ASSERT_EQ(trace.final, expected) << coefficient;
    }
    EXPECT_TRUE(messages.texts().empty());
}

TEST(EntryAndSolving, TheCommonMultipleNeverOverflowsOnTheWay) {
    // Was: 504000 times 6000 overflowed 32 bits inside the common multiple.
    const auto trace = SolveText("X/9000+X/8000+X/7000+X/6000=1");
    EXPECT_EQ(trace.status, EquationStatus::Ok);
    ASSERT_FALSE(trace.steps.empty());
    EXPECT_EQ(trace.steps[0].kind, STEP_CLEAR_FRACTIONS);
    EXPECT_EQ(trace.steps[0].value, 504000);
    EXPECT_EQ(trace.final, "X=20160/11");
}

TEST(EntryAndSolving, AZeroTermLeavesTheSum) {
    // Was: 21 steps without change, then the failure message.
    for (const char* text : {"X+0=3", "0+X=3", "0X+X=3", "X=3+0", "2X+[[0 ]/[5 ]]=6"}) {
        RecordedMessages messages;
        const auto trace = SolveText(text);
        EXPECT_EQ(trace.status, EquationStatus::Ok) << text;
        EXPECT_EQ(trace.final, "X=3") << text;
        EXPECT_TRUE(messages.texts().empty()) << text;
    }
}

TEST(EntryAndSolving, ExponentsOutsideTwoToNineAreRefusedAtEntry) {
    CEquationParser parser;
    const std::vector<std::pair<const char*, const char*>> cases = {
        // Was: passed the editor, then stalled.
        {"X^[0 ]+X=2",
         "[指数に入力できるのは２から９までの数字です]\nもう一度，方程式を入力してください。"},
        // Was: solved as X=2.
        {"X^[1.5 ]=2", "[指数には小数を指定できません]"},
        // Was: a slot file holding it counted as solved, unchecked.
        {"X^[2 ]=4", kNotLinear},
    };
    for (const auto& [text, message] : cases) {
        RecordedMessages messages;
        EXPECT_NE(CheckEntry(parser, text, KEYPAD_EQUATION).status, EquationStatus::Ok) << text;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{message}) << text;
    }
}

TEST(EntryAndSolving, ASolutionOfZeroIsReduced) {
    // Was: the division left 0 over the coefficient, which counted as an
    // irreducible answer: X=0/-3.
    EXPECT_EQ(SolveText("2X+3=5X+3").final, "X=0");
    EXPECT_EQ(SolveText("-23.55X+18=79.5X+18").final, "X=0");
}

TEST(EntryAndSolving, AnEqualsSignInsideAFractionIsRefused) {
    // Was: stored as the current equation, whose root is a fraction.
    CEquationParser parser;
    RecordedMessages messages;
    const EntryResult result = CheckEntry(parser, "[[X=1 ]/[2 ]]", KEYPAD_EQUATION);
    EXPECT_EQ(result.status, EquationStatus::BadEquation);
    EXPECT_EQ(result.term, nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kBadEquationText});
}

TEST(EntryAndSolving, AnOverflowInThePreparationIsReportedAtEntry) {
    // Was: the preparation threw with nothing to catch it.
    CEquationParser parser;
    RecordedMessages messages;
    EXPECT_EQ(CheckEntry(parser, "X=9999^[3 ]", KEYPAD_EQUATION).status, EquationStatus::Overflow);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
    // The preparation itself answers with the status as well.
    messages.clear();
    auto equation = std::make_unique<CEquExp>(std::make_unique<CVarExp>(),
                                              std::make_unique<CPowExp>(CMonoExp::Make(9999), 3));
    EXPECT_EQ(PrepareEquation(*equation), EquationStatus::Overflow);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
}

TEST(EntryAndSolving, AStepThatSolvesNeverCountsAsAFailure) {
    // 2X+3=7 needs four changing steps, the last of which solves it. Was:
    // with a limit of three unsolving steps the failure followed the fourth
    // step all the same.
    RecordedMessages messages;
    const auto solved = SolveText("2X+3=7", 3);
    EXPECT_EQ(solved.status, EquationStatus::Ok);
    EXPECT_EQ(solved.steps.size(), 4u);
    EXPECT_EQ(solved.final, "X=2");
    EXPECT_TRUE(messages.texts().empty());
    // A third step that leaves it unsolved is one too many for a limit of
    // two; the equation stays as far as it got.
    const auto failed = SolveText("2X+3=7", 2);
    EXPECT_EQ(failed.status, EquationStatus::SolveFailed);
    EXPECT_EQ(failed.steps.size(), 3u);
    EXPECT_EQ(failed.final, "X=4/2");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kFailed});
}

TEST(EntryAndSolving, TwentyAndTwentyOneChangingStepsSolveWithinTheLimit) {
    // Was: the twenty-first call of the step found the first equation
    // solved, or solved the second, and the failure followed all the same.
    const std::vector<std::tuple<const char*, std::size_t, const char*>> cases = {
        {"6=[[[[X+9 ]/[3 ]]+6.7 ]/[8 ]]+5.1", 20, "X=-15/2"},
        {"1=[[[[X+5 ]/[3 ]]+7.7 ]/[8 ]]", 21, "X=-41/10"},
    };
    for (const auto& [text, steps, solution] : cases) {
        RecordedMessages messages;
        const auto trace = SolveText(text);
        EXPECT_EQ(trace.status, EquationStatus::Ok) << text;
        EXPECT_EQ(trace.steps.size(), steps) << text;
        EXPECT_EQ(trace.final, solution) << text;
        EXPECT_TRUE(messages.texts().empty()) << text;
    }
}

// Equations an independent check of the solving rules found going wrong,
// each entered as the editor or a slot file hands it over and then solved
// automatically.
TEST(EntryAndSolving, EquationsOfAnIndependentCheck) {
    using enum EquationStatus;
    struct Case {
        const char* text;
        const char* was;
        EquationStatus entry;
        EquationStatus solved; // when entered
        const char* final;
        std::vector<std::string> messages;
    };
    const char* const noVariable =
        "[変数がありません]\nこの方程式は解けません。もう一度，方程式を入力してください";
    const std::vector<Case> cases = {
        {"X=1/(1/2)",
         "the failure message after 21 steps: the division by the coefficient 1 "
         "found it solved, and no survey did",
         Ok,
         Ok,
         "X=1/[1/2]",
         {}},
        {"X+6/X/5=1",
         "taken as linear (6 over X, over 5, was of degree 0), then unsolvable",
         NotLinear,
         Ok,
         "",
         {kNotLinear}},
        {"(8X+8)/0.7=3",
         "the failure message: the decimal of the denominator outlived every "
         "clearing of decimals",
         Ok,
         Ok,
         "X=-59/80",
         {}},
        {"[[0 ]/[5 ]]X=6",
         "\"分数の分母が０です\": 0 over 5 left 0X, and the solver divided by 0",
         Ok,
         NoVariable,
         "0=6",
         {noVariable}},
        {"X/2=3", "(a typed \"/\", as a slot file may hold it)", Ok, Ok, "X=6", {}},
    };
    CEquationParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ", was: " + c.was);
        RecordedMessages messages;
        EntryResult entered = CheckEntry(parser, c.text, KEYPAD_EQUATION);
        ASSERT_EQ(entered.status, c.entry);
        if (entered.status == Ok) {
            auto& equation = static_cast<CEquExp&>(*entered.term);
            ASSERT_EQ(PrepareEquation(equation), Ok);
            EXPECT_EQ(SolveAutomatically(equation, nullptr), c.solved);
            EXPECT_EQ(ToText(equation), c.final);
        }
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_TRUE(deferredTerms.empty());
    }
}

TEST(EntryAndSolving, DecimalsAndFractionsLeftAfterTheirClearingAreClearedAgain) {
    // Was: the decimals came back when a reduction divided the factor of ten
    // by the denominator, or fractions inside a numerator outlived the one
    // clearing of denominators, and every later step stayed blocked.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"[[X+1.3 ]/[4 ]]=X", "X=13/30"},      {"[[X+8.2 ]/[5 ]]=X", "X=41/20"},
        {"[[X+2.1 ]/[5 ]]=2", "X=79/10"},      {"X=[[[[X ]/[4 ]]+1 ]/[2 ]]", "X=4/7"},
        {"[[X+[[X ]/[8 ]] ]/[4 ]]=9", "X=32"},
    };
    for (const auto& [text, solution] : cases) {
        RecordedMessages messages;
        const auto trace = SolveText(text);
        EXPECT_EQ(trace.status, EquationStatus::Ok) << text;
        EXPECT_EQ(trace.final, solution) << text;
        EXPECT_TRUE(messages.texts().empty()) << text;
    }
}

} // namespace
} // namespace simulations::equations
