// Random linear equations with known solutions: the automatic solver ends
// with exactly that solution, and every equation on the way is equivalent
// to the first, checked by exact substitution.

#include "simulations/equations/engine/equation_entry.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace simulations::equations {
namespace {

using test_support::Difference;
using test_support::MakeRational;
using test_support::Rational;

// A number of hundredths as the pupil types it: "-3", "12.5", "0.07".
std::string Typed(int hundredths) {
    // The sign is taken off first because -5 / 100 is 0 in integer division and would lose it. For
    // -5 the pieces are "-", "0", ".0" and "5", which gives "-0.05".
    std::string text = hundredths < 0 ? "-" : "";
    const int magnitude = hundredths < 0 ? -hundredths : hundredths;
    text += std::to_string(magnitude / 100);
    if (magnitude % 100 != 0) {
        text += "." + std::to_string(magnitude % 100 / 10);
        if (magnitude % 10 != 0)
            text += std::to_string(magnitude % 10);
    }
    return text;
}

// Dereferences unchecked, so the arguments must be ones for which MakeRational yields a value.
Rational R(long long num, long long den = 1) {
    return *MakeRational(num, den);
}

// Works over the product of the denominators: 1/2 - 1/3 is (1*3 - 1*2) / (2*3) = 1/6.
Rational Sub(const Rational& a, const Rational& b) {
    return *MakeRational(a.num * b.den - b.num * a.den, a.den * b.den);
}

// The numerator of b must not be 0. The generators ensure this by drawing again when the
// coefficient of X vanishes.
Rational Div(const Rational& a, const Rational& b) {
    return *MakeRational(a.num * b.den, a.den * b.num);
}

// The solution is worked out from the drawn coefficients alone, without the engine, so it can
// serve as an independent check.
struct Generated {
    std::string text;
    Rational solution;
};

// Each shape draws its coefficients, starts over if X would cancel, and returns the typed text
// together with the solution in closed form. The shapes share one random stream, so changing the
// number of draws in one of them changes the equations that follow.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Both ends are included.
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    // Whole numbers, or numbers with one or two decimals.
    int Coefficient() {
        // The results are in hundredths. The ranges stop at 20, 99.9 and 99.99, which keeps the
        // typed numbers within the four digits the parser allows. 0 can be drawn too.
        switch (Between(0, 2)) {
        case 0:
            return Between(-20, 20) * 100;
        case 1:
            return Between(-999, 999) * 10;
        default:
            return Between(-9999, 9999);
        }
    }

    // aX+b=cX+d
    Generated Plain() {
        const int a = Coefficient(), b = Coefficient(), c = Coefficient(), d = Coefficient();
        // With equal coefficients X cancels and there is no single solution.
        if (a == c)
            return Plain();
        // The "+" is fixed, so a negative number is typed as in "2X+-3" and its minus is read as a
        // sign. Moving the X terms left gives X = (d-b)/(a-c): for 2X+3=0X+7 that is 4/2 = 2.
        return {Typed(a) + "X+" + Typed(b) + "=" + Typed(c) + "X+" + Typed(d),
                Div(R(d - b, 100), R(a - c, 100))};
    }

    // p(qX+r)+s=tX+u, whole p, q, r
    Generated Bracketed() {
        const int p = Between(-9, 9), q = Between(-9, 9), r = Between(-20, 20);
        const int s = Coefficient(), t = Coefficient(), u = Coefficient();
        // t is in hundredths while p and q are whole, hence the factor 100. Otherwise X = (u - s -
        // p*r) / (p*q - t): 2(1X+3)+0=0X+10 gives (10-6)/2 = 2.
        if (p == 0 || p * q * 100 == t)
            return Bracketed();
        // p q X + p r + s = t X + u
        return {Typed(p * 100) + "(" + Typed(q * 100) + "X+" + Typed(r * 100) + ")+" + Typed(s) +
                    "=" + Typed(t) + "X+" + Typed(u),
                Div(Sub(R(u - s, 100), R(p * r)), Sub(R(p * q), R(t, 100)))};
    }

    // a/b X + c/d = e X + f/g, and (X+h)/k on the left
    Generated Fractions() {
        // Denominators are drawn from 1 upwards, so none of them is 0.
        const int a = Between(-9, 9), b = Between(1, 12), c = Between(-9, 9), d = Between(1, 12);
        const int e = Between(-9, 9), f = Between(-20, 20), g = Between(1, 12);
        const int h = Between(-9, 9), k = Between(1, 9);
        // a/b X + c/d + (X+h)/k = e X + f/g
        const Rational coefficient = Sub(*MakeRational(a * k + b, b * k), R(e));
        // This is a/b + 1/k - e, the factor of X once the X terms stand on the left. At 0 there is
        // no single solution.
        if (coefficient.num == 0)
            return Fractions();
        // The numbers moved to the right side: f/g - (c/d + h/k).
        const Rational constant = Sub(R(f, g), *MakeRational(c * k + h * d, d * k));
        return {"[[" + Typed(a * 100) + " ]/[" + Typed(b * 100) + " ]]X+[[" + Typed(c * 100) +
                    " ]/[" + Typed(d * 100) + " ]]+[[X+" + Typed(h * 100) + " ]/[" +
                    Typed(k * 100) + " ]]=" + Typed(e * 100) + "X+[[" + Typed(f * 100) + " ]/[" +
                    Typed(g * 100) + " ]]",
                Div(constant, coefficient)};
    }

