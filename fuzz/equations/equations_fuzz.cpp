// Feeds each input to the entry checks of every keypad as an expression
// text; an equation that is taken is prepared and solved automatically.

#include "simulations/equations/engine/equation_entry.h"

#include <cstdint>
#include <string>

namespace eq = simulations::equations;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eq::CEquationParser parser = [] {
        eq::SetEquationMessageSink([](const std::string&) {});
        return eq::CEquationParser();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eq::CheckEntry(parser, text, eq::KEYPAD_MULTIPLIER);
    eq::EntryResult entry = eq::CheckEntry(parser, text, eq::KEYPAD_EQUATION);
    if (entry.status != eq::EquationStatus::Ok)
        return 0;
    auto& equation = static_cast<eq::CEquExp&>(*entry.term);
    if (eq::PrepareEquation(equation) == eq::EquationStatus::Ok)
        eq::SolveAutomatically(equation, nullptr);
    return 0;
}
