#pragma once
// The applied-problem program: its title, INI file and the texts that differ
// from the plain-equation program's.

#include "simulations/equations/shared/view/equation_program.h"

namespace simulations::tarnis2 {

const equations::EquationProgram& Program();

} // namespace simulations::tarnis2
