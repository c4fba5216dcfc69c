// The solving controller: captions and entries of the step list, the
// choices, the value steps, the denominator step and automatic solving.

#include "simulations/equations/shared/view/equation_session.h"

#include "simulations/equations/engine/equation_entry.h"
#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include "simulations/equations/shared/view/term_drawing.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace simulations::equations {
namespace {

using test_support::RecordedMessages;

// Drives a solving session from typed text to answer. A text passes the entry check, the parsed
// term goes to the session, and steps then run one command at a time or all together through
// automatic solving. Results are read back from the step list, the current equation, the offered
// choices and the recorded messages. The step list and the queue of dialog values belong to the
// fixture and are shared with the session, so a test that runs several equations clears the list
// between them to restart the caption numbers.
const EquationProgram& Program(Variant variant) {
    // Function-local statics outlive the fixtures, so the returned reference stays valid for as
    // long as a session uses it.
    static const EquationProgram plain{Variant::Plain, "tarnis1", ".\\tarnis1.ini",
                                       SharedStrings()};
    static const EquationProgram applied{Variant::Applied, "tarnis2", ".\\tarnis2.ini",
                                         SharedStrings()};
    return variant == Variant::Plain ? plain : applied;
}

// Values typed into the value dialog, taken in order; an empty text cancels.
class QueuedValues : public ValueSource {
public:
    // Plays the value dialog: it notes the question, takes the next queued text and runs it
    // through the same entry check as a whole equation, but with the keypad the step asked for.
    std::optional<EnteredValue> AskValue(const std::string& title, int keypad) override {
        // Noted before the outcome is decided, so a cancelled question counts as asked too. The
        // title arrives in CP932 and is converted to compare with UTF-8 literals.
        asked.push_back({platform::cp932ToUtf8(title), keypad});
        // An exhausted queue cancels just like an empty text. Only the empty text has an element
        // to remove, hence the second test before pop_front.
        if (texts.empty() || texts.front().empty()) {
            if (!texts.empty())
                texts.pop_front();
            return std::nullopt;
        }
        // Copied first, because pop_front destroys the string that front refers to.
        const std::string text = texts.front();
        texts.pop_front();
        CEquationParser parser;
        EntryResult entry = CheckEntry(parser, text, keypad);
        // A text the check refuses looks like a cancel to the session, and it has already been
        // taken from the queue.
        if (entry.status != EquationStatus::Ok)
            return std::nullopt;
        return EnteredValue{text, std::move(entry.term)};
    }
    std::deque<std::string> texts;
    std::vector<std::pair<std::string, int>> asked;
};

class SessionTest : public ::testing::Test {
protected:
    // The step list and the program must get the same variant, since both decide how captions
    // appear.
    explicit SessionTest(Variant variant = Variant::Plain)
        : steps(variant, QSize(486, 286), GlyphSheet()), session(Program(variant), steps, values) {}

    // The assertion inside returns from this helper only; the calling test goes on even when the
    // text was refused. UpdateControls comes last because tests read the choices right after
    // entering.
    void Enter(const std::string& text) {
        CEquationParser parser;
        EntryResult entry = CheckEntry(parser, text, KEYPAD_EQUATION);
        ASSERT_EQ(entry.status, EquationStatus::Ok) << text;
        session.SetEquation(std::move(entry.term));
        session.UpdateControls("x");
    }
    // The step list, one line an entry: captions as shown, terms as text.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < steps.entryCount(); ++i) {
            lines.push_back(EntryText(steps.entries()[static_cast<std::size_t>(i)]));
        }
        return lines;
    }
    // The choices carry string ids, so the texts are loaded from the shared table and converted
    // from CP932.
    std::vector<std::string> ChoiceTexts() const {
        std::vector<std::string> texts;
        for (const ManuItem& item : session.choices())
            texts.push_back(platform::cp932ToUtf8(SharedStrings().Load(item.nTextId)));
        return texts;
    }
    std::string Current() const {
        // A discarded equation is a null pointer; the placeholder keeps a failed comparison
        // readable instead of dereferencing it.
        return session.equation() ? ToText(*session.equation()) : "(none)";
    }

    // A sum of seven terms to the eighth power as the coefficient of X: 28
    // to the eighth is beyond the range. The first manual expansion turns
    // the power into a product of brackets, the second one, which would
    // multiply them out, is refused with the overflow message and the
    // equation discarded; the list keeps its steps.
    void ExpectTheSecondManualExpansionRefused() {
        Enter("(1+2+3+4+5+6+7)^[8 ]X=1 ");
        EXPECT_EQ(session.OnSolveStep(ID_STEP_EXPAND), 1);
        EXPECT_TRUE(messages.texts().empty());
        ASSERT_TRUE(session.equation());
        const std::vector<std::string> before = Lines();
        // The result is 1 although the step was refused, so the return value does not tell
        // success; the message and the null equation do.
        EXPECT_EQ(session.OnSolveStep(ID_STEP_EXPAND), 1);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
        EXPECT_EQ(session.equation(), nullptr);
        // With no equation left the session counts as solved: nothing remains to be done, which
        // does not mean an answer was found.
        EXPECT_TRUE(session.solved());
        EXPECT_EQ(Lines(), before);
        EXPECT_FALSE(session.UpdateControls("x").manual);
    }

    RecordedMessages messages;
    QueuedValues values;
    // Declared ahead of the session because members are built in declaration order and the session
    // is constructed from the list and the value queue.
    CStepList steps;
    CEquationSession session;
};

