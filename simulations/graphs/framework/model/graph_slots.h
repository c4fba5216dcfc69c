#pragma once
// The ten graph slots of a graph program: per slot its form, its constants
// as entered (with the decimal places each allows and shows) and what of it
// is displayed; the slot the controls edit and the three check boxes. Slot k
// is always drawn in colour k.

#include "simulations/graphs/framework/model/graph_value.h"

#include <array>

namespace simulations::graphs {

inline constexpr int kSlotCount = 10;
inline constexpr int kMaxConstants = 5;

// What a slot displays: 0 nothing (the slot is free), 1 points, 2 line, 3 both.
enum SlotShow : int { kShowNone = 0, kShowPoints = 1, kShowLine = 2, kShowBoth = 3 };

// The "keep" check box: unticked, ticked, disabled.
enum KeepState : int { kKeepOff = 0, kKeepOn = 1, kKeepDisabled = 2 };

struct GraphSlots {
    int constantCount = kMaxConstants;
    std::array<int, kSlotCount> form{};
    // [constant][slot]
    std::array<std::array<GraphValue, kSlotCount>, kMaxConstants> values{};
    std::array<std::array<int, kSlotCount>, kMaxConstants> decimals{};
    std::array<int, kSlotCount> show{};
    int current = 0;
    int showPoints = 0;
    int showLine = 1;
    int keepState = kKeepOff;

    GraphValue& value(int constant) { return values[constant][current]; }
    const GraphValue& value(int constant) const { return values[constant][current]; }
    int& places(int constant) { return decimals[constant][current]; }
    int places(int constant) const { return decimals[constant][current]; }
    int currentForm() const { return form[current]; }

    // The first slot that displays nothing (it may be the current one); -1.
    int FirstFree() const;
    // Slots that display nothing, the current one left out.
    int FreeOtherThanCurrent() const;
    // Slots in use, the current one left out: the rows of the panel list.
    int UsedOtherThanCurrent() const;
    // The current slot's records, places and display go into the first free
    // slot, which becomes the current one; the old one keeps its graph.
    // False when no slot is free.
    bool MoveCurrentToFreeSlot();
    // The slot shows nothing any more; for the current one both display
    // switches go off and keeping is disabled.
    void Erase(int slot);
};

// The bounds of one constant: the lower one, the lower one when the current
// slot allows a decimal place for it, and the upper one.
struct ConstantLimit {
    double lower;
    double lowerWithPlace;
    double upper;
};

enum ClampDirection : int { kUpperBound = 0, kLowerBound = 1 };

// Holds the current slot's constant at the bound of that direction: true when
// it was at or beyond it (and is now set to it).
bool ClampConstant(GraphSlots& slots, const ConstantLimit& limit, int constant, int direction);
// Unless the record is a fraction: the value formatted with 0, 1 or 2 places
// and read back into value and numerator; other places leave it unchanged.
void RoundConstant(GraphSlots& slots, int constant, int places);

} // namespace simulations::graphs
