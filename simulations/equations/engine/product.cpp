#include "simulations/equations/engine/equation_messages.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/terms.h"

#include <algorithm>
#include <utility>

namespace simulations::equations {

namespace {

// Puts replacement in the place of the child slot of parent.
ExpPtr SwapChild(CExp* parent, ExpPtr& slot, ExpPtr replacement) {
    replacement->SetParent(parent);
    std::swap(slot, replacement);
    return replacement;
}

// The terms that a term's expansion leaves in a sum when every product is
// multiplied out and no like terms are added up, counted up to the first
// beyond kGatherProductsAbove.
long long UngatheredTerms(const CExp& term) {
    constexpr long long kCap = kGatherProductsAbove + 1;
    switch (term.kind()) {
    case ExpKind::Sum: {
        long long count = 0;
        for (const ExpPtr& t : static_cast<const CIntExp&>(term).terms()) {
            count += UngatheredTerms(*t);
            if (count >= kCap)
                return kCap;
        }
        return count;
    }
    case ExpKind::Product: {
        const auto& product = static_cast<const CMultiExp&>(term);
        const long long left = UngatheredTerms(*product.left());
        const long long right = UngatheredTerms(*product.right());
        return std::min(kCap, left * right);
    }
    case ExpKind::Bracket:
        return UngatheredTerms(*static_cast<const CWrapExp&>(term).inner());
    case ExpKind::Variable:
        // (a + b)X is aX + bX.
        return UngatheredTerms(*static_cast<const CVarExp&>(term).coefficient());
    default:
        return 1;
    }
}

// Set while the factors of a product that adds up like terms are expanded:
// the products inside it add up theirs too, as the step shows only what the
// outer one gathers.
bool gatheringProducts = false;

} // namespace

// Products.

CMultiExp::CMultiExp(ExpPtr left, ExpPtr right)
    : CExp(kKind), m_pLeft(std::move(left)), m_pRight(std::move(right)) {
    m_pLeft->SetParent(this);
    m_pRight->SetParent(this);
}

void CMultiExp::SwapFactors() {
    std::swap(m_pLeft, m_pRight);
}

ExpPtr CMultiExp::ArrangeReplacement() {
    // A number stands before a bracket.
    if (!m_pLeft->NeedsTimesSign() && m_pRight->NeedsTimesSign()) {
        SwapFactors();
        termsChanged = 1;
    }
    return nullptr;
}

DegreeRange CMultiExp::GetDegreeRange() const {
    const DegreeRange l = m_pLeft->GetDegreeRange();
    const DegreeRange r = m_pRight->GetDegreeRange();
    return {ClampDegree(static_cast<long long>(l.lowest) + r.lowest),
            ClampDegree(static_cast<long long>(l.highest) + r.highest)};
}

void CMultiExp::CollectDenominatorLcm(int* lcm) const {
    m_pLeft->CollectDenominatorLcm(lcm);
    m_pRight->CollectDenominatorLcm(lcm);
}

void CMultiExp::ReplaceAndReduce(ExpPtr result) {
    if (IsNegative())
        result->Negate();
    CExp* placed = result.get();
    ExpPtr self = ReplaceBy(std::move(result));
    if (!self)
        return;
    // What the result still holds is reduced; a sum spliced into a
    // containing sum holds nothing any more.
    if (auto* sum = exp_cast<CIntExp>(placed))
        sum->VisitTerms([](CExp& t) { t.Reduce(); });
    else
        placed->Reduce();
}

void CMultiExp::Expand() {
    // A product that would multiply out into more terms than a step can
    // show adds up like terms as it goes: in its factors before it
    // multiplies them out and in its result after, and so do the products
    // above it and inside it. A product of many sums grows one factor at a
    // time with the terms that are unlike, not with the product of the
    // factors' lengths.
    const bool gathers = gatheringProducts || UngatheredTerms(*this) > kGatherProductsAbove;
    {
        struct Restore {
            bool outer;
            ~Restore() { gatheringProducts = outer; }
        } restore{std::exchange(gatheringProducts, gathers)};
        m_pLeft->Expand();
        m_pRight->Expand();
    }
    if (gathers) {
        for (CExp* factor : {m_pLeft.get(), m_pRight.get()})
            if (auto* sum = exp_cast<CIntExp>(factor))
                sum->GatherLikeTerms();
    }
    if (IsZeroNumber(*m_pLeft) || IsZeroNumber(*m_pRight)) {
        ExpPtr self = ReplaceBy(CMonoExp::Make(0));
        return;
    }
    if (m_pLeft->GetTermCount() == 1 && m_pRight->GetTermCount() == 1) {
        ExpPtr product = MultiplyTerms(*m_pLeft, *m_pRight);
        CheckExpansionGrowth();
        ReplaceAndReduce(std::move(product));
        return;
    }
    // Every term of the left factor times every term of the right one.
    auto sum = std::make_unique<CIntExp>();
    for (const CExp* a : std::as_const(*m_pLeft).Terms())
        for (const CExp* b : std::as_const(*m_pRight).Terms()) {
            sum->AppendTerm(Arranged(MultiplyTerms(*a, *b)));
            CheckExpansionGrowth();
        }
    // A sum placed into a containing sum is spliced into it, its terms
    // left to the pass over that sum.
    CIntExp* placed = sum.get();
    const CExp* parent = GetParent();
    const bool gathersResult = gathers && parent && !parent->AsIntExp();
    ReplaceAndReduce(std::move(sum));
    if (gathersResult)
        placed->GatherLikeTerms();
}

void CMultiExp::CollectLikeTerms() {
    m_pLeft->CollectLikeTerms();
    m_pRight->CollectLikeTerms();
    Arrange();
    if (m_pLeft->AsMonoExp() && m_pRight->AsMonoExp()) {
        ExpPtr product = MultiplyBy(m_pLeft->Copy(), m_pRight->Copy());
        if (IsNegative())
            product->Negate();
        ExpPtr self = ReplaceBy(std::move(product));
    }
}

void CMultiExp::Calculate() {
    m_pLeft->Calculate();
    m_pRight->Calculate();
    Arrange();
    if (IsZeroNumber(*m_pLeft) || IsZeroNumber(*m_pRight)) {
        ExpPtr self = ReplaceBy(CMonoExp::Make(0));
        return;
    }
    if (m_pLeft->GetTermCount() == 1 && m_pRight->GetTermCount() == 1)
        ReplaceAndReduce(MultiplyTerms(*m_pLeft, *m_pRight));
}

void CMultiExp::Prepare() {
    m_pLeft->Prepare();
    m_pRight->Prepare();
    Arrange();
}

ExpPtr CMultiExp::ReplaceChild(CExp* old, ExpPtr replacement) {
    if (old == m_pLeft.get())
        return SwapChild(this, m_pLeft, std::move(replacement));
    if (old == m_pRight.get())
        return SwapChild(this, m_pRight, std::move(replacement));
    return nullptr;
}

ExpPtr CMultiExp::Copy(CExp* parent) const {
    return WithSign(std::make_unique<CMultiExp>(m_pLeft->Copy(), m_pRight->Copy()), parent);
}

bool CMultiExp::IsEqual(const CExp& other) const {
    const auto* product = exp_cast<CMultiExp>(&other);
    return product && m_pLeft->IsEqual(*product->m_pLeft) && m_pRight->IsEqual(*product->m_pRight);
}

bool CMultiExp::IsConstant() const {
    return m_pLeft->IsConstant() && m_pRight->IsConstant();
}

bool CMultiExp::IsNumericProduct() const {
    return m_pLeft->IsNumericProduct() && m_pRight->IsNumericProduct();
}

void CMultiExp::Survey() const {
    m_pLeft->Survey();
    m_pRight->Survey();
    const bool leftNumber = m_pLeft->AsMonoExp();
    const bool rightNumber = m_pRight->AsMonoExp();
    if ((leftNumber && (rightNumber || m_pRight->AsMultiExp())) ||
        (rightNumber && m_pLeft->AsMultiExp()))
        SolveSurvey.likeVarTerms = 1;
    else
        SolveSurvey.needExpand = 1;
}

// Powers.

CPowExp::CPowExp(ExpPtr base, int exponent)
    : CExp(kKind), m_pBase(std::move(base)), m_nExponent(exponent) {
    m_pBase->SetParent(this);
}

int CPowExp::CheckExponent(const CExp& exponent) {
    if (!exponent.AsMonoExp())
        Abort(EquationStatus::ExponentNotNumber);
    Decimal value;
    if (!exponent.GetValue(value))
        Abort(EquationStatus::ExponentUnreadable);
    if (value.HasFraction())
        Abort(EquationStatus::ExponentDecimal);
    if (value.Truncated() <= 1 || value.Truncated() >= 10)
        Abort(EquationStatus::ExponentRange);
    return static_cast<int>(value.Truncated());
}

ExpPtr CPowExp::Evaluated() const {
    ExpPtr value =
        NumberOrOverflow(Power(static_cast<const CMonoExp&>(*m_pBase).Value(), m_nExponent));
    if (IsNegative())
        value->Negate();
    return value;
}

void CPowExp::EvaluateNumberBase() {
    if (m_pBase->AsMonoExp()) {
        ExpPtr self = ReplaceBy(Evaluated());
    }
}

void CPowExp::Expand() {
    m_pBase->Expand();
    if (m_pBase->AsMonoExp()) {
        EvaluateNumberBase();
        return;
    }
    // b to the n is the product of n copies of b, built from the left;
    // a base of several terms is bracketed in each copy.
    const long long before = LiveTerms();
    const auto copy = [this] { return BracketIfSeveral(m_pBase->Copy()); };
    ExpPtr product = copy();
    for (int i = 1; i < m_nExponent; ++i) {
        product = MultiplyBy(std::move(product), copy());
        CheckExpansionGrowth();
    }
    // Copies of more terms than a step can show (a power of a power of a
    // power writes out 729 copies of the innermost base) are multiplied out
    // at once, adding up like terms as a large product does.
    const bool large = LiveTerms() - before > kGatherProductsAbove;
    if (IsNegative())
        product->Negate();
    CExp* placed = product.get();
    const bool inTree = GetParent() != nullptr;
    ExpPtr self = ReplaceBy(std::move(product));
    if (large && inTree)
        placed->Expand();
}

void CPowExp::CollectLikeTerms() {
    m_pBase->CollectLikeTerms();
}

void CPowExp::Calculate() {
    m_pBase->Calculate();
    EvaluateNumberBase();
}

void CPowExp::Prepare() {
    if (m_pBase->AsMonoExp()) {
        EvaluateNumberBase();
        return;
    }
    m_pBase->Prepare();
}

void CPowExp::Survey() const {
    m_pBase->Survey();
    SolveSurvey.needExpand = 1;
}

DegreeRange CPowExp::GetDegreeRange() const {
    DegreeRange range = m_pBase->GetDegreeRange();
    range.highest = ClampDegree(static_cast<long long>(range.highest) * m_nExponent);
    return range;
}

ExpPtr CPowExp::ReplaceChild(CExp* old, ExpPtr replacement) {
    if (old != m_pBase.get())
        return nullptr;
    return SwapChild(this, m_pBase, std::move(replacement));
}

ExpPtr CPowExp::Copy(CExp* parent) const {
    return WithSign(std::make_unique<CPowExp>(m_pBase->Copy(), m_nExponent), parent);
}

bool CPowExp::IsEqual(const CExp& other) const {
    const auto* power = exp_cast<CPowExp>(&other);
    return power && power->m_nExponent == m_nExponent && m_pBase->IsEqual(*power->m_pBase);
}

// Brackets.

CWrapExp::CWrapExp(ExpPtr inner) : CExp(kKind), m_pInner(std::move(inner)) {
    m_pInner->SetParent(this);
}

void CWrapExp::Unwrap() {
    if (!GetParent())
        return;
    if (IsNegative())
        for (CExp* term : m_pInner->Terms())
            term->Negate();
    ExpPtr inner = std::move(m_pInner);
    m_pInner = CMonoExp::Make(0); // keeps the bracket whole until it dies
    ExpPtr self = ReplaceBy(std::move(inner));
}

void CWrapExp::Expand() {
    m_pInner->Expand();
    Unwrap();
}

void CWrapExp::Calculate() {
    m_pInner->CollectLikeTerms();
    if (m_pInner->IsConstant())
        Unwrap();
}

void CWrapExp::Survey() const {
    m_pInner->Survey();
    SolveSurvey.needExpand = 1;
    SolveSurvey.bracketExists = 1;
}

ExpPtr CWrapExp::ReplaceChild(CExp* old, ExpPtr replacement) {
    if (old != m_pInner.get())
        return nullptr;
    return SwapChild(this, m_pInner, std::move(replacement));
}

ExpPtr CWrapExp::Copy(CExp* parent) const {
    return WithSign(std::make_unique<CWrapExp>(m_pInner->Copy()), parent);
}

bool CWrapExp::IsEqual(const CExp& other) const {
    const auto* bracket = exp_cast<CWrapExp>(&other);
    return bracket && m_pInner->IsEqual(*bracket->m_pInner);
}

} // namespace simulations::equations
