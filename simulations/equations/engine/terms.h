#pragma once
// X terms, sums, products, powers and brackets of the term tree.

#include "simulations/equations/engine/exp.h"

#include <functional>

namespace simulations::equations {

// coefficient times X to a power. The sign is the coefficient's.
class CVarExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Variable;
    // A power of X above this is refused as an overflow, never wrapped.
    static constexpr int kMaxPower = 255;

    // X to the power, with a coefficient of 1 unless one is given.
    explicit CVarExp(int power = 1, ExpPtr coefficient = nullptr);

    int power() const { return m_nPower; }
    CExp* coefficient() const { return m_pCoefficient.get(); }
    // Raises X to the power n (an exponent of 2 to 9).
    void RaisePower(int n);

    bool IsNegative() const override;
    void SetNegative(bool negative) override;
    bool Negate() override;
    bool NeedsTimesSign() const override { return true; }
    bool IsLikeTerm(const CExp& other) const override;
    void Reduce() override;
    ExpPtr AddLike(const CExp& other) const override;
    const CExp* GetNumerator() const override;
    const CExp* GetDenominator() const override;
    DegreeRange GetDegreeRange() const override;
    void CollectDenominatorLcm(int* lcm) const override;
    void Expand() override;
    void CollectLikeTerms() override;
    void Calculate() override;
    void Prepare() override;
    ExpPtr ReplaceChild(CExp* old, ExpPtr replacement) override;
    ExpPtr Copy(CExp* parent = nullptr) const override;
    bool IsEqual(const CExp& other) const override;
    bool IsConstant() const override { return false; }
    bool IsNumericProduct() const override;
    void Survey() const override;

    // MultiplyBy with an X term on the left.
    static ExpPtr MultiplyVariable(ExpPtr self, ExpPtr other);

protected:
    ExpPtr ArrangeReplacement() override;

private:
    void SetCoefficient(ExpPtr coefficient);
    // The coefficient is 0: a number 0 takes this term's place. Otherwise
    // the term is arranged.
    void ZeroOrArrange();

    int m_nPower;
    ExpPtr m_pCoefficient;
};

class CIntExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Sum;

    CIntExp() : CExp(kKind) {}

    void AppendTerm(ExpPtr term);
    const std::vector<ExpPtr>& terms() const { return m_terms; }
    // The terms, out of the sum, parents cleared.
    std::vector<ExpPtr> ReleaseTerms();
    // Adds up the like terms whose parts are all numbers (numbers, X terms
    // with a number or a fraction of numbers for a coefficient, fractions of
    // numbers, after the sums of numbers above and below a fraction's bar
    // are added up), each into the first of its kind, drops those that come
    // to 0 and reduces the fractions that changed; other terms stay as they
    // are. What the expansion of a large product does to its factors and its
    // result. A sum left with one term gives way to it, one left with none
    // to 0.
    void GatherLikeTerms();
    // Runs pass on each term the sum holds, left to right. When a term
    // gives way to several terms that are spliced in at its place, the pass
    // visits those next, once each, before the terms that followed.
    void VisitTerms(const std::function<void(CExp&)>& pass);

    // A minus on a sum goes to each of its terms.
    bool Negate() override;
    DegreeRange GetDegreeRange() const override;
    void CollectDenominatorLcm(int* lcm) const override;
    void Expand() override;
    void CollectLikeTerms() override;
    void Calculate() override;
    void Prepare() override;
    ExpPtr ReplaceChild(CExp* old, ExpPtr replacement) override;
    ExpPtr Copy(CExp* parent = nullptr) const override;
    bool IsEqual(const CExp& other) const override;
    bool IsConstant() const override;
    bool IsNumericProduct() const override { return false; }
    void Survey() const override;
    int GetTermCount() const override { return static_cast<int>(m_terms.size()); }
    std::vector<CExp*> Terms() override;
    ExpPtr RemoveTerm(CExp* term) override;

