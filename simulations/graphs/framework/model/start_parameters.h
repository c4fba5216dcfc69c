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
    // The most decimal places each constant's text may give.
    std::array<int, kMaxConstants> maxPlaces{2, 2, 2, 1, 1};
};

// The limits of the constants, in the order a, b, c, x step, zoom.
using ConstantLimits = std::array<ConstantLimit, kMaxConstants>;

// What the INI gives slot 0 and the display switches; every other slot gets
// a copy of slot 0's records (their decimal places stay 0).
void ReadStartParameters(GraphSlots& slots, const std::string& iniPath,
                         const StartParameterKeys& keys, const ConstantLimits& limits);

// The state after the reset button: slot 0 alone with the start values (a,
// b, c, x step, zoom), the line shown.
void ResetSlots(GraphSlots& slots,
                const std::array<double, kMaxConstants>& start = {1, 0, 0, 1, 1});

} // namespace simulations::graphs
