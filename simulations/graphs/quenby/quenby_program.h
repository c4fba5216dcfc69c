#pragma once
// The quadratic-graph program as the graph framework builds it: its INI
// file, string table, start keys, limits and glyph alphabet.

#include "simulations/graphs/framework/view/graph_screen.h"

#include <string>

namespace simulations::quenby {

const graphs::GraphProgram& QuenbyProgram();
// The string table: texts by id as code page 932; empty when there is none.
const std::string& LoadString(int id);

} // namespace simulations::quenby
