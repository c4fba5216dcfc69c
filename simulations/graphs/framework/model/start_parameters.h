#pragma once
// The start parameters of a graph program: the form, the two display
// switches and the five constants of slot 0, read once from the program's
// INI file and brought inside the limits, then copied into every slot.

#include "simulations/graphs/framework/model/graph_slots.h"

#include <array>
#include <string>

namespace simulations::graphs {

// The keys (code page 932, as the INI holds them) and defaults of one program.
struct StartParameterKeys {
    std::string section;
    std::string formKey, pointsKey, lineKey;
    std::array<std::string, kMaxConstants> constantKeys;
    std::array<std::string, kMaxConstants> constantDefaults;
    int formCount = 2;
};

// The limits of the constants, in the order a, b, c, x step, zoom.
using ConstantLimits = std::array<ConstantLimit, kMaxConstants>;

// What the INI gives slot 0 and the display switches; every other slot gets
// a copy of slot 0's records (their decimal places stay 0).
void ReadStartParameters(GraphSlots& slots, const std::string& iniPath,
                         const StartParameterKeys& keys, const ConstantLimits& limits);

// The state after the reset button: slot 0 alone, a = 1, b = c = 0, x step 1,
// zoom 1, the line shown.
void ResetSlots(GraphSlots& slots);

} // namespace simulations::graphs