class AppliedSessionTest : public SessionTest {
protected:
    AppliedSessionTest() : SessionTest(Variant::Applied) {}
};

TEST_F(SessionTest, AutomaticSolvingNumbersItsCaptionsAndDropsRepeatedKinds) {
    Enter("2X+3=7 ");
    EXPECT_TRUE(session.UpdateControls("2X+3=7 ").autoSolve);
    session.OnAutoSolve();
    // Read after solving, while the state checked above was read before it: automatic solving is
    // offered for 2X+3=7 and withdrawn once X=2 stands.
    const ControlStates states = session.UpdateControls("2X+3=7 ");
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "(1) Ｘの項は左辺に数字は右辺に移項します。", "2X=7-3",
                           "2X=4", // "$計算します。" once a numbered caption stands
                           "(2) Ｘの係数で両辺をわります。", "X=4/2",
                           "X=2", // the same kind again: no caption
                       }));
    EXPECT_EQ(Current(), "X=2");
    EXPECT_TRUE(session.solved());
    EXPECT_FALSE(states.autoSolve);
    EXPECT_TRUE(messages.texts().empty());
}

// X cancels from both sides and leaves 1=2, which has no variable to solve for.
TEST_F(SessionTest, AnEquationThatLosesItsXIsDiscarded) {
    Enter("X+1=X+2 ");
    session.OnAutoSolve();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"[変数がありません]\nこの方程式は解けません。もう一度，"
                                       "方程式を入力してください"});
    EXPECT_EQ(session.equation(), nullptr);
    // Both ways of solving go off with the equation, but clearing stays available.
    const ControlStates states = session.UpdateControls("X+1=X+2 ");
    EXPECT_FALSE(states.autoSolve);
    EXPECT_FALSE(states.manual);
    EXPECT_TRUE(states.clear);

    // Clearing the solving restores nothing once the equation is gone.
    session.ClearSolving();
    EXPECT_EQ(session.equation(), nullptr);
    EXPECT_TRUE(steps.IsEmpty());
}

TEST_F(SessionTest, TwentyChangingStepsSolveWithoutTheFailureMessage) {
    // Worked backwards: 6-5.1=0.9, times 8 is 7.2, less 6.7 is 0.5, times 3 is 1.5, less 9 is
    // -7.5, the expected -15/2.
    Enter("6=[[[[X+9 ]/[3 ]]+6.7 ]/[8 ]]+5.1 ");
    session.OnAutoSolve();
    EXPECT_EQ(Current(), "X=-15/2");
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SessionTest, RandomEquationsEndWithTheEnginesExactSolution) {
    // The fixed seed makes a failure repeatable with the same library; the distribution's mapping
    // may differ between standard libraries.
    std::mt19937 random(20261215);
    // Both ends are included.
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 40; ++round) {
        // aX+b=cX/d-e with a d different from c, so that X stays.
        const int d = between(2, 6);
        const int c = between(1, 9);
        int a = between(1, 9) * (between(0, 1) ? 1 : -1);
        // When a equals c/d the X terms cancel: 3X against 6X/2, for example. Raising a to 4 keeps
        // X. Equality needs a positive a, as c and d are positive, so the increment cannot produce
        // a zero coefficient.
        if (a * d == c)
            ++a;
        const int b = between(-20, 20);
        // A negative b brings its own minus sign, so the plus is added only from zero upwards.
        // With a=4, b=-5, c=6, d=2 and a last number of 3 the text is "4X-5=[[6X ]/[2 ]]-3 ".
        const std::string text = std::to_string(a) + "X" + (b < 0 ? "" : "+") + std::to_string(b) +
                                 "=[[" + std::to_string(c) + "X ]/[" + std::to_string(d) + " ]]-" +
                                 std::to_string(between(0, 9)) + " ";
        // Without this the last line could be left over from the round before.
        steps.Clear();
        Enter(text);
        session.OnAutoSolve();
        // The expected text comes from the engine's own solver, so the session must reach the same
        // form, not merely an equal value.
        EXPECT_EQ(Current(), test_support::SolveText(text).final) << text;
        // Fatal, since back() below needs at least one line.
        ASSERT_FALSE(steps.IsEmpty()) << text;
        EXPECT_EQ(Lines().back(), Current()) << text;
    }
}

