/*
 * Supports the engine's tests with a message recorder, guarded parsing, tree checks, exact
 * arithmetic and a solver trace. Evaluate walks a term recursively in 128-bit fractions, and an
 * empty optional from a zero denominator or an oversized product travels up to the caller in place
 * of a wrong number. Fractions come from MakeRational or are built with a positive denominator,
 * which keeps them comparable. SolveText chains parsing, preparation and solving, and keeps the
 * equation's text after each reported step.
 */
#include "simulations/equations/engine/tests/equation_fixture.h"

#include "simulations/equations/engine/exp_text.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/terms.h"

#include "platform/text.h"

#include <gtest/gtest.h>

namespace simulations::equations::test_support {

namespace {

// Euclid's algorithm on absolute values. If one argument is zero the other is the result, so
// MakeRational turns 0/5 into 0/1.
__int128 Gcd128(__int128 a, __int128 b) {
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const __int128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Products beyond this are refused; the sums of two of them still fit.
bool TooLarge(__int128 a, __int128 b) {
    const long double product = static_cast<long double>(a) * static_cast<long double>(b);
    return product > 1e36L || product < -1e36L;
}

// Scales both fractions to the least common denominator, which keeps the products small: for 1/4 +
// 1/6, g is 2, da 2 and db 3, giving (1*3 + 1*2)/12 = 5/12.
std::optional<Rational> Add(const Rational& a, const Rational& b) {
    const __int128 g = Gcd128(a.den, b.den);
    const __int128 da = a.den / g;
    const __int128 db = b.den / g;
    if (TooLarge(a.num, db) || TooLarge(b.num, da) || TooLarge(a.den, db))
        return std::nullopt;
    return MakeRational(a.num * db + b.num * da, a.den * db);
}

// The limit applies before reduction, so a product can be refused although its reduced form would
// fit.
std::optional<Rational> Multiply(const Rational& a, const Rational& b) {
    if (TooLarge(a.num, b.num) || TooLarge(a.den, b.den))
        return std::nullopt;
    return MakeRational(a.num * b.num, a.den * b.den);
}

std::optional<Rational> Divide(const Rational& a, const Rational& b) {
    if (b.num == 0)
        return std::nullopt;
    // With b.num nonzero the reciprocal exists, so the dereference holds. MakeRational also moves
    // a negative sign up: dividing by -2/3 multiplies by -3/2.
    return Multiply(a, *MakeRational(b.den, b.num));
}

Rational FromDecimal(Decimal d) {
    return *MakeRational(d.units(), Decimal::kScale);
}

// An empty value passes through, so callers can negate without testing for failure first.
std::optional<Rational> Negated(std::optional<Rational> r, bool negate) {
    if (r && negate)
        r->num = -r->num;
    return r;
}

} // namespace

// The sink writes into m_texts through this, so m_texts must stay declared before m_sink: it is
// then built first and destroyed last.
RecordedMessages::RecordedMessages()
    : m_sink([this](const std::string& text) { m_texts.push_back(platform::cp932ToUtf8(text)); }) {}

// The recorder lets a failure quote the engine's own message. The term is assigned only if
// ParseTerm returns, so it stays null when parsing throws.
ExpPtr Parse(const std::string& text) {
    RecordedMessages messages;
    CEquationParser parser;
    ExpPtr term;
    const EquationStatus status = RunGuarded([&] { term = parser.ParseTerm(text); });
    EXPECT_EQ(status, EquationStatus::Ok)
        << text << ": " << (messages.texts().empty() ? "" : messages.texts()[0]);
    return term;
}

std::unique_ptr<CEquExp> ParseEquation(const std::string& text) {
    ExpPtr term = Parse(text);
    if (!term || !term->AsEquExp()) {
        ADD_FAILURE() << text << " is no equation";
        return nullptr;
    }
    // The kind was checked above, so the cast holds; release passes the tree to the new owner
    // without freeing it.
    return std::unique_ptr<CEquExp>(static_cast<CEquExp*>(term.release()));
}

// A failed preparation is reported as a test failure, but the equation is still returned; null
// means that the text gave no equation.
std::unique_ptr<CEquExp> Prepared(const std::string& text) {
    std::unique_ptr<CEquExp> equation = ParseEquation(text);
    if (equation) {
        EXPECT_EQ(PrepareEquation(*equation), EquationStatus::Ok) << text;
    }
    return equation;
}

std::vector<const CExp*> Children(const CExp& term) {
    if (const auto* e = exp_cast<CEquExp>(&term))
        return {e->left(), e->right()};
    if (const auto* s = exp_cast<CIntExp>(&term)) {
        std::vector<const CExp*> children;
        for (const ExpPtr& child : s->terms())
            children.push_back(child.get());
        return children;
    }
    if (const auto* p = exp_cast<CMultiExp>(&term))
        return {p->left(), p->right()};
    if (const auto* f = exp_cast<CFractExp>(&term))
        return {f->numerator(), f->denominator()};
    if (const auto* x = exp_cast<CVarExp>(&term))
        return {x->coefficient()};
    if (const auto* w = exp_cast<CWrapExp>(&term))
        return {w->inner()};
    // The exponent is a plain int, so the base is the only child.
    if (const auto* p = exp_cast<CPowExp>(&term))
        return {p->base()};
    return {};
}

// Walks the tree with an explicit stack. The root's own parent is not checked, and *count, which
// includes the root, is written only on success.
bool ParentsAreConsistent(const CExp& root, int* count) {
    std::vector<const CExp*> pending = {&root};
    int visited = 0;
    while (!pending.empty()) {
        const CExp* t = pending.back();
        pending.pop_back();
        ++visited;
        for (const CExp* child : Children(*t)) {
            if (!child || child->GetParent() != t)
                return false;
            pending.push_back(child);
        }
    }
    if (count)
        *count = visited;
    return true;
}

// Gives each value a single form, which the memberwise == relies on: 2/-4 becomes -2/4, then -1/2.
std::optional<Rational> MakeRational(__int128 num, __int128 den) {
    if (den == 0)
        return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 g = Gcd128(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    return Rational{num, den};
}

std::string ToString(const Rational& r) {
    const auto text = [](__int128 v) {
        const bool negative = v < 0;
        // Negating as unsigned also covers the most negative value, whose positive counterpart
        // does not fit the signed type.
        unsigned __int128 u = negative ? -static_cast<unsigned __int128>(v) : v;
        std::string digits;
        // The body runs at least once, so zero gives "0" and not an empty string.
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
            u /= 10;
        } while (u != 0);
        return (negative ? "-" : "") + digits;
    };
    return r.den == 1 ? text(r.num) : text(r.num) + "/" + text(r.den);
}

std::optional<Rational> Evaluate(const CExp& term, const Rational& x) {
    switch (term.kind()) {
    case ExpKind::Equation:
        return std::nullopt;
    case ExpKind::Number: {
        Decimal value;
        if (!term.GetValue(value))
            return std::nullopt;
        return FromDecimal(value);
    }
    case ExpKind::Variable: {
        const auto& v = static_cast<const CVarExp&>(term);
        // The sign comes with the coefficient, so Negated is not applied here. With coefficient 2,
        // power 2 and x = 3 the result goes 2, 6, 18.
        std::optional<Rational> result = Evaluate(*v.coefficient(), x);
        for (int i = 0; i < v.power() && result; ++i)
            result = Multiply(*result, x);
        return result;
    }
    case ExpKind::Fraction: {
        const auto& f = static_cast<const CFractExp&>(term);
        const auto n = Evaluate(*f.numerator(), x);
        const auto d = Evaluate(*f.denominator(), x);
        return Negated(n && d ? Divide(*n, *d) : std::nullopt, term.IsNegative());
    }
    case ExpKind::Sum: {
        // Starts at 0/1, the value of an empty sum. Once a term fails, total stays empty through
        // the remaining terms.
        std::optional<Rational> total = Rational{};
        for (const ExpPtr& t : static_cast<const CIntExp&>(term).terms()) {
            const auto value = Evaluate(*t, x);
            total = total && value ? Add(*total, *value) : std::nullopt;
        }
        return Negated(total, term.IsNegative());
    }
    case ExpKind::Product: {
        const auto& p = static_cast<const CMultiExp&>(term);
        const auto l = Evaluate(*p.left(), x);
        const auto r = Evaluate(*p.right(), x);
        return Negated(l && r ? Multiply(*l, *r) : std::nullopt, term.IsNegative());
    }
    case ExpKind::Power: {
        const auto& p = static_cast<const CPowExp&>(term);
        const auto base = Evaluate(*p.base(), x);
        // Starting at 1 makes exponent 0 give 1, yet a base without a value still gives none. The
        // sign applies after the power, so a negated 2 squared is -4.
        std::optional<Rational> result = Rational{1, 1};
        for (int i = 0; i < p.exponent() && result && base; ++i)
            result = Multiply(*result, *base);
        return Negated(base ? result : std::nullopt, term.IsNegative());
    }
    case ExpKind::Bracket:
        return Negated(Evaluate(*static_cast<const CWrapExp&>(term).inner(), x), term.IsNegative());
    }
    return std::nullopt;
}

// Zero means that x solves the equation: 2X+3=7 at x = 2 gives 7 - 7. Flipping only the numerator
// leaves the denominator positive.
std::optional<Rational> Difference(const CEquExp& equation, const Rational& x) {
    const auto l = Evaluate(*equation.left(), x);
    const auto r = Evaluate(*equation.right(), x);
    if (!l || !r)
        return std::nullopt;
    return Add(*l, Rational{-r->num, r->den});
}

SolveTrace SolveText(const std::string& text, int stepLimit) {
    SolveTrace trace;
    std::unique_ptr<CEquExp> equation = Prepared(text);
    if (!equation) {
        trace.status = EquationStatus::BadEquation;
        return trace;
    }
    trace.status = SolveAutomatically(
        *equation,
        [&](int kind, int value, const CEquExp& e) {
            // The equation changes in place from step to step, so the text is taken at once.
            trace.steps.push_back({kind, value, ToText(e)});
        },
        stepLimit);
    trace.final = ToText(*equation);
    return trace;
}

} // namespace simulations::equations::test_support
