/*
 * Turns typed equations into terms and compares their rendered text, then checks the refusals and
 * the two helpers underneath, the token reader and the priority table. Typed input writes a
 * fraction as [[1 ]/[2 ]] and a power as ^[2 ], while the rendered text is shorter, as in 1/2 and
 * X^2, so input and expectation often differ. The parser works on CP932 text and the expectations
 * are UTF-8, which is why the refusal test converts in both directions. A refusal both records a
 * message and throws UserAbort.
 */
#include "simulations/equations/engine/equation_parser.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/terms.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulations::equations {
namespace {

using test_support::Parse;
using test_support::RecordedMessages;

struct ParseCase {
    const char* name;
    std::string text;
    std::string expected; // the term's text
};

// The expected text shows the grouping. In X=-2^[3 ] the power is bound first and the minus stays
// outside; in -2*3 the sign is bound first and the product is -6. Powers group to the left, so
// 2^[2 ]^[3 ] is (2^2)^3 = 64, not 2^8 = 256. A lone 2.50 keeps its digits, but as a coefficient
// it is calculated and becomes 2.5.
TEST(EquationParser, BuildsTermsWithThePrioritiesOfTheOperators) {
    const std::vector<ParseCase> cases = {
        {"a sum on the left", "2X+3=7", "2X+3=7"},
        {"a number times a bracket", "3(X+1)=6", "3(X+1)=6"},
        {"two brackets", "(X+1)(X-1)=0", "(X+1)(X-1)=0"},
        {"a bracket before a number", "(X+1)2=0", "(X+1)*2=0"},
        {"X before a bracket takes it as coefficient", "X(X-1)=0", "(X-1)X=0"},
        {"a leading minus is a sign", "-X=4", "-X=4"},
        {"a minus after = is a sign", "X=-4", "X=-4"},
        {"minus minus four", "X--4=0", "X+4=0"},
        {"signs bind tighter than products", "-2*3=X", "-6=X"},
        {"typed products of numbers are calculated", "2*3=X", "6=X"},
        {"powers bind tighter than signs", "X=-2^[3 ]", "X=-2^3"},
        {"a power of X", "X^[2 ]=4", "X^2=4"},
        {"powers of X group to the left", "X^[2 ]^[3 ]=1", "X^6=1"},
        {"powers of numbers group to the left", "X=2^[2 ]^[3 ]", "X=[2^2]^3"},
        {"one half times X", "[[1 ]/[2 ]]X=3", "[1/2]X=3"},
        {"X over a number is a fractional coefficient", "X/2=3", "[1/2]X=3"},
        {"a fraction with a sum above", "[[X+1 ]/[2 ]]=3", "[X+1]/2=3"},
        {"the sign of a quotient stands on the fraction", "X=2/-4", "X=-2/4"},
        {"blanks between tokens are skipped", " 2 X + 3 =  7 ", "2X+3=7"},
        {"a number keeps its digits as typed", "X=2.50", "X=2.50"},
        {"a coefficient is computed", "2.50X=0.5", "2.5X=0.5"},
        {"the largest number", "9999X=99.99", "9999X=99.99"},
        {"typed signs", "pX=n3", "X=-3"},
        {"a lower-case x", "2x=1", "2X=1"},
        {"a value", "-2", "-2"},
        {"square brackets around an equation leave it", "[X=1]", "X=1"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ExpPtr term = Parse(c.text);
        ASSERT_TRUE(term);
        EXPECT_EQ(ToText(*term), c.expected);
    }
}

// ToText output must itself be valid input: [[X+1 ]/[3 ]] is rendered as [X+1]/3 and has to parse
// to an equal term. The terms are compared, since the two texts need not match.
TEST(EquationParser, ReadsItsOwnTextBackAsTheSameTerm) {
    for (const char* text : {"2X+3=7", "[[1 ]/[2 ]]X+[[X+1 ]/[3 ]]=-2(X-4)", "X=-2^[3 ]",
                             "(X+1)(X-1)=2.5X", "X^[2 ]^[3 ]=1", "0.5X=1.25"}) {
        SCOPED_TRACE(text);
        const ExpPtr term = Parse(text);
        ASSERT_TRUE(term);
        const ExpPtr again = Parse(ToText(*term));
        ASSERT_TRUE(again);
        EXPECT_TRUE(term->IsEqual(*again)) << ToText(*term) << " / " << ToText(*again);
    }
}

// The message is the complete text; where it ends in brackets, they quote the piece of input that
// was refused.
struct ErrorCase {
    std::string text;
    std::string message;
};

// The quoted piece shows how far reading got. "1.5." is read as the number 1.5 and the second
// point is then refused alone, while "1.X" fails within the number and quotes "1.". Three blanks
// count as no input, but 1025 blanks get the general message, so the length is checked before the
// content.
TEST(EquationParser, RefusesInputWithItsMessage) {
    const std::string generic = test_support::kBadEquationText;
    const std::vector<ErrorCase> cases = {
        {"", "式が入力されていません。"},
        {"   ", "式が入力されていません。"},
        {"05", "不正な数字です。[05]"},
        {"X=0012", "不正な数字です。[0012]"},
        {"12345", "５桁以上の数字は使用できません。[12345]"},
        {"1.234", "指定できるのは小数点以下２桁までです。[1.234]"},
        {"1.", "小数点の後に数字がありません。[1.]"},
        {"1.X", "小数点の後に数字がありません。[1.]"},
        {"1.5.", "この文字は方程式では使えません。[.]"},
        {".5", "この文字は方程式では使えません。[.]"},
        {"xx", "Ｘ以外の変数は入力できません。[xx]"},
        {"2Y=1", "この文字は方程式では使えません。[Y]"},
        {"X=1$", "この文字は方程式では使えません。[$]"},
        {"X\t=1", "この文字は方程式では使えません。[\t]"},
        {"Ｘ=1", "この文字は方程式では使えません。[Ｘ]"},
        {"X=3=4", generic},
        {"(X=3)", generic},
        {"X2", generic},
        {"1+", generic},
        {"--4", generic},
        {"()", generic},
        {"(X+1]", generic},
        {"X=(1", generic},
        {"X=1)", generic},
        {"=", generic},
        {"[[X=1 ]/[2 ]]", generic},
        {"-[X=1]", generic},
        {"X=[[1 ]/[0 ]]", test_support::kZeroDenominatorText},
        {"X=2^[X]", "[指数には式を指定できません]"},
        {"X=2^[1.5 ]", "[指数には小数を指定できません]"},
        {"X=2^[10 ]",
         "[指数に入力できるのは２から９までの数字です]\nもう一度，方程式を入力してください。"},
        {"X^[0 ]+X=2",
         "[指数に入力できるのは２から９までの数字です]\nもう一度，方程式を入力してください。"},
        {"X^[1.5 ]=2", "[指数には小数を指定できません]"},
        {std::string(1025, ' '), generic},
    };
    // One parser serves all the cases, so a refused text must not leave anything behind that
    // affects the next one.
    CEquationParser parser;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Created anew for each case, so that the count below covers a single refusal.
        RecordedMessages messages;
        std::string caught;
        try {
            parser.ParseTerm(platform::utf8ToCp932(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const UserAbort& abort) {
            caught = platform::cp932ToUtf8(abort.text());
        }
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_EQ(messages.texts()[0], c.message);
        EXPECT_EQ(caught, c.message);
    }
}

// X followed by a digit gets no multiplication sign, which is why "X2" is refused as an equation
// while "2X" is read. An empty previous kind stands for the start of the text.
TEST(EquationParser, ReaderInsertsTheMultiplicationsThePupilLeavesOut) {
    struct Pair {
        const char* previous;
        const char* next;
        bool multiply;
    };
    const std::vector<Pair> pairs = {
        {"D", "V", true},  {"D", "(", true},  {"D", "[", true},  {"V", "(", true},
        {"V", "[", true},  {")", "D", true},  {")", "V", true},  {")", "(", true},
        {"]", "[", true},  {"]", "V", true},  {"V", "D", false}, {"D", "D", false},
        {"V", "V", false}, {"(", "D", false}, {"*", "(", false}, {"", "V", false},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ(NeedsImplicitMultiply(p.previous, p.next), p.multiply)
            << p.previous << " " << p.next;

    CTokenReader reader("2X(");
    std::vector<std::string> kinds;
    // The reader reports the end of the text as a "$" token, which ends the loop. The inserted "*"
    // comes back as a token of its own, so the three characters of "2X(" yield five kinds.
    for (SymbolPtr token = reader.ReadToken(); token->GetKind() != "$"; token = reader.ReadToken())
        kinds.push_back(token->GetKind());
    EXPECT_EQ(kinds, (std::vector<std::string>{"D", "*", "V", "*", "("}));
}

// The first argument is the operator already read, the second the one that follows. HIGHER for "^"
// before "^" makes powers group to the left; LOWER for "p" before "^" lets the power go first, so
// a sign applies to the finished power. "=" may follow "[" but not "(", which is why "[X=1]" is
// read and "(X=3)" refused. "[" with ")" is EQUAL, so the matrix does not refuse that pairing.
TEST(EquationParser, PriorityTableHoldsTheMatrix) {
    const CPriorityTable table;
    EXPECT_EQ(table.GetPriority("(", ")"), PRIORITY_EQUAL);
    EXPECT_EQ(table.GetPriority("[", ")"), PRIORITY_EQUAL);
    EXPECT_EQ(table.GetPriority("^", "^"), PRIORITY_HIGHER);
    EXPECT_EQ(table.GetPriority("p", "^"), PRIORITY_LOWER);
    EXPECT_EQ(table.GetPriority("*", "n"), PRIORITY_LOWER);
    EXPECT_EQ(table.GetPriority("+", "*"), PRIORITY_LOWER);
    EXPECT_EQ(table.GetPriority("=", "+"), PRIORITY_LOWER);
    EXPECT_EQ(table.GetPriority("[", "="), PRIORITY_LOWER);
    EXPECT_EQ(table.GetPriority("$", "$"), PRIORITY_LOWER);
    RecordedMessages messages;
    EXPECT_THROW(table.GetPriority("=", "="), UserAbort);
    EXPECT_THROW(table.GetPriority("(", "="), UserAbort);
    EXPECT_EQ(messages.texts().size(), 2u);
}

// The lower bound on count makes sure that the walk went down into the tree and did not succeed on
// a few terms at the top.
TEST(EquationParser, TermsOfTheParsedEquationHaveTheirParents) {
    const ExpPtr term = Parse("2X+[[1 ]/[3 ]](X-1)=4^[2 ]");
    ASSERT_TRUE(term);
    int count = 0;
    EXPECT_TRUE(test_support::ParentsAreConsistent(*term, &count));
    EXPECT_GT(count, 8);
}

} // namespace
} // namespace simulations::equations
