#pragma once
// Numbers and fractions of the term tree.
//
// A number keeps its absolute value as decimal text and its sign in the
// sign flag; a number the pupil typed keeps the text as typed (2.50 stays so
// until it is recomputed). A fraction is any term over any term, reduced
// with the greatest common divisor whenever numerator and denominator are
// whole numbers.

#include "simulations/equations/engine/exp.h"

#include <optional>
#include <string>
#include <string_view>

namespace simulations::equations {

class CMonoExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Number;

    // The parser's digits: a leading "-" sets the sign and is dropped.
    explicit CMonoExp(std::string_view text);
    explicit CMonoExp(Decimal value);
    static ExpPtr Make(Decimal value) { return std::make_unique<CMonoExp>(value); }
    static ExpPtr Make(int value);

    const std::string& digits() const { return m_strDigits; }
    // The signed value; an unreadable number refuses as an overflow.
    Decimal Value() const;
    // Sets sign and digits.
    bool SetValue(Decimal value);

    bool GetValue(Decimal& value) const override;
    bool IsZero() const override;
    void SetNegative(bool negative) override;
    bool Negate() override;
    bool NeedsTimesSign() const override { return true; }
    bool IsLikeTerm(const CExp& other) const override { return other.AsMonoExp(); }
    ExpPtr AddLike(const CExp& other) const override;
    DegreeRange GetDegreeRange() const override { return {}; }
    void CollectDenominatorLcm(int*) const override {}
    void Expand() override {}
    void CollectLikeTerms() override {}
    void Calculate() override {}
    void Prepare() override {}
    ExpPtr ReplaceChild(CExp*, ExpPtr) override { return nullptr; }
    ExpPtr Copy(CExp* parent = nullptr) const override;
    bool IsEqual(const CExp& other) const override;
    bool IsConstant() const override { return true; }
    bool IsNumericProduct() const override { return true; }
    void Survey() const override;

    // MultiplyBy with a number on the left.
    static ExpPtr MultiplyNumber(ExpPtr self, ExpPtr other);

private:
    std::string m_strDigits;
    std::optional<Decimal> m_magnitude; // empty: the digits do not read
};

class CFractExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Fraction;

    // The fraction takes the sign of the quotient, its children none;
    // refuses a zero denominator.
    static ExpPtr Make(ExpPtr numerator, ExpPtr denominator);

    CExp* numerator() const { return m_pNumerator.get(); }
    CExp* denominator() const { return m_pDenominator.get(); }

    void Reduce() override;
    bool IsReducible() const override;
    bool NeedsTimesSign() const override { return true; }
    const CExp* GetNumerator() const override { return m_pNumerator.get(); }
    const CExp* GetDenominator() const override { return m_pDenominator.get(); }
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

    CFractExp(ExpPtr numerator, ExpPtr denominator);

protected:
    ExpPtr ArrangeReplacement() override;

private:
    template <class Pass> void RunPass(Pass pass);
    void ReplaceByNumerator();

    ExpPtr m_pNumerator;
    ExpPtr m_pDenominator;
};

// A number's value, or nullopt for any other term.
std::optional<Decimal> NumberValue(const CExp& term);
// A computed value; an overflow (nullopt) refuses.
Decimal OrOverflow(std::optional<Decimal> value);
// A new number of a computed value; an overflow refuses.
ExpPtr NumberOrOverflow(std::optional<Decimal> value);

} // namespace simulations::equations
