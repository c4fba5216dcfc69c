#pragma once
// The term tree of the equation simulations.
//
// An equation is held as a tree of exact terms: numbers, X terms, sums,
// two-factor products, fractions, powers and brackets under an equation,
// which the solving steps change in place. A composite term owns its
// children; every child knows its parent. A term that turns into another
// term during a pass puts the new term in its place in the parent
// (ReplaceBy) and dies when the pass leaves it.
//
// The passes run on terms inside an equation. A term without a parent that
// would be replaced stays as it is; free terms are tidied with Arranged.

#include "simulations/equations/engine/decimal.h"

#include <memory>
#include <vector>

namespace simulations::equations {

class CExp;
using ExpPtr = std::unique_ptr<CExp>;

enum class ExpKind { Equation, Number, Variable, Fraction, Sum, Product, Power, Bracket };

// Lowest and highest power of X in a term. A denominator counts negatively,
// so an X in a denominator lowers the lowest power below 0.
struct DegreeRange {
    int lowest = 0;
    int highest = 0;
    friend bool operator==(DegreeRange, DegreeRange) = default;
};

class CExp {
public:
    virtual ~CExp() { --s_nLiveTerms; }
    CExp(const CExp&) = delete;
    CExp& operator=(const CExp&) = delete;

    ExpKind kind() const { return m_kind; }
    // The terms alive in the process.
    static long long LiveTerms() { return s_nLiveTerms; }

    // Type tests.
    bool AsEquExp() const { return m_kind == ExpKind::Equation; }
    bool AsMonoExp() const { return m_kind == ExpKind::Number; }
    bool AsVarExp() const { return m_kind == ExpKind::Variable; }
    bool AsFractExp() const { return m_kind == ExpKind::Fraction; }
    bool AsIntExp() const { return m_kind == ExpKind::Sum; }
    bool AsMultiExp() const { return m_kind == ExpKind::Product; }
    bool AsPowExp() const { return m_kind == ExpKind::Power; }
    bool AsWrapExp() const { return m_kind == ExpKind::Bracket; }

    // The sign. An X term's sign is its coefficient's; a zero number is
    // never negative.
    virtual bool IsNegative() const { return m_bNegative; }
    virtual void SetNegative(bool negative) { m_bNegative = negative; }
    // Flips the sign; returns the new one.
    virtual bool Negate();

    CExp* GetParent() const { return m_pParent; }
    void SetParent(CExp* parent) { m_pParent = parent; }

    // A number's signed value; false for other terms and unreadable digits.
    virtual bool GetValue(Decimal& value) const;
    virtual bool IsZero() const { return false; }
    // Whether a product draws a times sign in front of this factor.
    virtual bool NeedsTimesSign() const { return false; }
    virtual bool IsLikeTerm(const CExp& other) const;

    virtual void Reduce() {}
    virtual bool IsReducible() const { return false; }
    // A new term, the sum of this and other when they are like; else null.
    virtual ExpPtr AddLike(const CExp& other) const;
    // A fraction's numerator; the numerator view of an X term with a
    // fractional coefficient (owned by deferredTerms); else the term itself.
    virtual const CExp* GetNumerator() const { return this; }
    virtual const CExp* GetDenominator() const { return nullptr; }
    // Brings a term inside a tree into its tidy form; returns the term that
    // now stands in its place.
    CExp* Arrange();
    virtual void SwapFactors() {}
    virtual DegreeRange GetDegreeRange() const = 0;
    // Folds every numeric denominator into *lcm; makes it negative when a
    // denominator is not a whole number.
    virtual void CollectDenominatorLcm(int* lcm) const = 0;

    // The four rewriting passes.
    virtual void Expand() = 0;
    virtual void CollectLikeTerms() = 0;
    virtual void Calculate() = 0;
    virtual void Prepare() = 0;

    // Puts replacement in the place of the child old and returns old, which
    // is neither deleted nor changed; null when old is not a child.
    virtual ExpPtr ReplaceChild(CExp* old, ExpPtr replacement) = 0;
    virtual ExpPtr Copy(CExp* parent = nullptr) const = 0;
    virtual bool IsEqual(const CExp& other) const = 0;
    // No X anywhere in the term.
    virtual bool IsConstant() const = 0;
    virtual bool IsNumericProduct() const = 0;
    // Records in SolveSurvey what the solver has to do.
    virtual void Survey() const = 0;

    // The side protocol: a sum is the list of its terms, any other term a
    // list of one, itself.
    virtual int GetTermCount() const { return 1; }
    virtual std::vector<CExp*> Terms() { return {this}; }
    std::vector<const CExp*> Terms() const;
    // Takes term out of the side that this term is; the result belongs to
    // the caller. A side left without terms holds the number 0; a sum left
    // with one term gives way to it.
    virtual ExpPtr RemoveTerm(CExp* term);
    // Every term of t: a sum's terms (negated when the sum is negative; the
    // emptied sum waits in deferredTerms), or t itself.
    static std::vector<ExpPtr> TakeTerms(ExpPtr t);
    // side with t added; returns the term that now stands for the side.
    static ExpPtr AddTerm(ExpPtr side, ExpPtr t);

