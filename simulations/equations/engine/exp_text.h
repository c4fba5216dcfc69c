#pragma once
// A term as one line of text, in the order in which the programs draw it:
// numbers with their digits as held, "3X", "-X", "X^2", sums with their
// signs, products with "*" where a times sign is drawn, brackets in "( )".
// A fraction reads "a/b"; square brackets group what one line could not
// show otherwise ("[1/2]X", "[X+1]/2", "2*[1/3]"), as the expression text
// does, so that the parser reads the text back as the same equation.

#include "simulations/equations/engine/exp.h"

#include <string>

namespace simulations::equations {

std::string ToText(const CExp& term);

} // namespace simulations::equations
