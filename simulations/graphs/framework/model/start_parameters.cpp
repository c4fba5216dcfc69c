/*
 * Fills the slots with their starting state, either from the INI file or with fixed values.
 * Reading runs in steps that build on each other: text to value and places, then the limits, then
 * rounding, then the kind and the copies for the other slots. ReadStartParameters leaves show at 0
 * in every slot, whereas ResetSlots displays slot 0.
 */
#include "simulations/graphs/framework/model/start_parameters.h"

#include "platform/ini_file.h"

#include <algorithm>

namespace simulations::graphs {

void ReadStartParameters(GraphSlots& slots, const std::string& iniPath,
                         const StartParameterKeys& keys, const ConstantLimits& limits) {
    slots = GraphSlots();
    int form = platform::readIniInt(iniPath, keys.section, keys.formKey, 0);
    slots.showPoints = platform::readIniInt(iniPath, keys.section, keys.pointsKey, 0);
    slots.showLine = platform::readIniInt(iniPath, keys.section, keys.lineKey, 1);
    for (int i = 0; i < kMaxConstants; ++i) {
        std::string text = platform::readIniString(iniPath, keys.section, keys.constantKeys[i],
                                                   keys.constantDefaults[i]);
        // The cut comes before the places are counted: "-12.345" becomes "-12.3" and has one
        // place.
        if (text.size() > 5) // the six-byte buffer it is read into
            text.resize(5);
        if (const auto point = text.rfind('.'); point != std::string::npos)
            slots.decimals[i][0] = static_cast<int>(text.size() - point - 1);
        GraphValue& v = slots.values[i][0];
        v.value = v.numerator = Atof(text);
        v.denominator = 1.0;
    }
    if (form < 0 || form >= keys.formCount)
        form = 0;
    slots.form[0] = form;
    if (slots.showPoints < 0 || slots.showPoints > 1)
        slots.showPoints = 0;
    // A missing key gives 1, but a number outside 0 and 1 switches the line off.
    if (slots.showLine < 0 || slots.showLine > 1)
        slots.showLine = 0;
    slots.current = 0;
    for (int i = 0; i < kMaxConstants; ++i) {
        // The lower bound depends on the decimal places, so these must have been read by now.
        ClampConstant(slots, limits[i], i, kUpperBound);
        ClampConstant(slots, limits[i], i, kLowerBound);
    }
    // At most one place for the x step and the zoom, two for a, b and c: a
    // third place would make the record's kind that of a fraction.
    for (int i = 0; i < kMaxConstants; ++i)
        slots.decimals[i][0] = std::min(slots.decimals[i][0], i >= 3 ? 1 : 2);
    // The kind is still kWhole here; RoundConstant would skip a record marked as a fraction. It
    // also brings the numerator in line with a value that was just clamped.
    RoundConstant(slots, 0, 2);
    RoundConstant(slots, 1, 2);
    RoundConstant(slots, 2, 0);
    RoundConstant(slots, 3, 1);
    RoundConstant(slots, 4, 1);
    for (int i = 0; i < kMaxConstants; ++i) {
        slots.values[i][0].kind = slots.decimals[i][0];
        for (int k = 1; k < kSlotCount; ++k)
            slots.values[i][k] = slots.values[i][0];
    }
    for (int k = 1; k < kSlotCount; ++k)
        slots.form[k] = slots.form[0];
}

void ResetSlots(GraphSlots& slots) {
    slots = GraphSlots();
    // Only slot 0 gets these numbers; the other slots keep zeros, and MoveCurrentToFreeSlot
    // overwrites a slot's constants when it moves there.
    const double start[kMaxConstants] = {1, 0, 0, 1, 1};
    for (int i = 0; i < kMaxConstants; ++i)
        slots.values[i][0].value = start[i];
    slots.showPoints = 0;
    slots.showLine = 1;
    slots.keepState = kKeepOff;
    slots.show[0] = kShowLine;
}

} // namespace simulations::graphs
