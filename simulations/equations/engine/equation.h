#pragma once
// The equation term and its solving steps: the both-sides operations, moving
// terms across, the division by the coefficient of X, and the automatic
// solver's next step after a survey of the whole tree.

#include "simulations/equations/engine/exp.h"
#include "simulations/equations/engine/solve_survey.h"

namespace simulations::equations {

class CEquExp : public CExp {
public:
    static constexpr ExpKind kKind = ExpKind::Equation;

    CEquExp(ExpPtr left, ExpPtr right);

    CExp* left() const { return m_pLeft.get(); }
    CExp* right() const { return m_pRight.get(); }
    int fractionsCleared() const { return m_nFractionsCleared; }
    int decimalsCleared() const { return m_nDecimalsCleared; }
    // The programs' own denominator step sets it, too.
    void SetFractionsCleared() { m_nFractionsCleared = 1; }

    // The steps. Each copies what it is given and sets termsChanged when it
    // changes the tree.
    bool AddToBothSides(const CExp& term);
    bool SubtractFromBothSides(const CExp& term);
    // Nothing when value is 1.
    bool MultiplyBothSidesBy(Decimal value);
    bool MultiplyBothSides(const CExp& term);
    bool DivideBothSides(const CExp& term);
    // Every term of both sides negated; returns false.
    bool Negate() override;
    void SwapSides();
    // Constants nonzero on the left go right, X terms on the right go left.
    void Transpose();
    // Only when the last survey set readyToDivide.
    void DivideByCoefficient();
    // Surveys and performs the automatic solver's next step.
    bool SolveStep();

    bool NeedsTranspose() const;
    bool IsSolved() const;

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
    bool IsNumericProduct() const override { return false; }
    void Survey() const override;

private:
    ExpPtr& Side(CExp* side);
    void SetSides(ExpPtr left, ExpPtr right);
    // The coefficient division; returns the step kind it records, or 0.
    int DivideCoefficient();
    // Fractions that the last clearing left and another one would clear.
    bool FractionsLeft(const SolveSurveyRecord& survey) const;

    ExpPtr m_pLeft;
    ExpPtr m_pRight;
    int m_nFractionsCleared = 0;
    int m_nDecimalsCleared = 0;
};

} // namespace simulations::equations