TEST_F(SessionTest, ChoicesFollowTheSurveyAndEndWithTheEightGeneralOnes) {
    Enter("2(X+1)=4 ");
    const std::vector<std::string> general = {
        "両辺に－１をかけます",     "右辺と左辺を入れ替えます", "両辺を１０倍します",
        "両辺を１００倍します",     "選んだ数を両辺にたします", "選んだ数を両辺からひきます",
        "選んだ数を両辺にかけます", "選んだ数で両辺をわります"};
    std::vector<std::string> texts = ChoiceTexts();
    // At least nine means the eight general choices plus one found by the survey; it also keeps
    // end() - 8 inside the vector.
    ASSERT_GE(texts.size(), 9u);
    EXPECT_EQ(texts.front(), "かっこをはずします");
    EXPECT_EQ(std::vector<std::string>(texts.end() - 8, texts.end()), general);

    // A solved equation offers none of the general choices.
    steps.Clear();
    Enter("X=3 ");
    // X=3 counts as solved on entry, before any step has run.
    EXPECT_TRUE(session.solved());
    EXPECT_TRUE(session.choices().empty());
    EXPECT_FALSE(session.UpdateControls("X=3 ").autoSolve);
}

// The caption has room for an integer only, so "2.5 " shows 2 and "X " shows 0. Adding and
// subtracting ask with one keypad, multiplying and dividing with another.
TEST_F(SessionTest, ValueStepsCaptionTheIntegerTheTextBeginsWith) {
    const struct {
        int command;
        const char* value;
        const char* caption;
        int keypad;
    } cases[] = {
        {ID_STEP_ADD, "3 ", "(1) 両辺に 3 をたします。", KEYPAD_ADDEND},
        {ID_STEP_MULTIPLY, "2.5 ", "(1) 両辺に 2 をかけます。", KEYPAD_MULTIPLIER},
        {ID_STEP_ADD, "3X ", "(1) 両辺に 3 をたします。", KEYPAD_ADDEND},
        {ID_STEP_ADD, "X ", "(1) 両辺に 0 をたします。", KEYPAD_ADDEND},
        {ID_STEP_SUBTRACT, "-4 ", "(1) 両辺から -4 をひきます。", KEYPAD_ADDEND},
        {ID_STEP_DIVIDE_BY, "-2 ", "(1) 両辺を -2 でわります。", KEYPAD_MULTIPLIER},
    };
    for (const auto& c : cases) {
        // Clearing restarts the numbering, which is why each expected caption begins with (1).
        steps.Clear();
        Enter("2X+1=5 ");
        values.texts = {c.value};
        // Emptied in each round so that exactly one question can be demanded of each step.
        values.asked.clear();
        EXPECT_EQ(session.OnSolveStep(c.command), 1) << c.value;
        ASSERT_EQ(values.asked.size(), 1u);
        EXPECT_EQ(values.asked[0].second, c.keypad);
        ASSERT_FALSE(Lines().empty()) << c.value;
        EXPECT_EQ(Lines().front(), c.caption);
    }
    // The list still holds the question of the last case, the division.
    EXPECT_EQ(values.asked[0].first, "両辺を割る値の編集");
}

TEST_F(SessionTest, ACancelledValueStepIsGivenUpAndAddsNothing) {
    Enter("2X+1=5 ");
    values.texts = {""};
    // 0 reports a step given up at the dialog; a step that ran returns 1.
    EXPECT_EQ(session.OnSolveStep(ID_STEP_ADD), 0);
    EXPECT_TRUE(steps.IsEmpty());
    EXPECT_EQ(Current(), "2X+1=5");
}