    // Factories of the parser's nodes; each takes its operands over.
    static ExpPtr MakeEquation(ExpPtr left, ExpPtr right);
    static ExpPtr MakeSum(ExpPtr a, ExpPtr b);
    static ExpPtr MakeDifference(ExpPtr a, ExpPtr b);
    static ExpPtr MultiplyBy(ExpPtr a, ExpPtr b);
    static ExpPtr MakeFraction(ExpPtr numerator, ExpPtr denominator);
    static ExpPtr MakePower(ExpPtr base, ExpPtr exponent);
    static ExpPtr Negated(ExpPtr term);
    static ExpPtr MakeWrap(ExpPtr term);
    // The tidy form of a free term (Arrange for terms outside a tree).
    static ExpPtr Arranged(ExpPtr term);

    // Puts replacement in this term's place in the parent and returns this
    // term, now detached, so that the caller decides when it dies; null,
    // and the replacement dropped, without a parent. Marks the tree as
    // changed unless asked not to.
    [[nodiscard]] ExpPtr ReplaceBy(ExpPtr replacement, bool marksChange = true);

protected:
    explicit CExp(ExpKind kind) : m_kind(kind) { ++s_nLiveTerms; }
    // What Arrange does: tidies in place and returns a term that has to
    // take this term's place, or null.
    virtual ExpPtr ArrangeReplacement() { return nullptr; }
    // Copies the sign flag onto a copy.
    ExpPtr WithSign(ExpPtr copy, CExp* parent) const;

    bool m_bNegative = false;

private:
    inline static long long s_nLiveTerms = 0;
    const ExpKind m_kind;
    CExp* m_pParent = nullptr;
};

// A typed view of a term after its type test; null for another kind.
template <class T> T* exp_cast(CExp* term) {
    return term && term->kind() == T::kKind ? static_cast<T*>(term) : nullptr;
}
template <class T> const T* exp_cast(const CExp* term) {
    return term && term->kind() == T::kKind ? static_cast<const T*>(term) : nullptr;
}

// The product of two single terms, neither changed.
ExpPtr MultiplyTerms(const CExp& a, const CExp& b);
// The sum of two like terms, neither changed; null when they are not like.
ExpPtr AddLikeTerms(const CExp& a, const CExp& b);
// The number 0 (only numbers are ever zero).
inline bool IsZeroNumber(const CExp& term) {
    return term.AsMonoExp() && term.IsZero();
}
// t bracketed when it has more than one term.
ExpPtr BracketIfSeveral(ExpPtr t);

// Set by every operation that changes a term tree; the step handlers clear
// it before a step and read it afterwards.
inline int termsChanged = 0;
// Terms whose deletion waits for the end of the current step: sums emptied
// by TakeTerms and the numerator views of GetNumerator.
inline std::vector<ExpPtr> deferredTerms;
void ClearDeferredTerms();

// The most terms an expansion of an equation may add to it. A product that
// would multiply out into more than kGatherProductsAbove terms adds up its
// like terms as it goes, so that what it builds follows the number of unlike
// terms (two, a number and an X term, when all sums but one hold only
// numbers), not the product of its factors' lengths. The bound is for the
// terms that no adding gathers (fractions of sums with X, say) multiplied
// through one factor after another: past it the expansion is refused as an
// overflow instead of being built.
inline constexpr long long kMaxExpansionTerms = 1 << 18;

// A product of sums whose terms would multiply out pairwise into more terms
// than this adds up the like terms of its factors first, and of its result
// after; a smaller one shows every product of two terms, as a pupil writes
// them out. A power whose copies would hold more terms is multiplied out at
// once. Far above a product worked out by hand (two sums of thirty terms),
// far below what takes time to build.
inline constexpr long long kGatherProductsAbove = 1 << 10;

// Bounds what the expansions below add to the tree while it lives; an
// equation's Expand holds one.
class ExpansionBound {
public:
    ExpansionBound();
    ~ExpansionBound();
    ExpansionBound(const ExpansionBound&) = delete;
    ExpansionBound& operator=(const ExpansionBound&) = delete;

private:
    long long m_nPreviousStart;
};
// The overflow message and UserAbort once the expansion under way has added
// more than kMaxExpansionTerms terms; nothing outside an ExpansionBound.
void CheckExpansionGrowth();

// Degrees saturate here, so that towers of powers never wrap.
inline constexpr int kDegreeLimit = 1 << 20;
int ClampDegree(long long degree);

} // namespace simulations::equations
