#pragma once
// The middle-school graph program as the graph framework builds it: five
// forms (y = ax, y = a/x, y = ax + b, ax + by = c, y = ax²), its INI file,
// string table, titles and skin.

#include "simulations/graphs/framework/view/graph_screen.h"

#include <string>

namespace simulations::zorlan {

const graphs::GraphProgram& ZorlanProgram();
// The string table: texts by id as code page 932; empty when there is none.
const std::string& LoadString(int id);
// The formula of a slot as a glyph text ("B" the superscript two); a linear
// equation without a and b gives the empty text.
std::string FormulaText(const graphs::GraphSlots& slots, int form, int slot);

} // namespace simulations::zorlan
