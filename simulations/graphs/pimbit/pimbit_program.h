#pragma once
// The primary-school graph program: proportion and inverse proportion in
// the first quadrant with a value per grid step on each axis, its INI file,
// string table, titles, cursors and its own screen on the graph framework's
// windows.

#include "simulations/graphs/framework/view/graph_screen.h"

#include <string>

namespace simulations::pimbit {

const graphs::GraphProgram& PimbitProgram();
// The string table: texts by id as code page 932; empty when there is none.
const std::string& LoadString(int id);
// The formula of a slot as a glyph text: "K" is the multiplication sign,
// "W" the division sign.
std::string FormulaText(const graphs::GraphSlots& slots, int form, int slot);

} // namespace simulations::pimbit
