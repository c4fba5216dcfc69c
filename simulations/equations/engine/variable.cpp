/*
 * Models a term in X as a power, m_nPower, over a coefficient subtree, m_pCoefficient, so 3X² is
 * the power 2 over the coefficient 3. Sign and denominators are left to the coefficient; the code
 * here adds what X changes: the power limit, the merging of nested X terms and the vanishing of a
 * term whose coefficient is 0. The term owns its coefficient and keeps its parent link right. A
 * pass that must put something else in the term's own place goes through ReplaceBy.
 */
#include "simulations/equations/engine/equation_messages.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/terms.h"

#include <utility>

namespace simulations::equations {

namespace {

// this power plus other's, refused beyond the largest power of X.
int AddedPower(int power, int added) {
    const int sum = power + added;
    if (sum > CVarExp::kMaxPower)
        Abort(EquationStatus::Overflow);
    return sum;
}

} // namespace

CVarExp::CVarExp(int power, ExpPtr coefficient) : CExp(kKind), m_nPower(power) {
    SetCoefficient(coefficient ? std::move(coefficient) : CMonoExp::Make(1));
}

// The coefficient must not be null, since its parent link is set at once. The previous one is
// destroyed, so pointers into it are dead after this call.
void CVarExp::SetCoefficient(ExpPtr coefficient) {
    m_pCoefficient = std::move(coefficient);
    m_pCoefficient->SetParent(this);
}

void CVarExp::RaisePower(int n) {
    // long long lets the product leave the int range and still be compared with kMaxPower.
    const long long power = static_cast<long long>(m_nPower) * n;
    if (power > kMaxPower)
        Abort(EquationStatus::Overflow);
    m_nPower = static_cast<int>(power);
}

bool CVarExp::IsNegative() const {
    return m_pCoefficient->IsNegative();
}

void CVarExp::SetNegative(bool negative) {
    m_pCoefficient->SetNegative(negative);
}

bool CVarExp::Negate() {
    return m_pCoefficient->Negate();
}

bool CVarExp::IsLikeTerm(const CExp& other) const {
    const auto* x = exp_cast<CVarExp>(&other);
    return x && x->m_nPower == m_nPower;
}

void CVarExp::Reduce() {
    m_pCoefficient->Reduce();
}

// Null means the two cannot be joined here. 2X² and 3X² give 5X²; 2X and -2X give a plain 0, not
// an X term with the coefficient 0.
ExpPtr CVarExp::AddLike(const CExp& other) const {
    const auto* x = exp_cast<CVarExp>(&other);
    if (!x || x->m_nPower != m_nPower || !m_pCoefficient->AsMonoExp())
        return nullptr;
    ExpPtr sum = m_pCoefficient->AddLike(*x->m_pCoefficient);
    if (!sum)
        return nullptr;
    if (sum->IsZero())
        return CMonoExp::Make(0);
    return std::make_unique<CVarExp>(m_nPower, std::move(sum));
}

const CExp* CVarExp::GetNumerator() const {
    const auto* fraction = exp_cast<CFractExp>(m_pCoefficient.get());
    if (!fraction)
        return this;
    // For (2/3)X the numerator is 2X, which exists nowhere in the tree. It is built here and
    // parked in deferredTerms, because the caller gets a bare pointer that must outlive this
    // function.
    auto view = std::make_unique<CVarExp>(m_nPower, fraction->numerator()->Copy());
    const CExp* numerator = view.get();
    deferredTerms.push_back(std::move(view));
    return numerator;
}

const CExp* CVarExp::GetDenominator() const {
    const auto* fraction = exp_cast<CFractExp>(m_pCoefficient.get());
    return fraction ? fraction->denominator() : nullptr;
}

DegreeRange CVarExp::GetDegreeRange() const {
    DegreeRange range = m_pCoefficient->GetDegreeRange();
    range.highest = ClampDegree(static_cast<long long>(range.highest) + m_nPower);
    return range;
}

void CVarExp::CollectDenominatorLcm(int* lcm) const {
    m_pCoefficient->CollectDenominatorLcm(lcm);
}

ExpPtr CVarExp::ArrangeReplacement() {
    if (auto* inner = exp_cast<CVarExp>(m_pCoefficient.get())) {
        // X times X to a power is one X term.
        m_nPower = AddedPower(m_nPower, inner->m_nPower);
        // The by-value argument takes the inner coefficient out before the assignment destroys
        // inner, whose power must have been read by then.
        SetCoefficient(std::move(inner->m_pCoefficient)); // inner dies here
        termsChanged = 1;
    }
    if (m_pCoefficient->AsMonoExp() && m_pCoefficient->IsZero())
        return CMonoExp::Make(0);
    return nullptr;
}

void CVarExp::ZeroOrArrange() {
    if (m_pCoefficient->IsZero()) {
        // self holds the term that ReplaceBy hands back, so this object lives until the return;
        // afterwards no member may be used.
        ExpPtr self = ReplaceBy(CMonoExp::Make(0));
        return;
    }
    Arrange();
}

void CVarExp::Expand() {
    m_pCoefficient->Expand();
    if (m_pCoefficient->GetTermCount() > 1) {
        // (a + b)X is aX + bX.
        auto sum = std::make_unique<CIntExp>();
        for (const CExp* term : std::as_const(*m_pCoefficient).Terms()) {
            sum->AppendTerm(Arranged(std::make_unique<CVarExp>(m_nPower, term->Copy())));
            CheckExpansionGrowth();
        }
        ExpPtr self = ReplaceBy(std::move(sum));
        return;
    }
    ZeroOrArrange();
}

void CVarExp::CollectLikeTerms() {
    m_pCoefficient->CollectLikeTerms();
    ZeroOrArrange();
}

void CVarExp::Calculate() {
    m_pCoefficient->Calculate();
}

void CVarExp::Prepare() {
    m_pCoefficient->Prepare();
    // A coefficient that came to 0 (0 over 5 reduced) leaves no X: the term
    // gives way to 0, as in the other passes, and is never divided by.
    if (m_pCoefficient->IsZero()) {
        ExpPtr self = ReplaceBy(CMonoExp::Make(0));
    }
}

void CVarExp::Survey() const {
    m_pCoefficient->Survey();
}

// Hands the displaced coefficient to the caller, or null when old is not the child here. After the
// swap replacement names the old one, so the parent is set first.
ExpPtr CVarExp::ReplaceChild(CExp* old, ExpPtr replacement) {
    if (old != m_pCoefficient.get())
        return nullptr;
    replacement->SetParent(this);
    std::swap(m_pCoefficient, replacement);
    return replacement;
}

ExpPtr CVarExp::Copy(CExp* parent) const {
    return WithSign(std::make_unique<CVarExp>(m_nPower, m_pCoefficient->Copy()), parent);
}

bool CVarExp::IsEqual(const CExp& other) const {
    // The powers count: 2X is not 2X².
    const auto* x = exp_cast<CVarExp>(&other);
    return x && x->m_nPower == m_nPower && m_pCoefficient->IsEqual(*x->m_pCoefficient);
}

bool CVarExp::IsNumericProduct() const {
    return m_pCoefficient->IsNumericProduct();
}

ExpPtr CVarExp::MultiplyVariable(ExpPtr self, ExpPtr other) {
    auto* me = static_cast<CVarExp*>(self.get());
    const CExp* c = me->m_pCoefficient.get();
    const auto* otherX = exp_cast<CVarExp>(other.get());
    const CExp* n = other->AsMonoExp()                              ? other.get()
                    : otherX && otherX->m_pCoefficient->AsMonoExp() ? otherX->coefficient()
                                                                    : nullptr;
    // Computed on demand: a product of 0 returns before the power limit is tested.
    const auto newPower = [&] { return AddedPower(me->m_nPower, otherX ? otherX->m_nPower : 0); };
    const auto cValue = NumberValue(*c);
    if (cValue && n) {
        // 2X times 3X² gives 6 here and the power 1 + 2 = 3.
        ExpPtr product = NumberOrOverflow(Multiply(*cValue, *NumberValue(*n)));
        if (product->IsZero())
            return product;
        return std::make_unique<CVarExp>(newPower(), std::move(product));
    }
    if (cValue && !n && (cValue->IsOne() || cValue->IsMinusOne())) {
        // X times t: t becomes the coefficient.
        me->SetCoefficient(std::move(other));
        if (cValue->IsMinusOne())
            me->Negate();
        return self;
    }
    const auto nValue = n ? NumberValue(*n) : std::nullopt;
    if (!cValue && nValue && (nValue->IsOne() || nValue->IsMinusOne())) {
        ExpPtr result = std::make_unique<CVarExp>(newPower(), c->Copy());
        if (nValue->IsMinusOne())
            result->Negate();
        return result;
    }
    // What is left, such as 2X times (X + 1), gets the product 2(X + 1) as its coefficient. The
    // power stays, since an X in other remains inside other.
    me->SetCoefficient(
        std::make_unique<CMultiExp>(std::move(me->m_pCoefficient), std::move(other)));
    return self;
}

} // namespace simulations::equations
