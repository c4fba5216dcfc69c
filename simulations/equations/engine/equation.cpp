/*
 * Holds an equation as two owned expression trees and solves it one step at a time. SolveStep
 * clears the shared SolveSurvey record, lets Survey fill it from both sides, and picks the first
 * piece of work that applies. Operations on both sides build new trees and reattach them through
 * SetSides, and they set termsChanged. The kind of step, and the multiplier where there is one,
 * are left in lastStepKind and lastStepValue for the caller.
 */
#include "simulations/equations/engine/equation.h"

#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/terms.h"

#include <algorithm>
#include <utility>

namespace simulations::equations {

namespace {

// side, bracketed when it has several terms, times factor.
ExpPtr SideTimes(ExpPtr side, ExpPtr factor) {
    // The bracket makes the factor apply to the whole side: x + 2 times 3 becomes (x + 2) * 3.
    return std::make_unique<CMultiExp>(BracketIfSeveral(std::move(side)), std::move(factor));
}

// Keeps a minus sign from standing directly after the multiplication sign, as in 4 * (-3).
ExpPtr BracketIfNegative(ExpPtr t) {
    return t->IsNegative() ? CExp::MakeWrap(std::move(t)) : std::move(t);
}

} // namespace

CEquExp::CEquExp(ExpPtr left, ExpPtr right) : CExp(kKind) {
    SetSides(std::move(left), std::move(right));
}

// Takes ownership of both trees, neither of which may be null. The parent is set every time
// because a rebuilt side can have a new top node.
void CEquExp::SetSides(ExpPtr left, ExpPtr right) {
    m_pLeft = std::move(left);
    m_pRight = std::move(right);
    m_pLeft->SetParent(this);
    m_pRight->SetParent(this);
}

// Every pointer other than the left side counts as the right one, so the caller must check first,
// as ReplaceChild does.
ExpPtr& CEquExp::Side(CExp* side) {
    return side == m_pLeft.get() ? m_pLeft : m_pRight;
}

// Each side gets its own copy, since a term can belong to one tree only.
bool CEquExp::AddToBothSides(const CExp& term) {
    SetSides(AddTerm(std::move(m_pLeft), term.Copy()), AddTerm(std::move(m_pRight), term.Copy()));
    termsChanged = 1;
    return true;
}

bool CEquExp::SubtractFromBothSides(const CExp& term) {
    SetSides(AddTerm(std::move(m_pLeft), Negated(term.Copy())),
             AddTerm(std::move(m_pRight), Negated(term.Copy())));
    termsChanged = 1;
    return true;
}

bool CEquExp::MultiplyBothSidesBy(Decimal value) {
    // Multiplying by 1 is skipped, and termsChanged stays as it was.
    if (value.IsOne())
        return true;
    SetSides(SideTimes(std::move(m_pLeft), BracketIfNegative(CMonoExp::Make(value))),
             SideTimes(std::move(m_pRight), BracketIfNegative(CMonoExp::Make(value))));
    termsChanged = 1;
    return true;
}

bool CEquExp::MultiplyBothSides(const CExp& term) {
    // Called once for each side, as each needs a factor of its own. A sum or a negative term is
    // bracketed so that it multiplies as a whole.
    const auto factor = [&term] {
        ExpPtr copy = term.Copy();
        return copy->GetTermCount() > 1 || copy->IsNegative() ? MakeWrap(std::move(copy))
                                                              : std::move(copy);
    };
    SetSides(SideTimes(std::move(m_pLeft), factor()), SideTimes(std::move(m_pRight), factor()));
    termsChanged = 1;
    return true;
}

// Division is written as multiplication by a fraction: dividing by 2 appends the factor 1/2 to
// each side.
bool CEquExp::DivideBothSides(const CExp& term) {
    // Both factors first, so that a zero value leaves the sides untouched.
    ExpPtr leftFactor = BracketIfNegative(MakeFraction(CMonoExp::Make(1), term.Copy()));
    ExpPtr rightFactor = BracketIfNegative(MakeFraction(CMonoExp::Make(1), term.Copy()));
    SetSides(SideTimes(std::move(m_pLeft), std::move(leftFactor)),
             SideTimes(std::move(m_pRight), std::move(rightFactor)));
    termsChanged = 1;
    return true;
}

// Turns the sign of each term on both sides. Unlike the operations above it returns false.
bool CEquExp::Negate() {
    for (CExp* term : m_pLeft->Terms())
        term->Negate();
    for (CExp* term : m_pRight->Terms())
        term->Negate();
    termsChanged = 1;
    return false;
}

void CEquExp::SwapSides() {
    std::swap(m_pLeft, m_pRight);
    termsChanged = 1;
}

// Constants belong on the right and everything else on the left. A 0 on the left does not count,
// because Transpose leaves one there when a side runs empty, and counting it would ask for the
// same step again.
bool CEquExp::NeedsTranspose() const {
    for (const CExp* term : std::as_const(*m_pLeft).Terms())
        if (term->IsConstant() && !term->IsZero())
            return true;
    for (const CExp* term : std::as_const(*m_pRight).Terms())
        if (!term->IsConstant())
            return true;
    return false;
}

// 2x + 3 = x + 7 first becomes 2x = x + 7 - 3 and then 2x - x = 7 - 3. Like terms are not
// collected here.
void CEquExp::Transpose() {
    // The terms that move leave their side in one walk, in order, and the
    // side keeps the others: 0 when none is left, the one term left on its
    // own. (Taking them out one at a time would cost the length of the side
    // for each term of a long one.)
    const auto move = [this](ExpPtr& from, ExpPtr& to, bool constants) {
        const auto moves = [constants](const CExp& term) {
            return constants ? term.IsConstant() && !term.IsZero() : !term.IsConstant();
        };
        std::vector<ExpPtr> moved;
        if (auto* sum = exp_cast<CIntExp>(from.get())) {
            std::vector<ExpPtr> kept;
            for (ExpPtr& term : sum->ReleaseTerms())
                (moves(*term) ? moved : kept).push_back(std::move(term));
            // ReleaseTerms has emptied the sum, so the kept terms must go back into it, also when
            // nothing moved. Only a side reduced to one term or none is replaced.
            if (moved.empty() || kept.size() > 1) {
                for (ExpPtr& term : kept)
                    sum->AppendTerm(std::move(term));
            } else {
                from = kept.empty() ? CMonoExp::Make(0) : std::move(kept.front());
                from->SetParent(this);
            }
        } else if (moves(*from)) {
            // The side is a single term, not a sum. A 0 takes its place because a side must not be
            // null.
            moved.push_back(std::move(from));
            from = CMonoExp::Make(0);
            from->SetParent(this);
        }
        for (ExpPtr& term : moved) {
            term->Negate();
            // AddTerm may hand back a different top node, so the parent is set again after each
            // term.
            to = AddTerm(std::move(to), std::move(term));
            to->SetParent(this);
        }
    };
    move(m_pLeft, m_pRight, true);
    move(m_pRight, m_pLeft, false);
    termsChanged = 1;
}

// Returns the kind of step taken, or 0 for none. It relies on readyToDivide from a preceding
// Survey.
int CEquExp::DivideCoefficient() {
    if (!SolveSurvey.readyToDivide)
        return 0;
    m_pLeft->Reduce();
    m_pRight->Reduce();
    auto* x = exp_cast<CVarExp>(m_pLeft.get());
    if (!x)
        return 0;
    auto* c = exp_cast<CMonoExp>(x->coefficient());
    if (!c)
        return STEP_DIVIDE;
    const Decimal value = c->Value();
    if (value.IsOne()) {
        SolveSurvey.solved = 1;
        return 0;
    }
    // -x = 5 becomes x = -5 by changing both signs, without a fraction.
    if (value.IsMinusOne()) {
        m_pRight->Negate();
        x->SetNegative(false);
    } else {
        // 3x = 12 becomes x = 12/3. The divisor is a copy of the coefficient, taken before the
        // coefficient is set to 1.
        ExpPtr quotient = CFractExp::Make(m_pRight->Copy(), c->Copy());
        quotient->SetParent(this);
        m_pRight = std::move(quotient);
        c->SetValue(*Decimal::FromInteger(1));
    }
    termsChanged = 1;
    return STEP_DIVIDE;
}

// Does the division and the reduction of the resulting fraction in one call, where SolveStep
// leaves the reduction for later. The survey must be current here too.
void CEquExp::DivideByCoefficient() {
    DivideCoefficient();
    m_pLeft->Reduce();
    m_pRight->Reduce();
}

bool CEquExp::IsSolved() const {
    const auto* x = exp_cast<CVarExp>(m_pLeft.get());
    if (!x)
        return false;
    const auto coefficient = NumberValue(*x->coefficient());
    if (!coefficient || !coefficient->IsOne())
        return false;
    if (m_pRight->AsMonoExp())
        return true;
    const auto* fraction = exp_cast<CFractExp>(m_pRight.get());
    if (!fraction || !fraction->numerator()->AsMonoExp() || !fraction->denominator()->AsMonoExp())
        return false;
    // x = 6/4 is not finished yet. Although the method is const, it withdraws the request to clear
    // fractions in the shared record, so that the next step reduces the fraction instead of
    // multiplying by its denominator.
    if (fraction->IsReducible()) {
        SolveSurvey.fractionsToClear = 0;
        return false;
    }
    return true;
}

// Adds to SolveSurvey without clearing it, so the caller clears it first. The sides report before
// the flags are combined, because the conditions below read what they found.
void CEquExp::Survey() const {
    SolveSurveyRecord& s = SolveSurvey;
    m_pLeft->Survey();
    m_pRight->Survey();
    s.fractionsCleared = m_nFractionsCleared;
    s.decimalsCleared = m_nDecimalsCleared;
    if (s.fractionPresent && !s.variableDenominator)
        s.fractionsToClear = 1;
    if (NeedsTranspose()) {
        s.needTranspose = 1;
    } else if (!s.likeVarTerms && !s.needExpand && !s.likeConstTerms) {
        if (const auto* x = exp_cast<CVarExp>(m_pLeft.get())) {
            // A coefficient that is not constant cannot be divided out as a number, so the
            // equation counts as solved at this point.
            if (!x->coefficient()->IsConstant()) {
                s.solved = 1;
                return;
            }
            s.readyToDivide = 1;
        }
    }
    // Comes last to override the flags above: x = 3/4 would otherwise still ask for its fraction
    // to be cleared.
    if (IsSolved()) {
        s.needTranspose = 0;
        s.likeVarTerms = 0;
        s.needExpand = 0;
        s.fractionsToClear = 0;
        s.readyToDivide = 0;
        s.solved = 1;
    }
}

bool CEquExp::FractionsLeft(const SolveSurveyRecord& survey) const {
    // The common multiple covers the outer denominators only; fractions
    // inside a numerator are left for another clearing, once the expansion
    // has nothing to do.
    if (survey.needExpand)
        return false;
    int m = 1;
    CollectDenominatorLcm(&m);
    return m > 1;
}

// Does at most one kind of work per call, in a fixed order: decimals, fractions, expanding,
// transposing, collecting, calculating, dividing, reducing. Decimals and fractions wait for a
// pending expansion.
bool CEquExp::SolveStep() {
    SolveSurvey.Clear();
    Survey();
    // A copy, because the work below can change the shared record while the choice is being made.
    const SolveSurveyRecord s = SolveSurvey;
    const int n = s.maxDecimals;
    const auto expand = [this] {
        Expand();
        lastStepKind = STEP_EXPAND;
    };
    // Decimals are cleared again when they come back after the first
    // clearing (a reduction divides the factor of ten by a denominator):
    // left alone they would hold back every step below for good.
    if (n > 0) {
        if (s.needExpand) {
            expand();
        } else {
            // With two decimals, as in 0.25x = 1.5, both sides are multiplied by 100.
            // Dereferencing needs n below 10, and a Decimal has at most four places.
            const Decimal multiplier = *TenToThe(n);
            MultiplyBothSidesBy(multiplier);
            m_nDecimalsCleared = 1;
            lastStepKind = STEP_CLEAR_DECIMALS;
            lastStepValue = static_cast<int>(multiplier.Truncated());
        }
    } else if (n == 0 && s.fractionsToClear && (!s.fractionsCleared || FractionsLeft(s))) {
        if (s.needExpand) {
            expand();
        } else {
            // For x/2 + x/3 = 1 the multiple is 6. If it stays 1 there is nothing to clear, and no
            // step is recorded.
            int m = 1;
            CollectDenominatorLcm(&m);
            if (m > 1) {
                MultiplyBothSidesBy(*Decimal::FromInteger(m));
                m_nFractionsCleared = 1;
                lastStepKind = STEP_CLEAR_FRACTIONS;
                lastStepValue = m;
            }
        }
    } else if (s.needExpand) {
        expand();
    } else if (s.needTranspose) {
        Transpose();
        lastStepKind = STEP_TRANSPOSE;
    } else if (s.likeVarTerms) {
        CollectLikeTerms();
        lastStepKind = STEP_COLLECT;
    } else if (s.likeConstTerms) {
        Calculate();
        lastStepKind = STEP_CALCULATE;
    } else if (s.readyToDivide && n == 0 && !s.fractionsToClear && !s.reducibleFraction) {
        if (const int kind = DivideCoefficient())
            lastStepKind = kind;
    } else if (s.reducibleFraction) {
        // Reducing alone records no step kind, so lastStepKind keeps its earlier value.
        m_pRight->Reduce();
        m_pLeft->Reduce();
    }
    // The result is true even when nothing was done, so it does not tell whether the equation is
    // solved.
    return true;
}

DegreeRange CEquExp::GetDegreeRange() const {
    const DegreeRange l = m_pLeft->GetDegreeRange();
    const DegreeRange r = m_pRight->GetDegreeRange();
    return {std::min(l.lowest, r.lowest), std::max(l.highest, r.highest)};
}

// The multiple accumulates in *lcm across both sides, so callers start it at 1.
void CEquExp::CollectDenominatorLcm(int* lcm) const {
    m_pLeft->CollectDenominatorLcm(lcm);
    m_pRight->CollectDenominatorLcm(lcm);
}

void CEquExp::Expand() {
    const ExpansionBound bound;
    m_pLeft->Expand();
    m_pRight->Expand();
    // A side that is one bracket as a whole does not need it: (x + 2) = 5 becomes x + 2 = 5.
    for (CExp* side : {m_pLeft.get(), m_pRight.get()})
        if (auto* bracket = exp_cast<CWrapExp>(side))
            bracket->Unwrap();
}

void CEquExp::CollectLikeTerms() {
    m_pLeft->CollectLikeTerms();
    m_pRight->CollectLikeTerms();
}

void CEquExp::Calculate() {
    m_pLeft->Calculate();
    m_pRight->Calculate();
}

void CEquExp::Prepare() {
    m_pLeft->Prepare();
    m_pRight->Prepare();
}

// Hands the replaced side back to the caller, who then owns it. If old is neither side, the result
// is null and the replacement is destroyed.
ExpPtr CEquExp::ReplaceChild(CExp* old, ExpPtr replacement) {
    if (old != m_pLeft.get() && old != m_pRight.get())
        return nullptr;
    replacement->SetParent(this);
    std::swap(Side(old), replacement);
    return replacement;
}

// Only the two sides are copied. The record of steps and of cleared decimals and fractions starts
// afresh in the copy.
ExpPtr CEquExp::Copy(CExp* parent) const {
    auto copy = std::make_unique<CEquExp>(m_pLeft->Copy(), m_pRight->Copy());
    copy->SetParent(parent);
    return copy;
}

// Sides are compared in place, so x = 2 and 2 = x are not equal.
bool CEquExp::IsEqual(const CExp& other) const {
    const auto* equation = exp_cast<CEquExp>(&other);
    return equation && m_pLeft->IsEqual(*equation->m_pLeft) &&
           m_pRight->IsEqual(*equation->m_pRight);
}

} // namespace simulations::equations
