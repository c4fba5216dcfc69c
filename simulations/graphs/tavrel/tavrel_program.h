#pragma once
// The trigonometric graph program as the graph framework builds it: the
// forms y = a sin(kθ + α), y = a cos(kθ + α) and y = a tan(kθ + α) over an
// angle axis in degrees, its INI file, string table, titles and skin.

#include "simulations/graphs/framework/view/graph_screen.h"

#include <string>

namespace simulations::tavrel {

const graphs::GraphProgram& TavrelProgram();
// The string table: texts by id as code page 932; empty when there is none.
const std::string& LoadString(int id);
// The formula of a slot as a glyph text: "C" is θ, "R" the degree sign and
// "!", 1 to 3, "!" the picture of sin, cos or tan.
std::string FormulaText(const graphs::GraphSlots& slots, int form, int slot);

} // namespace simulations::tavrel
