#pragma once
// Helpers for the equation engine's tests: parsing texts into trees,
// recording the messages the engine shows, an exact evaluator for checking
// steps by substitution, and a trace of the automatic solver.

#include "simulations/equations/engine/equation.h"
#include "simulations/equations/engine/equation_entry.h"
#include "simulations/equations/engine/equation_messages.h"

#include <optional>
#include <string>
#include <vector>

namespace simulations::equations::test_support {

// Texts the tests expect most often, in UTF-8.
inline constexpr const char* kOverflowText =
    "[データオーバーフロー]\n計算の結果，値が許容範囲を超えました。この方程式は計算できません。";
inline constexpr const char* kZeroDenominatorText =
    "[分数の分母が０です]\nこの方程式は計算できません。もう一度，方程式を入力してください。";
inline constexpr const char* kBadEquationText =
    "[方程式の入力が間違っています]\nもう一度入力してください。";

// Every message the engine shows while it lives, in UTF-8.
class RecordedMessages {
public:
    RecordedMessages();
    const std::vector<std::string>& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    std::vector<std::string> m_texts;
    ScopedEquationMessageSink m_sink;
};

// The term of a text the parser accepts; fails the test (and returns null)
// otherwise.
ExpPtr Parse(const std::string& text);
std::unique_ptr<CEquExp> ParseEquation(const std::string& text);
// The equation of a text, surveyed and prepared as a new equation is.
std::unique_ptr<CEquExp> Prepared(const std::string& text);

// The children of a term, left to right.
std::vector<const CExp*> Children(const CExp& term);
// Every child in the tree knows its parent; counts the terms in *count.
bool ParentsAreConsistent(const CExp& root, int* count = nullptr);

// An exact fraction of 128-bit integers, always reduced, denominator > 0.
struct Rational {
    __int128 num = 0;
    __int128 den = 1;
    friend bool operator==(const Rational&, const Rational&) = default;
};
std::optional<Rational> MakeRational(__int128 num, __int128 den);
std::string ToString(const Rational& r);

// The value of a term with X = x; nullopt for a zero denominator, an
// equation, or values beyond 128 bits.
std::optional<Rational> Evaluate(const CExp& term, const Rational& x);
// Left side minus right side.
std::optional<Rational> Difference(const CEquExp& equation, const Rational& x);

// What the automatic solver did with an equation.
struct SolveTrace {
    struct Step {
        int kind;
        int value;
        std::string text;
    };
    EquationStatus status = EquationStatus::Ok;
    std::vector<Step> steps;
    std::string final; // the equation's text at the end
};
SolveTrace SolveText(const std::string& text, int stepLimit = 20);

} // namespace simulations::equations::test_support
