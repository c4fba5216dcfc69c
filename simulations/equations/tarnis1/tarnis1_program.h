#pragma once
// The plain-equation program: its title, INI file and the texts that differ
// from the applied-problem program's.

#include "simulations/equations/shared/view/equation_program.h"

namespace simulations::tarnis1 {

const equations::EquationProgram& Program();

} // namespace simulations::tarnis1
