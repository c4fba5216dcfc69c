#pragma once
// The formula of a graph slot as a glyph text ("B" is the superscript two):
// y=ax²+bx+c (form 0) or y=a(x-p)²+q (form 1), with the constants written
// the way a pupil writes them (no coefficient 1, no "+0", a fraction in
// brackets).

#include "simulations/graphs/framework/model/graph_slots.h"

#include <string>

namespace simulations::graphs {

std::string FormulaText(const GraphSlots& slots, int form, int slot);

} // namespace simulations::graphs
