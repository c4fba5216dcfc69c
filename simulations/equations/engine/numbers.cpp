/*
 * Implements the number and fraction terms: exact decimal arithmetic for the one, sign handling
 * and cancelling for the other. A number keeps its digits as text beside an unsigned magnitude,
 * with the sign in the flag shared by all terms; arithmetic without a usable result aborts with an
 * overflow. Each rewriting pass on a fraction first runs through numerator and denominator and
 * then calls Reduce. Reduce may put another term in the fraction's place, so the fraction must not
 * be used after it.
 */
#include "simulations/equations/engine/numbers.h"

#include "simulations/equations/engine/equation_messages.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/terms.h"

#include <algorithm>
#include <climits>

namespace simulations::equations {

// Empty both for other kinds of terms and for a number whose digits could not be read, so callers
// can test for a usable number in one go.
std::optional<Decimal> NumberValue(const CExp& term) {
    Decimal value;
    if (term.AsMonoExp() && term.GetValue(value))
        return value;
    return std::nullopt;
}

// Abort leaves by an exception, so the dereference below is reached only with a value.
Decimal OrOverflow(std::optional<Decimal> value) {
    if (!value)
        Abort(EquationStatus::Overflow);
    return *value;
}

ExpPtr NumberOrOverflow(std::optional<Decimal> value) {
    return CMonoExp::Make(OrOverflow(value));
}

// Numbers.

CMonoExp::CMonoExp(std::string_view text) : CExp(kKind) {
    // The minus goes into the flag and the digits stay as typed: -5 is held as a flag and the text
    // 5.
    if (!text.empty() && text.front() == '-') {
        m_bNegative = true;
        text.remove_prefix(1);
    }
    m_strDigits = text;
    // The magnitude must not carry a sign. A second minus, as in --5, therefore leaves the number
    // without a magnitude, and Value will abort on it.
    if (!text.starts_with('-'))
        m_magnitude = Decimal::FromText(text);
    // Keeps zero from being negative, so -0 is held as 0.
    if (m_magnitude && m_magnitude->IsZero())
        m_bNegative = false;
}

CMonoExp::CMonoExp(Decimal value) : CExp(kKind) {
    SetValue(value);
}

ExpPtr CMonoExp::Make(int value) {
    return Make(*Decimal::FromInteger(value));
}

// Aborts where GetValue returns false; use it only where an unreadable number has to end the
// operation.
Decimal CMonoExp::Value() const {
    if (!m_magnitude)
        Abort(EquationStatus::Overflow);
    return m_bNegative ? m_magnitude->Negated() : *m_magnitude;
}

// The held text is rewritten from the value, so the digits as typed are lost here.
bool CMonoExp::SetValue(Decimal value) {
    m_bNegative = value.IsNegative();
    m_magnitude = value.Abs();
    m_strDigits = m_magnitude->Text();
    return true;
}

bool CMonoExp::GetValue(Decimal& value) const {
    if (!m_magnitude)
        return false;
    value = m_bNegative ? m_magnitude->Negated() : *m_magnitude;
    return true;
}

bool CMonoExp::IsZero() const {
    return m_magnitude && m_magnitude->IsZero();
}

void CMonoExp::SetNegative(bool negative) {
    m_bNegative = negative && !IsZero();
}

bool CMonoExp::Negate() {
    if (!IsZero())
        m_bNegative = !m_bNegative;
    return m_bNegative;
}

ExpPtr CMonoExp::AddLike(const CExp& other) const {
    if (!other.AsMonoExp())
        return nullptr;
    return NumberOrOverflow(equations::Add(Value(), static_cast<const CMonoExp&>(other).Value()));
}

ExpPtr CMonoExp::Copy(CExp* parent) const {
    // Starts from zero and takes over text and magnitude, instead of going through SetValue, so
    // that the typed digits survive and unreadable numbers can be copied too.
    auto copy = std::make_unique<CMonoExp>(kZero);
    copy->m_strDigits = m_strDigits;
    copy->m_magnitude = m_magnitude;
    return WithSign(std::move(copy), parent);
}

bool CMonoExp::IsEqual(const CExp& other) const {
    const auto* number = exp_cast<CMonoExp>(&other);
    if (!number)
        return false;
    // Numbers compare by value, however their digits are written. If either one is unreadable,
    // sign and text decide.
    if (m_magnitude && number->m_magnitude)
        return Value() == number->Value();
    return m_bNegative == number->m_bNegative && m_strDigits == number->m_strDigits;
}

void CMonoExp::Survey() const {
    if (m_magnitude)
        SolveSurvey.maxDecimals = std::max(SolveSurvey.maxDecimals, m_magnitude->DecimalsCount());
}

// Two numbers are multiplied out, a factor 1 disappears and -1 turns into a sign change.
// Everything else stays a product, a factor of 0 included: 0 times (X+1) is not folded here.
ExpPtr CMonoExp::MultiplyNumber(ExpPtr self, ExpPtr other) {
    if (other->AsVarExp()) {
        // The X term's own rule builds the product with X on the left; SwapFactors then turns it
        // back so that the number comes first.
        ExpPtr result = MultiplyBy(std::move(other), std::move(self));
        result->SwapFactors();
        return result;
    }
    const auto* me = static_cast<const CMonoExp*>(self.get());
    if (const auto* number = exp_cast<CMonoExp>(other.get()))
        return NumberOrOverflow(Multiply(me->Value(), number->Value()));
    const Decimal value = me->Value();
    if (value.IsOne())
        return other;
    if (value.IsMinusOne()) {
        other->Negate();
        return other;
    }
    return std::make_unique<CMultiExp>(std::move(self), std::move(other));
}

// Fractions.

CFractExp::CFractExp(ExpPtr numerator, ExpPtr denominator)
    : CExp(kKind), m_pNumerator(std::move(numerator)), m_pDenominator(std::move(denominator)) {
    // Both parts must be present. Their signs are combined into the fraction's flag and then
    // cleared, so -3 over -4 is held as a positive 3 over 4, and -3 over 4 as a negative one.
    m_pNumerator->SetParent(this);
    m_pDenominator->SetParent(this);
    m_bNegative = m_pNumerator->IsNegative() != m_pDenominator->IsNegative();
    m_pNumerator->SetNegative(false);
    m_pDenominator->SetNegative(false);
}

// The check for a zero denominator sits here and not in the constructor, so new fractions should
// be built through Make.
ExpPtr CFractExp::Make(ExpPtr numerator, ExpPtr denominator) {
    if (denominator->IsZero())
        Abort(EquationStatus::ZeroDenominator);
    return std::make_unique<CFractExp>(std::move(numerator), std::move(denominator));
}

bool CFractExp::IsReducible() const {
    const auto numerator = NumberValue(*m_pNumerator);
    const auto denominator = NumberValue(*m_pDenominator);
    if (!numerator || !denominator || denominator->IsZero())
        return false;
    // Nothing over anything reduces to 0: X = 0/c is no answer yet.
    if (numerator->IsZero())
        return true;
    // The whole parts; a value beyond the int range is never reduced, so it
    // is not reducible either.
    const auto whole = [](Decimal v) -> std::optional<int> {
        const std::int64_t t = v.Truncated();
        if (t < INT_MIN || t > INT_MAX)
            return std::nullopt;
        return static_cast<int>(t);
    };
    const auto n = whole(*numerator);
    const auto d = whole(*denominator);
    // 6 over 4 has the common divisor 2 and counts as reducible; 3 over 4 does not.
    return n && d && Gcd(*n, *d) != 1;
}

void CFractExp::CollectDenominatorLcm(int* lcm) const {
    // A negative value marks an earlier denominator that was not a whole number. It is kept, so
    // one such denominator decides the result for the whole term.
    if (*lcm < 0)
        return;
    if (const auto value = NumberValue(*m_pDenominator)) {
        if (value->IsZero())
            Abort(EquationStatus::ZeroDenominator);
        if (const auto whole = value->ToInt()) {
            // With 4 collected so far, a denominator of 6 gives 12. The caller has to start from a
            // positive number, because the failure mark is that number negated.
            const auto folded = Lcm(*lcm, *whole);
            if (!folded)
                Abort(EquationStatus::Overflow);
            *lcm = *folded;
            return;
        }
    }
    *lcm = -*lcm;
}

void CFractExp::Survey() const {
    m_pNumerator->Survey();
    m_pDenominator->Survey();
    SolveSurvey.fractionPresent = 1;
    // Any denominator other than a plain number sets this, even a bracket that holds no X.
    if (!m_pDenominator->AsMonoExp())
        SolveSurvey.variableDenominator = 1;
    if (IsReducible())
        SolveSurvey.reducibleFraction = 1;
}

// Reduce has to come last: it works on the children as the pass left them, and it may delete this
// fraction before it returns.
template <class Pass> void CFractExp::RunPass(Pass pass) {
    pass(*m_pNumerator);
    pass(*m_pDenominator);
    Reduce();
}

void CFractExp::Expand() {
    RunPass([](CExp& t) { t.Expand(); });
}
void CFractExp::CollectLikeTerms() {
    RunPass([](CExp& t) { t.CollectLikeTerms(); });
}
void CFractExp::Calculate() {
    RunPass([](CExp& t) { t.Calculate(); });
}
void CFractExp::Prepare() {
    RunPass([](CExp& t) { t.Prepare(); });
}

ExpPtr CFractExp::ArrangeReplacement() {
    const auto* x = exp_cast<CVarExp>(m_pNumerator.get());
    if (!x)
        return nullptr;
    // Three X over four becomes three quarters X.
    ExpPtr coefficient = MakeFraction(x->coefficient()->Copy(), m_pDenominator->Copy());
    ExpPtr arranged = std::make_unique<CVarExp>(x->power(), std::move(coefficient));
    if (IsNegative())
        arranged->Negate();
    return arranged;
}

DegreeRange CFractExp::GetDegreeRange() const {
    // A numerator with X below it (6 over X, itself over 5) keeps its
    // lowest power: the quotient is no more linear than the numerator.
    const DegreeRange numerator = m_pNumerator->GetDegreeRange();
    // The numerator's lowest power counts as at most 0, so a numerator starting at X over 5 gives
    // 0 and not 1. For 6 over X it is 0 - 1 = -1, and dividing that by 5 leaves -1.
    return {ClampDegree(std::min(0LL, static_cast<long long>(numerator.lowest)) -
                        m_pDenominator->GetDegreeRange().highest),
            numerator.highest};
}

// After the swap the parameter holds the old child, which goes back to the caller. If old is not a
// child, the replacement is destroyed and the tree stays as it was.
ExpPtr CFractExp::ReplaceChild(CExp* old, ExpPtr replacement) {
    ExpPtr* slot = old == m_pNumerator.get()     ? &m_pNumerator
                   : old == m_pDenominator.get() ? &m_pDenominator
                                                 : nullptr;
    if (!slot)
        return nullptr;
    replacement->SetParent(this);
    std::swap(*slot, replacement);
    return replacement;
}

ExpPtr CFractExp::Copy(CExp* parent) const {
    // WithSign has to act after the constructor, which derives a sign from the copied parts and
    // would otherwise lose the fraction's own.
    return WithSign(std::make_unique<CFractExp>(m_pNumerator->Copy(), m_pDenominator->Copy()),
                    parent);
}

bool CFractExp::IsEqual(const CExp& other) const {
    const auto* fraction = exp_cast<CFractExp>(&other);
    return fraction && m_pNumerator->IsEqual(*fraction->m_pNumerator) &&
           m_pDenominator->IsEqual(*fraction->m_pDenominator);
}

bool CFractExp::IsConstant() const {
    return m_pNumerator->IsConstant() && m_pDenominator->IsConstant();
}

bool CFractExp::IsNumericProduct() const {
    return m_pNumerator->IsNumericProduct() && m_pDenominator->IsNumericProduct();
}

// Steps 1, 5 and 7 can put another term in this fraction's place. The local self, here or in
// ReplaceByNumerator, then owns the fraction and deletes it at the end of its scope, so each of
// these paths ends without touching a member again. With a denominator that is not a number, only
// steps 1 and 2 apply.
void CFractExp::Reduce() {
    // 1. Nothing over anything is 0.
    if (m_pNumerator->AsMonoExp() && m_pNumerator->IsZero()) {
        ExpPtr self = ReplaceBy(CMonoExp::Make(0));
        return;
    }
    // 2. The sign of the quotient stands on the fraction.
    if (m_pNumerator->IsNegative() != m_pDenominator->IsNegative())
        m_bNegative = !m_bNegative;
    // Repeated although the constructor does the same, because a pass may have left a negative
    // child since. The flag is flipped, not set: a negative fraction over a numerator that turned
    // negative becomes positive.
    m_pNumerator->SetNegative(false);
    m_pDenominator->SetNegative(false);

    // 3. Decimals in the denominator and in a numerator of numbers and X
    // terms with numbers for coefficients become whole numbers: 0.5 over
    // 1.25 is 50 over 125, 8X+8 over 0.7 is 80X+80 over 7. (A decimal left
    // in a denominator would outlive every clearing of decimals.)
    auto* denominator = exp_cast<CMonoExp>(m_pDenominator.get());
    if (!denominator)
        return;
    // A numerator that is not a sum counts as a list of one. The pointers stay good through the
    // steps below, which change the numbers in place.
    const std::vector<CExp*> numeratorTerms = m_pNumerator->Terms();
    std::vector<CMonoExp*> toScale;
    for (CExp* t : numeratorTerms) {
        CExp* number = t;
        if (const auto* variable = exp_cast<CVarExp>(t))
            number = variable->coefficient();
        if (!number->AsMonoExp()) {
            // One unsuitable term calls off the scaling of the whole fraction: the emptied list no
            // longer matches the term count. Scaling just some of the terms would change the
            // value.
            toScale.clear();
            break;
        }
        toScale.push_back(static_cast<CMonoExp*>(number));
    }
    if (toScale.size() == numeratorTerms.size()) {
        // The part with the most decimals sets the scale. 0.5 over 1.25 has two, giving 50 over
        // 125, which step 7 then divides by 25 to 2 over 5.
        int places = denominator->Value().DecimalsCount();
        for (const CMonoExp* number : toScale)
            places = std::max(places, number->Value().DecimalsCount());
        if (places > 0) {
            const Decimal scale = *TenToThe(places);
            denominator->SetValue(OrOverflow(Multiply(denominator->Value(), scale)));
            for (CMonoExp* number : toScale)
                number->SetValue(OrOverflow(Multiply(number->Value(), scale)));
            termsChanged = 1;
        }
    }

    // 4. Only a whole denominator in the int range is divided.
    const Decimal d = denominator->Value();
    // Empty for a denominator that still has decimals or exceeds int; the fraction then stays as
    // it is.
    const std::optional<int> wholeDenominator = d.ToInt();
    if (!wholeDenominator)
        return;
    if (d.IsZero())
        Abort(EquationStatus::ZeroDenominator);

    // 5. Anything over 1 is its numerator.
    if (*wholeDenominator == 1) {
        // The fraction's minus has to cover every term of the numerator, hence the bracket: minus
        // X+1 over 1 becomes -(X+1).
        ExpPtr copy = BracketIfSeveral(m_pNumerator->Copy());
        if (IsNegative())
            copy->Negate();
        // Dropping a denominator of 1 is not reported in termsChanged, though scaling in step 3
        // may already have set it.
        ExpPtr self = ReplaceBy(std::move(copy), /*marksChange=*/false);
        return;
    }

    // 6. The common divisor of the denominator and the numbers above it.
    std::int64_t g = *wholeDenominator;
    std::vector<CMonoExp*> toDivide;
    // No value for anything but a nonzero whole number in the int range, and a single such miss
    // ends the reduction. X terms miss too, so 4X+2 over 2 is not divided here.
    const auto divisible = [](const CExp* t) -> std::optional<int> {
        const auto value = NumberValue(*t);
        if (!value || value->IsZero())
            return std::nullopt;
        return value->ToInt();
    };
    // In a product just one number factor is divided, since dividing both would divide twice:
    // 6(X+1) over 4 becomes 3(X+1) over 2. In a sum every term must be divided: 6+4 over 2 becomes
    // 3+2 over 1.
    if (numeratorTerms.size() == 1 && m_pNumerator->AsMultiExp()) {
        const auto* product = static_cast<const CMultiExp*>(m_pNumerator.get());
        CExp* factor = product->left()->AsMonoExp() ? product->left() : product->right();
        const auto value = divisible(factor);
        if (!value)
            return;
        g = Gcd(g, *value);
        toDivide.push_back(static_cast<CMonoExp*>(factor));
    } else {
        for (CExp* t : numeratorTerms) {
            const auto value = divisible(t);
            if (!value)
                return;
            g = Gcd(g, *value);
            toDivide.push_back(static_cast<CMonoExp*>(t));
        }
    }

    // 7. Divide, the denominator first.
    if (g == 1)
        return;
    // g divides the denominator and each collected number, so the exact divisions have a result to
    // dereference.
    denominator->SetValue(*DivideExactly(d, g));
    for (CMonoExp* number : toDivide) {
        number->SetValue(*DivideExactly(number->Value(), g));
        const Decimal value = number->Value();
        auto* product = exp_cast<CMultiExp>(number->GetParent());
        if (!product || !(value.IsOne() || value.IsMinusOne()))
            continue;
        // A factor of 1 or -1 lets the product give way to its other factor.
        ExpPtr other = (product->left() == number ? product->right() : product->left())->Copy();
        if (value.IsNegative())
            other->Negate();
        // The address is kept because ReplaceBy takes other over, while the bracket is still
        // needed below.
        CExp* placed = other.get();
        ExpPtr gone = product->ReplaceBy(std::move(other));
        if (auto* bracket = exp_cast<CWrapExp>(placed))
            bracket->Unwrap();
        break; // the number died with its product
    }
    termsChanged = 1;
    // 6 over 3 is now 2 over 1 and gives way to 2. This has to stay the last statement, as the
    // call deletes the fraction when it has a parent.
    if (denominator->Value().Abs().IsOne())
        ReplaceByNumerator();
}

// Inside a sum the numerator goes in without a bracket, and one that is a bracket is replaced by
// its content. Anywhere else several terms are bracketed, so that 6+4 over 2 used as a factor
// becomes (3+2) and the factor still applies to both.
void CFractExp::ReplaceByNumerator() {
    const CExp* parent = GetParent();
    const bool inSum = parent && parent->AsIntExp();
    ExpPtr copy;
    if (const auto* bracket = exp_cast<CWrapExp>(m_pNumerator.get()); bracket && inSum)
        copy = bracket->inner()->Copy();
    else if (!inSum)
        copy = BracketIfSeveral(m_pNumerator->Copy());
    else
        copy = m_pNumerator->Copy();
    // The remaining denominator is 1 or -1, so its sign and the fraction's together decide whether
    // the numerator is negated.
    if (m_pDenominator->IsNegative() != IsNegative())
        copy->Negate();
    // The copy is tidied while it is still free, so that it enters the parent in its final form
    // and the parent is changed once.
    ExpPtr self = ReplaceBy(Arranged(std::move(copy)));
}

} // namespace simulations::equations