private:
    std::size_t IndexOf(const CExp* term) const;
    // Combines like terms, as CollectLikeTerms and Calculate do after their
    // pass over the terms.
    void CombineLikeTerms();
    // Takes the terms back; when they changed, without zero numbers, giving
    // way to the only one left, or to 0 when none is.
    void SettleTerms(std::vector<ExpPtr> terms, bool changed);
    bool HoldsZeroAmongOthers() const;

    std::vector<ExpPtr> m_terms;
    // Where IndexOf found the last term it was asked for.
    mutable std::size_t m_nLastIndex = 0;
};

// A product of exactly two factors.
class CMultiExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Product;

    CMultiExp(ExpPtr left, ExpPtr right);

    CExp* left() const { return m_pLeft.get(); }
    CExp* right() const { return m_pRight.get(); }

    bool NeedsTimesSign() const override { return true; }
    void SwapFactors() override;
    DegreeRange GetDegreeRange() const override;
    void CollectDenominatorLcm(int* lcm) const override;
    void Expand() override;
    void CollectLikeTerms() override;
    void Calculate() override;
    void Prepare() override;
    ExpPtr ReplaceChild(CExp* old, ExpPtr replacement) override;
    ExpPtr Copy(CExp* parent = nullptr) const override;
    bool IsEqual(const CExp& other) const override;
    bool IsConstant() const override;
    bool IsNumericProduct() const override;
    void Survey() const override;

protected:
    ExpPtr ArrangeReplacement() override;

private:
    // Puts result in this product's place and reduces what it still holds.
    void ReplaceAndReduce(ExpPtr result);

    ExpPtr m_pLeft;
    ExpPtr m_pRight;
};

// A general term to a power of 2 to 9.
class CPowExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Power;

    CPowExp(ExpPtr base, int exponent);
    // The power's value of an exponent term; refuses one that is not a
    // whole number from 2 to 9 with its message.
    static int CheckExponent(const CExp& exponent);

    CExp* base() const { return m_pBase.get(); }
    int exponent() const { return m_nExponent; }

    bool NeedsTimesSign() const override { return m_pBase->NeedsTimesSign(); }
    DegreeRange GetDegreeRange() const override;
    void CollectDenominatorLcm(int*) const override {}
    void Expand() override;
    void CollectLikeTerms() override;
    void Calculate() override;
    void Prepare() override;
    ExpPtr ReplaceChild(CExp* old, ExpPtr replacement) override;
    ExpPtr Copy(CExp* parent = nullptr) const override;
    bool IsEqual(const CExp& other) const override;
    bool IsConstant() const override { return m_pBase->IsConstant(); }
    bool IsNumericProduct() const override { return m_pBase->IsNumericProduct(); }
    void Survey() const override;

private:
    // A number base raised to the exponent, as a new number.
    ExpPtr Evaluated() const;
    void EvaluateNumberBase();

    ExpPtr m_pBase;
    int m_nExponent;
};

// A bracketed term (parentheses the pupil typed).
class CWrapExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Bracket;

    explicit CWrapExp(ExpPtr inner);

    CExp* inner() const { return m_pInner.get(); }
    // The inner term takes the bracket's place, each of its terms negated
    // when the bracket is negative.
    void Unwrap();

    bool NeedsTimesSign() const override { return m_pInner->NeedsTimesSign(); }
    DegreeRange GetDegreeRange() const override { return m_pInner->GetDegreeRange(); }
    void CollectDenominatorLcm(int* lcm) const override { m_pInner->CollectDenominatorLcm(lcm); }
    void Expand() override;
    void CollectLikeTerms() override { m_pInner->CollectLikeTerms(); }
    void Calculate() override;
    void Prepare() override { m_pInner->Prepare(); }
    ExpPtr ReplaceChild(CExp* old, ExpPtr replacement) override;
    ExpPtr Copy(CExp* parent = nullptr) const override;
    bool IsEqual(const CExp& other) const override;
    bool IsConstant() const override { return m_pInner->IsConstant(); }
    bool IsNumericProduct() const override { return m_pInner->IsNumericProduct(); }
    void Survey() const override;

private:
    ExpPtr m_pInner;
};

} // namespace simulations::equations
