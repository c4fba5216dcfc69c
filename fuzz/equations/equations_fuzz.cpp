// Feeds each input to the entry checks of every keypad as an expression
// text; an equation that is taken is prepared and solved automatically. A
// tree whose terms do not know their parents, after the parse or after any
// step, a solve that goes past its step limit or one that leaves deferred
// terms behind is a finding, as a crash or a hang is.

#include "simulations/equations/engine/equation_entry.h"
#include "simulations/equations/engine/tests/equation_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace eq = simulations::equations;

namespace {

void Require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eq::CEquationParser parser = [] {
        eq::SetEquationMessageSink([](const std::string&) {});
        return eq::CEquationParser();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const int keypad : {eq::KEYPAD_MULTIPLIER, eq::KEYPAD_ADDEND})
        eq::CheckEntry(parser, text, keypad);
    eq::EntryResult entry = eq::CheckEntry(parser, text, eq::KEYPAD_EQUATION);
    if (entry.status != eq::EquationStatus::Ok)
        return 0;
    auto& equation = static_cast<eq::CEquExp&>(*entry.term);
    Require(eq::test_support::ParentsAreConsistent(equation));
    if (eq::PrepareEquation(equation) != eq::EquationStatus::Ok)
        return 0;
    Require(eq::test_support::ParentsAreConsistent(equation));
    int steps = 0;
    eq::SolveAutomatically(equation, [&steps](int, int, const eq::CEquExp& step) {
        ++steps;
        Require(eq::test_support::ParentsAreConsistent(step));
    });
    Require(steps <= 21);
    Require(eq::deferredTerms.empty());
    return 0;
}
