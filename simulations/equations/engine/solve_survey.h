#pragma once
// The solving state shared by the equation and the step handlers: what the
// last survey found, and the kind and value of the automatic solver's last
// step. Process-wide, as the term tree's other statics.

namespace simulations::equations {

struct SolveSurveyRecord {
    int maxDecimals = 0;    // the largest decimals count among the numbers
    int needExpand = 0;     // a bracket, a power, or a product to multiply out
    int likeVarTerms = 0;   // work for CollectLikeTerms
    int likeConstTerms = 0; // like numbers in a sum (or a 0 among other terms)
    int fractionsToClear = 0;
    int needTranspose = 0;
    int fractionPresent = 0;
    int variableDenominator = 0; // a fraction whose denominator is not a number
    int readyToDivide = 0;
    int reducibleFraction = 0;
    int bracketExists = 0;
    int solved = 0;
    int fractionsCleared = 0; // copy of the equation's flag
    int decimalsCleared = 0;  // copy of the equation's flag

    void Clear() { *this = SolveSurveyRecord{}; }
};

inline SolveSurveyRecord SolveSurvey;

// The kinds of the automatic solver's steps.
enum StepKind {
    STEP_EXPAND = 1,          // brackets and powers expanded
    STEP_COLLECT = 2,         // like terms collected
    STEP_TRANSPOSE = 3,       // X terms moved left, numbers right
    STEP_CLEAR_FRACTIONS = 4, // both sides times the denominators' lcm
    STEP_CLEAR_DECIMALS = 5,  // both sides times a power of ten
    STEP_DIVIDE = 6,          // both sides divided by the coefficient of X
    STEP_CALCULATE = 7,       // numbers calculated
};

// Written by SolveStep only; left as they were by a step without a kind.
inline int lastStepKind = 0;
inline int lastStepValue = 0;

} // namespace simulations::equations
