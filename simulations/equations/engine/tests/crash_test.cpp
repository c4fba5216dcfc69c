// Every prefix and suffix of valid equations: each ends with a result or a
// refusal, with a whole tree at every step, never a crash or a hang. Texts
// of any shape (random, deeply nested, long) are the fuzzer's
// (fuzz/equations/), which checks the same.

#include "simulations/equations/engine/equation_entry.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulations::equations {
namespace {

const std::vector<std::string>& ValidTexts() {
    static const std::vector<std::string> texts = {
        "2X+3=7 ",
        "0.5X=1.25",
        "[[1 ]/[2 ]]X+[[1 ]/[3 ]]X=5 ",
        "-8+4=-3(5X-4)+[[1 ]/[3 ]](9X+3)",
        "[[X+1 ]/[2 ]]-0.5(X-3)+[[X ]/[3 ]]=X-[[2 ]/[5 ]](X+4)+1.5",
        "2^[3 ]X-(X+1)(2-3)=[[4.5 ]/[1.5 ]]",
        "X/9000+X/8000+X/7000+X/6000=1",
        "pX=n3--4*[[X ]/[2 ]]",
    };
    return texts;
}

// Enters the text with every keypad and, when it is taken as an equation,
// solves it, checking the tree after each step.
void Feed(CEquationParser& parser, const std::string& text) {
    for (int keypad : {KEYPAD_MULTIPLIER, KEYPAD_ADDEND})
        CheckEntry(parser, text, keypad);
    EntryResult entry = CheckEntry(parser, text, KEYPAD_EQUATION);
    if (entry.status != EquationStatus::Ok)
        return;
    auto& equation = static_cast<CEquExp&>(*entry.term);
    ASSERT_TRUE(test_support::ParentsAreConsistent(equation)) << text;
    if (PrepareEquation(equation) != EquationStatus::Ok)
        return;
    ASSERT_TRUE(test_support::ParentsAreConsistent(equation)) << text;
    int steps = 0;
    SolveAutomatically(equation, [&](int, int, const CEquExp& e) {
        ++steps;
        EXPECT_TRUE(test_support::ParentsAreConsistent(e)) << text << " -> " << ToText(e);
    });
    EXPECT_LE(steps, 21) << text;
    EXPECT_TRUE(deferredTerms.empty());
}

TEST(EquationCrash, EveryPrefixAndSuffixOfValidEquations) {
    test_support::RecordedMessages messages;
    CEquationParser parser;
    for (const std::string& text : ValidTexts())
        for (std::size_t n = 0; n <= text.size(); ++n) {
            Feed(parser, text.substr(0, n));
            Feed(parser, text.substr(n));
        }
    EXPECT_FALSE(messages.texts().empty());
}

} // namespace
} // namespace simulations::equations