TEST_F(SessionTest, CalculatingWithNothingToCalculateAddsNothing) {
    Enter("2X=4 ");
    // The survey is a global shared with the engine. This pins the precondition: 2X=4 has no
    // constants to combine.
    ASSERT_EQ(SolveSurvey.likeConstTerms, 0);
    // The step counts as run and returns 1, yet no caption is left behind without a result below
    // it.
    EXPECT_EQ(session.OnSolveStep(ID_STEP_CALCULATE), 1);
    EXPECT_TRUE(steps.IsEmpty());
}

TEST_F(SessionTest, ClearingDenominatorsNamesTheMultiplierOnce) {
    // The denominators 2 and 3 have the least common multiple 6, the number the caption must name.
    Enter("[[X ]/[2 ]]+[[X ]/[3 ]]=5 ");
    ASSERT_EQ(ChoiceTexts()[0], "分母をはらいます") << ::testing::PrintToString(ChoiceTexts());
    EXPECT_EQ(session.OnSolveStep(ID_STEP_CLEAR_FRACTIONS), 1);
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().front(), "(1) 分母をはらうために両辺に 6 をかけます。");
    // The choices are refreshed here, so the check below sees those for the equation without
    // denominators.
    session.UpdateControls("x");
    for (const std::string& text : ChoiceTexts())
        EXPECT_NE(text, "分母をはらいます");
    // Even when a fraction comes back, the choice is not offered again.
    values.texts = {"0.5 "};
    session.OnSolveStep(ID_STEP_MULTIPLY);
    session.UpdateControls("x");
    for (const std::string& text : ChoiceTexts())
        EXPECT_NE(text, "分母をはらいます");
}

TEST_F(SessionTest, AModelRefusalDiscardsTheEquationAndKeepsTheList) {
    Enter("X=9999 ");
    session.OnSolveStep(ID_STEP_SWAP);
    const std::vector<std::string> before = Lines();
    // 9999 times 100 again and again leaves the range of the numbers.
    for (int i = 0; i < 9 && session.equation(); ++i) {
        session.OnSolveStep(ID_STEP_TIMES_100);
        session.OnSolveStep(ID_STEP_EXPAND);
    }
    EXPECT_EQ(session.equation(), nullptr) << ::testing::PrintToString(Lines());
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_EQ(messages.texts().back(), test_support::kOverflowText);
    EXPECT_TRUE(session.solved());
    // A refusal may leave lines added by earlier rounds, but it removes none.
    EXPECT_GE(Lines().size(), before.size());
}

TEST_F(SessionTest, ARunawayExpansionIsRefusedAndTheEquationDiscarded) {
    ExpectTheSecondManualExpansionRefused();

    // The automatic solver alike, and the next equation solves.
    steps.Clear();
    // The manual refusal already recorded one message; the exact comparison below expects only the
    // automatic solver's.
    messages.clear();
    Enter("(1+2+3+4+5+6+7)^[8 ]X=1 ");
    session.OnAutoSolve();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{test_support::kOverflowText});
    EXPECT_EQ(session.equation(), nullptr);
    EXPECT_FALSE(session.UpdateControls("x").autoSolve);
    // A refusal must not leave the session stuck: a new equation replaces the discarded one and
    // solves normally.
    Enter("2X=6 ");
    session.OnAutoSolve();
    EXPECT_EQ(Current(), "X=3");
}

TEST_F(AppliedSessionTest, ARunawayExpansionIsRefusedAndTheEquationDiscarded) {
    ExpectTheSecondManualExpansionRefused();
}

TEST_F(AppliedSessionTest, TheStepThatSolvesAddsTheAnswerLine) {
    Enter("2X=6 ");
    // The unit is handed over in CP932, and the answer line appends it directly to the number.
    session.SetUnit(platform::sjis("個"));
    EXPECT_EQ(session.OnSolveStep(ID_STEP_DIVIDE), 1);
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "答  3個");
    // The colour is alpha, red, green, blue: opaque, with only the blue part set.
    EXPECT_EQ(steps.entries()[0].crText, 0xFF0000BEu); // the caption in blue

    // An equation entered solved gets no answer line: no step changes it.
    steps.Clear();
    Enter("X=3 ");
    EXPECT_TRUE(session.choices().empty());
    EXPECT_TRUE(steps.IsEmpty());
}

} // namespace
} // namespace simulations::equations
