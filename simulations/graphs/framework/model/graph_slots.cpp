/*
 * Keeps the slot bookkeeping, where show decides whether a slot is free, and limits and rounds
 * constants. ClampConstant and RoundConstant act on the current slot only, so current must be set
 * before they are called.
 */
#include "simulations/graphs/framework/model/graph_slots.h"

namespace simulations::graphs {

int GraphSlots::FirstFree() const {
    for (int k = 0; k < kSlotCount; ++k)
        if (show[k] == kShowNone)
            return k;
    return -1;
}

int GraphSlots::FreeOtherThanCurrent() const {
    int n = 0;
    for (int k = 0; k < kSlotCount; ++k)
        n += k != current && show[k] == kShowNone ? 1 : 0;
    return n;
}

int GraphSlots::UsedOtherThanCurrent() const {
    int n = 0;
    for (int k = 0; k < kSlotCount; ++k)
        n += k != current && show[k] != kShowNone ? 1 : 0;
    return n;
}

bool GraphSlots::MoveCurrentToFreeSlot() {
    // When the current slot displays nothing it can itself be the first free one; the copy then
    // changes nothing and the result is still true.
    const int free = FirstFree();
    if (free < 0)
        return false;
    const int old = current;
    form[free] = form[old];
    for (int c = 0; c < kMaxConstants; ++c) {
        values[c][free] = values[c][old];
        decimals[c][free] = decimals[c][old];
    }
    current = free;
    show[free] = show[old];
    return true;
}

void GraphSlots::Erase(int slot) {
    // Only the display mark is cleared; form and constants stay in the slot until they are
    // overwritten.
    show[slot] = kShowNone;
    if (slot == current) {
        showPoints = 0;
        showLine = 0;
        keepState = kKeepDisabled;
    }
}

bool ClampConstant(GraphSlots& slots, const ConstantLimit& limit, int constant, int direction) {
    double& v = slots.value(constant).value;
    // One call checks one bound, so holding a constant on both sides takes two calls.
    if (direction == kUpperBound) {
        if (v >= limit.upper) {
            v = limit.upper;
            return true;
        }
        return false;
    }
    const double lower = slots.places(constant) >= 1 ? limit.lowerWithPlace : limit.lower;
    if (v <= lower) {
        v = lower;
        return true;
    }
    return false;
}

void RoundConstant(GraphSlots& slots, int constant, int places) {
    GraphValue& v = slots.value(constant);
    if (v.isFraction() || places < 0 || places > 2)
        return;
    // Going through the text rounds halves away from zero: 2.5 with 0 places becomes 3, -2.5
    // becomes -3.
    v.value = Atof(FormatFixed(v.value, places));
    v.numerator = v.value;
}

} // namespace simulations::graphs
