#pragma once
// The primary-school graph state: proportion y = a x x and inverse
// proportion y = a / x in the ten graph slots, the value of one grid step on
// each axis, the start parameters of ".\pimbit.ini" (kept for the reset
// button) and the typing rules of the three constant fields.
//
// The slots are the framework's: a is constant 0, the x step of point graphs
// constant 3 and the zoom constant 4, so that the framework's commit,
// double-click and spin rules for those constants hold as they are. The
// fields and spin buttons are numbered 0 (a), 1 (x step), 2 (zoom).

#include "simulations/graphs/framework/model/graph_slots.h"
#include "simulations/graphs/framework/model/start_parameters.h"

#include <array>
#include <string>

namespace simulations::pimbit {

inline constexpr int kFieldCount = 3;
// The slot constant of each field.
inline constexpr std::array<int, kFieldCount> kConstantOf{0, 3, 4};
inline constexpr int kFieldA = 0;
inline constexpr int kFieldStep = 1;
inline constexpr int kFieldZoom = 2;

// The value of one grid step of each scale class.
inline constexpr std::array<int, 5> ScaleValue{1, 5, 10, 50, 100};

// a from 0 to 350, the x step from 1 (0.1 with a decimal place) to 50, the
// zoom from 1 to 10; by slot constant.
extern const graphs::ConstantLimits kLimits;

// The scale class of a value per grid step as the INI gives it: the nearest
// of 1, 5, 10, 50, 100 by fixed bands.
int ScaleClassOf(int value);

// What the reset button returns to: the start parameters as read.
struct StartValues {
    int form = 0;
    int showLine = 1;
    int showPoints = 0;
    int scaleClassX = 0;
    int scaleClassY = 0;
    std::array<graphs::GraphValue, kFieldCount> values{};
};

struct PimbitGraph {
    graphs::GraphSlots table;
    int scaleClassX = 0;
    int scaleClassY = 0;
    StartValues start;

    graphs::GraphValue& field(int f) { return table.value(kConstantOf[f]); }
    const graphs::GraphValue& field(int f) const { return table.value(kConstantOf[f]); }
    double zoom() const { return field(kFieldZoom).value; }
    double scaleX() const { return ScaleValue[scaleClassX]; }
    double scaleY() const { return ScaleValue[scaleClassY]; }
};

// Reads the start parameters into slot 0, normalises and clamps them, copies
// slot 0's records into the other slots and keeps them as the start values.
void ReadStartParameters(PimbitGraph& g, const std::string& iniPath);
// The reset button's state change: slot 0 alone with the start values.
void ResetToStart(PimbitGraph& g);
// Holds the three constants of the current slot inside their limits; a
// fraction beyond them becomes the bound as a whole number.
void ClampFields(graphs::GraphSlots& slots);
// Whether the current slot's constant of a field is at the bound of that
// direction (and is now held there).
bool AtBound(graphs::GraphSlots& slots, int field, int direction);

// One key (virtual key code, Enter aside) typed into a field's entry of six
// places: digits, "." and "/" as the field allows, Backspace and Delete;
// refused keys (the minus keys among them) leave the entry as it is.
void TypeKey(std::string& entry, int field, int key);

} // namespace simulations::pimbit