    // X/p+X/q=r(X-s), whole
    Generated Denominators() {
        const int p = Between(1, 12), q = Between(1, 12), r = Between(-5, 5), s = Between(-9, 9);
        // 1/p + 1/q is (p+q)/(p*q), and r*X comes over from the right, which leaves -r*s there.
        // For X/1+X/1=1(X-3) the coefficient is 2 - 1 = 1 and the solution -3.
        const Rational coefficient = Sub(*MakeRational(p + q, p * q), R(r));
        if (coefficient.num == 0)
            return Denominators();
        return {"X/" + std::to_string(p) + "+X/" + std::to_string(q) + "=" + Typed(r * 100) +
                    "(X-" + Typed(s * 100) + ")",
                Div(R(-r * s), coefficient)};
    }

private:
    std::mt19937 m_random;
};

std::string Answer(const Rational& solution) {
    return "X=" + test_support::ToString(solution);
}

// Follows the order of a real entry: check, prepare, solve. Equivalence is tested after each
// stage, so a failure names the stage that altered the solution.
void ExpectSolvedExactly(const Generated& g) {
    SCOPED_TRACE(g.text);
    test_support::RecordedMessages messages;
    CEquationParser parser;
    EntryResult entry = CheckEntry(parser, g.text, KEYPAD_EQUATION);
    // Leaves this function before the term is dereferenced when the entry was not accepted.
    ASSERT_EQ(entry.status, EquationStatus::Ok)
        << (messages.texts().empty() ? "" : messages.texts()[0]);
    auto& equation = static_cast<CEquExp&>(*entry.term);
    // Solution + 1, a second point. A linear difference that is 0 at the solution and not 0 here
    // cannot be identically 0.
    const Rational other = Sub(g.solution, R(-1));
    const auto expectEquivalent = [&](const CEquExp& e) {
        // Linear in X, zero at the solution and not elsewhere: the same
        // equation as the first.
        EXPECT_LE(e.GetDegreeRange().highest, 1) << ToText(e);
        EXPECT_EQ(Difference(e, g.solution), R(0)) << ToText(e);
        const auto elsewhere = Difference(e, other);
        ASSERT_TRUE(elsewhere) << ToText(e);
        EXPECT_NE(*elsewhere, R(0)) << ToText(e);
        EXPECT_TRUE(test_support::ParentsAreConsistent(e)) << ToText(e);
    };
    expectEquivalent(equation);
    ASSERT_EQ(PrepareEquation(equation), EquationStatus::Ok);
    expectEquivalent(equation);
    // The callback tests the tree at the steps the solver reports, not just at the end.
    const EquationStatus status =
        SolveAutomatically(equation, [&](int, int, const CEquExp& e) { expectEquivalent(e); });
    EXPECT_EQ(status, EquationStatus::Ok) << ToText(equation);
    EXPECT_EQ(ToText(equation), Answer(g.solution));
    EXPECT_TRUE(messages.texts().empty());
}

TEST(SolveProperty, RandomEquationsEndWithTheirExactSolution) {
    Generator generator(20240611);
    const std::vector<std::pair<const char*, std::function<Generated()>>> shapes = {
        {"aX+b=cX+d", [&] { return generator.Plain(); }},
        {"brackets", [&] { return generator.Bracketed(); }},
        {"fractions", [&] { return generator.Fractions(); }},
        {"denominators", [&] { return generator.Denominators(); }},
    };
    for (const auto& [name, generate] : shapes) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 1000; ++i) {
            ExpectSolvedExactly(generate());
            // A failed ASSERT leaves only ExpectSolvedExactly, so the loop has to look for
            // failures itself. Stopping at the first one keeps the output to a single equation.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Covers a dropped trailing zero, a zero needed after the point and a minus in front of a whole
// part of 0.
TEST(SolveProperty, TypedTextsOfTheGeneratorRead) {
    EXPECT_EQ(Typed(-300), "-3");
    EXPECT_EQ(Typed(1250), "12.5");
    EXPECT_EQ(Typed(7), "0.07");
    EXPECT_EQ(Typed(-5), "-0.05");
}

} // namespace
} // namespace simulations::equations
