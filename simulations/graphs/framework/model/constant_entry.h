#pragma once
// Typing a constant: the six-character entry (right-aligned, "S" an empty
// place) that keys edit one at a time, refusing what would leave the
// constant's range or its decimal places, and the commit that turns the
// entry into the slot's record. Also the double-click change of decimal
// places and the spin step.
//
// Keys are virtual key codes: '0' to '9' and the numeric pad's digits,
// minus, point, slash, Backspace, Delete, Enter.

#include "simulations/graphs/framework/model/graph_slots.h"

#include <string>

namespace simulations::graphs {

inline constexpr int kZoomField = 4;
inline constexpr int kStepField = 3;

enum VirtualKey : int {
    VK_BACK = 0x08,
    VK_RETURN = 0x0D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD9 = 0x69,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
};

// An empty entry: six "S".
inline std::string EmptyEntry() {
    return std::string(6, 'S');
}

// Applies one key other than Enter to the entry of a field (0 to 4); refused
// keys leave it unchanged.
void TypeKey(std::string& entry, int field, int key);

// Stores the entry in the current slot's constant; false (nothing stored)
// when the entry is empty or ends in "-", "." or "/". The caller clamps.
bool CommitEntry(GraphSlots& slots, int field, const std::string& entry);

// The double-click: decimal places 0 -> 1 -> 2 -> 0 (a, b, c) or 0 -> 1 -> 0
// (x step, zoom); a fraction stays as it is. Whole numbers are truncated,
// an x step below 1 becomes 1.
void CycleDecimals(GraphSlots& slots, int field);

// One spin step up or down at the constant's decimal places (a fraction does
// not move), rounded to two places.
void StepConstant(GraphSlots& slots, int field, bool up);

} // namespace simulations::graphs
