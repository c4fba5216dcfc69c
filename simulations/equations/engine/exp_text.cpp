/*
 * Writes a term as text by walking its tree recursively, without changing it. Text puts the minus
 * of the sign flag in front of what Body writes for the kind of term, and Body calls back into
 * Text or Operand for the children. Operand decides whether a part can stand as it is or needs
 * square brackets to keep its place in one line.
 */
#include "simulations/equations/engine/exp_text.h"

#include "simulations/equations/engine/equation.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/terms.h"

namespace simulations::equations {

namespace {

std::string Text(const CExp& term);

// A term's text without the minus of its own sign flag.
std::string Body(const CExp& term);

// The minus goes outside the brackets: minus one half reads -[1/2]. An X term is left out because
// its body already shows the sign, so a grouped one reads [-[1/2]X].
std::string Grouped(const CExp& term) {
    return (term.IsNegative() && !term.AsVarExp() ? "-[" : "[") + Body(term) + "]";
}

// 3X can stand bare, but an X term with a fractional coefficient cannot: over 4 it has to read
// [[1/2]X]/4.
bool IsPlain(const CExp& term) {
    if (term.AsMonoExp() || term.AsWrapExp())
        return true;
    if (const auto* x = exp_cast<CVarExp>(&term))
        return x->coefficient()->AsMonoExp();
    return false;
}

// A coefficient, factor, base or fraction part: plain terms as they are,
// anything else grouped.
std::string Operand(const CExp& term) {
    return IsPlain(term) ? Text(term) : Grouped(term);
}

// A part that brings its own minus needs no plus, so X and -3 join to X-3. An empty sum still
// yields a visible text.
std::string SumText(const CIntExp& sum) {
    if (sum.terms().empty())
        return "[]";
    std::string text;
    for (const ExpPtr& term : sum.terms()) {
        const std::string part = Text(*term);
        if (!text.empty() && !part.starts_with('-'))
            text += '+';
        text += part;
    }
    return text;
}

std::string VariableText(const CVarExp& x) {
    std::string text;
    const CExp& c = *x.coefficient();
    // Empty for a coefficient that is not a number, which then goes to Operand. 1 and -1 leave
    // just the sign, giving X and -X.
    const auto value = NumberValue(c);
    if (value && (value->IsOne() || value->IsMinusOne()))
        text = value->IsNegative() ? "-" : "";
    else
        text = Operand(c);
    text += 'X';
    if (x.power() != 1)
        text += "^" + std::to_string(x.power());
    return text;
}

std::string Body(const CExp& term) {
    switch (term.kind()) {
    case ExpKind::Equation: {
        const auto& e = static_cast<const CEquExp&>(term);
        return Text(*e.left()) + "=" + Text(*e.right());
    }
    case ExpKind::Number:
        return static_cast<const CMonoExp&>(term).digits();
    case ExpKind::Variable:
        return VariableText(static_cast<const CVarExp&>(term));
    case ExpKind::Fraction: {
        const auto& f = static_cast<const CFractExp&>(term);
        return Operand(*f.numerator()) + "/" + Operand(*f.denominator());
    }
    case ExpKind::Sum:
        return SumText(static_cast<const CIntExp&>(term));
    case ExpKind::Product: {
        const auto& p = static_cast<const CMultiExp&>(term);
        // A product on the right is grouped, since text read from left to right would otherwise
        // regroup its factors; one on the left already reads in the right order. Whether a times
        // sign is written is asked of the right factor.
        const std::string right =
            p.right()->AsMultiExp() ? Grouped(*p.right()) : Operand(*p.right());
        const std::string left = p.left()->AsMultiExp() ? Text(*p.left()) : Operand(*p.left());
        return left + (p.right()->NeedsTimesSign() ? "*" : "") + right;
    }
    case ExpKind::Power: {
        const auto& p = static_cast<const CPowExp&>(term);
        const CExp& base = *p.base();
        // A minus of the base stays inside the group: [-2]^2.
        const std::string baseText = (base.AsWrapExp() || base.AsMonoExp()) && !base.IsNegative()
                                         ? Text(base)
                                         : "[" + Text(base) + "]";
        return baseText + "^" + std::to_string(p.exponent());
    }
    case ExpKind::Bracket:
        return "(" + Text(*static_cast<const CWrapExp&>(term).inner()) + ")";
    }
    return {};
}

// Equations show no sign of their own, and an X term's minus comes from its coefficient in
// VariableText; adding it here would print it twice.
std::string Text(const CExp& term) {
    const bool signed_ = term.IsNegative() && !term.AsEquExp() && !term.AsVarExp();
    return (signed_ ? "-" : "") + Body(term);
}

} // namespace

std::string ToText(const CExp& term) {
    return Text(term);
}

} // namespace simulations::equations
