/*
 * Gives the term tree the behaviour that does not depend on one kind of term, together with the
 * builders that join terms into sums, products, fractions and powers. Builders take ownership of
 * their operands, while MultiplyTerms and AddLikeTerms work on copies and leave theirs unchanged.
 * Sums are merged through TakeTerms, which parks the emptied sum in deferredTerms until
 * ClearDeferredTerms runs. A change inside a tree goes through ReplaceBy, which sets termsChanged
 * and hands the replaced term back to its caller. While an ExpansionBound lives,
 * CheckExpansionGrowth compares the live term count with the count at its start.
 */
#include "simulations/equations/engine/exp.h"

#include "simulations/equations/engine/equation.h"
#include "simulations/equations/engine/equation_messages.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/terms.h"

#include <algorithm>

namespace simulations::equations {

// Raw pointers to parked sums and numerator views dangle after this call, so it belongs between
// steps and not inside one.
void ClearDeferredTerms() {
    // Deleting a parked term can park nothing, but take the list first so
    // that it stays consistent whatever the destructors do.
    std::vector<ExpPtr> parked = std::move(deferredTerms);
    // A moved-from vector is valid but not guaranteed to be empty, hence the explicit clear.
    deferredTerms.clear();
}

namespace {

// The live terms when the expansion under way began; -1 when none is.
long long expansionStart = -1;

} // namespace

// Bounds nest: the inner one measures from its own start, and its destructor puts the outer start
// back, also when UserAbort unwinds the stack.
ExpansionBound::ExpansionBound() : m_nPreviousStart(expansionStart) {
    expansionStart = CExp::LiveTerms();
}

ExpansionBound::~ExpansionBound() {
    expansionStart = m_nPreviousStart;
}

// Growth is net, so terms that have already died do not count, while parked ones do. Exactly
// 262144 additional terms still pass; one more aborts.
void CheckExpansionGrowth() {
    if (expansionStart >= 0 && CExp::LiveTerms() - expansionStart > kMaxExpansionTerms)
        Abort(EquationStatus::Overflow);
}

// Takes a long long so that a caller's sum or product of degrees is clamped before it is narrowed
// to int.
int ClampDegree(long long degree) {
    return static_cast<int>(std::clamp<long long>(degree, -kDegreeLimit, kDegreeLimit));
}

bool CExp::Negate() {
    m_bNegative = !m_bNegative;
    return m_bNegative;
}

bool CExp::GetValue(Decimal&) const {
    return false;
}

bool CExp::IsLikeTerm(const CExp&) const {
    return false;
}

ExpPtr CExp::AddLike(const CExp&) const {
    return nullptr;
}

// When a replacement is placed, this term dies as self leaves scope, so callers must go on with
// the returned pointer. The address is read first because the move empties replacement.
CExp* CExp::Arrange() {
    ExpPtr replacement = ArrangeReplacement();
    if (!replacement || !m_pParent)
        return this;
    CExp* placed = replacement.get();
    ExpPtr self = ReplaceBy(std::move(replacement));
    return placed;
}

ExpPtr CExp::Arranged(ExpPtr term) {
    ExpPtr replacement = term->ArrangeReplacement();
    return replacement ? std::move(replacement) : std::move(term);
}

// Must not be followed by any use of this once the returned pointer is dropped, since that pointer
// owns the term whose method is running.
ExpPtr CExp::ReplaceBy(ExpPtr replacement, bool marksChange) {
    CExp* parent = m_pParent;
    if (!parent)
        return nullptr;
    if (marksChange)
        termsChanged = 1;
    return parent->ReplaceChild(this, std::move(replacement));
}

// Writes the flag directly instead of calling the virtual SetNegative, overriding any sign that
// the copy's constructor worked out for itself.
ExpPtr CExp::WithSign(ExpPtr copy, CExp* parent) const {
    copy->m_bNegative = m_bNegative;
    copy->m_pParent = parent;
    return copy;
}

std::vector<const CExp*> CExp::Terms() const {
    const std::vector<CExp*> terms = const_cast<CExp*>(this)->Terms();
    return {terms.begin(), terms.end()};
}

// A side of one term hands out a copy, because the term itself is replaced by 0 and, inside a
// tree, is deleted on return.
ExpPtr CExp::RemoveTerm(CExp* term) {
    if (term != this)
        return nullptr;
    ExpPtr copy = Copy();
    ExpPtr self = ReplaceBy(CMonoExp::Make(0));
    return copy;
}

// The sign of a sum moves onto its terms: a negative sum of X and 3 yields -X and -3. Brackets are
// not opened; they count as one term.
std::vector<ExpPtr> CExp::TakeTerms(ExpPtr t) {
    std::vector<ExpPtr> taken;
    if (auto* sum = exp_cast<CIntExp>(t.get())) {
        taken = sum->ReleaseTerms();
        if (sum->m_bNegative)
            for (ExpPtr& term : taken)
                term->Negate();
        deferredTerms.push_back(std::move(t));
    } else {
        t->SetParent(nullptr);
        taken.push_back(std::move(t));
    }
    return taken;
}

// A lone 0 is dropped before the addition, so 0 plus 3X gives 3X and not 0+3X.
ExpPtr CExp::AddTerm(ExpPtr side, ExpPtr t) {
    if (auto* sum = exp_cast<CIntExp>(side.get())) {
        if (sum->GetTermCount() == 1 && sum->terms().front()->AsMonoExp() &&
            sum->terms().front()->IsZero())
            sum->ReleaseTerms();
        for (ExpPtr& term : TakeTerms(std::move(t)))
            sum->AppendTerm(std::move(term));
        return side;
    }
    if (side->AsMonoExp() && side->IsZero())
        return t;
    return MakeSum(std::move(side), std::move(t));
}

ExpPtr CExp::MakeEquation(ExpPtr left, ExpPtr right) {
    return std::make_unique<CEquExp>(std::move(left), std::move(right));
}

ExpPtr CExp::MakeSum(ExpPtr a, ExpPtr b) {
    auto sum = std::make_unique<CIntExp>();
    for (ExpPtr& term : TakeTerms(std::move(a)))
        sum->AppendTerm(std::move(term));
    for (ExpPtr& term : TakeTerms(std::move(b)))
        sum->AppendTerm(std::move(term));
    return sum;
}

ExpPtr CExp::MakeDifference(ExpPtr a, ExpPtr b) {
    auto sum = std::make_unique<CIntExp>();
    for (ExpPtr& term : TakeTerms(std::move(a)))
        sum->AppendTerm(std::move(term));
    for (ExpPtr& term : TakeTerms(std::move(b))) {
        term->Negate();
        sum->AppendTerm(std::move(term));
    }
    return sum;
}

// The kind of the left operand picks the rule, numbers before X terms. The recursive call happens
// only when b is a number or an X term, so it lands in one of the first two branches and cannot
// swap again.
ExpPtr CExp::MultiplyBy(ExpPtr a, ExpPtr b) {
    if (a->AsMonoExp())
        return CMonoExp::MultiplyNumber(std::move(a), std::move(b));
    if (a->AsVarExp())
        return CVarExp::MultiplyVariable(std::move(a), std::move(b));
    if (b->AsVarExp() || b->AsMonoExp()) {
        // Multiplied from the other side and turned back, so that a product
        // made this way keeps a on the left.
        ExpPtr result = MultiplyBy(std::move(b), std::move(a));
        result->SwapFactors();
        return result;
    }
    return std::make_unique<CMultiExp>(std::move(a), std::move(b));
}

ExpPtr CExp::MakeFraction(ExpPtr numerator, ExpPtr denominator) {
    if (auto* x = exp_cast<CVarExp>(numerator.get())) {
        // A fraction of an X term is an X term with a fractional coefficient.
        ExpPtr fraction = CFractExp::Make(x->coefficient()->Copy(), std::move(denominator));
        // The old coefficient, returned here, is dropped at once; this is why the fraction was
        // built from a copy. 3X over 4 becomes X with coefficient 3/4.
        x->ReplaceChild(x->coefficient(), std::move(fraction));
        x->SetParent(nullptr);
        return numerator;
    }
    return CFractExp::Make(std::move(numerator), std::move(denominator));
}

ExpPtr CExp::MakePower(ExpPtr base, ExpPtr exponent) {
    // X to a power is checked like every other power: an exponent outside
    // 2 to 9 never reaches the power of X.
    const int n = CPowExp::CheckExponent(*exponent);
    if (auto* x = exp_cast<CVarExp>(base.get())) {
        x->RaisePower(n);
        return base;
    }
    return std::make_unique<CPowExp>(std::move(base), n);
}

ExpPtr CExp::Negated(ExpPtr term) {
    term->Negate();
    return term;
}

ExpPtr CExp::MakeWrap(ExpPtr term) {
    return std::make_unique<CWrapExp>(std::move(term));
}

ExpPtr BracketIfSeveral(ExpPtr t) {
    return t->GetTermCount() > 1 ? CExp::MakeWrap(std::move(t)) : std::move(t);
}

ExpPtr MultiplyTerms(const CExp& a, const CExp& b) {
    const CExp* aDenominator = a.GetDenominator();
    const CExp* bDenominator = b.GetDenominator();
    if (!aDenominator && !bDenominator)
        return CExp::MultiplyBy(a.Copy(), b.Copy());
    // Numerators and denominators are multiplied separately without cancelling: 1/2 times 3/4
    // gives 3/8, and 2/3 times 3/4 gives 6/12.
    ExpPtr numerator = CExp::Arranged(CExp::MultiplyBy(BracketIfSeveral(a.GetNumerator()->Copy()),
                                                       BracketIfSeveral(b.GetNumerator()->Copy())));
    ExpPtr result;
    if (aDenominator && bDenominator) {
        ExpPtr denominator = CExp::MultiplyBy(BracketIfSeveral(aDenominator->Copy()),
                                              BracketIfSeveral(bDenominator->Copy()));
        result = CExp::MakeFraction(std::move(numerator), std::move(denominator));
        if (a.IsNegative() != b.IsNegative())
            result->Negate();
    } else {
        // Only the fraction's sign is applied here, because the other factor's numerator is that
        // factor itself, sign included. For -1/2 times -3 the numerator is 1 times -3, the
        // fraction -3/2, and the negation gives 3/2.
        const CExp& withDenominator = aDenominator ? a : b;
        result = CExp::MakeFraction(std::move(numerator), withDenominator.GetDenominator()->Copy());
        if (withDenominator.IsNegative())
            result->Negate();
    }
    return result;
}

// Fractions need equal denominators and their signs move into the numerators: 1/4 and -3/4 give
// the sum 1-3 over 4, not yet added up. 1/2 and 1/3 return null.
ExpPtr AddLikeTerms(const CExp& a, const CExp& b) {
    const CExp* aDenominator = a.GetDenominator();
    const CExp* bDenominator = b.GetDenominator();
    if (aDenominator) {
        if (!bDenominator || !aDenominator->IsEqual(*bDenominator))
            return nullptr;
        ExpPtr left = a.GetNumerator()->Copy();
        if (a.IsNegative())
            left->Negate();
        ExpPtr right = b.GetNumerator()->Copy();
        if (b.IsNegative())
            right->Negate();
        return CFractExp::Make(CExp::MakeSum(std::move(left), std::move(right)),
                               aDenominator->Copy());
    }
    if (bDenominator)
        return nullptr;
    return a.GetNumerator()->AddLike(*b.GetNumerator());
}

} // namespace simulations::equations
