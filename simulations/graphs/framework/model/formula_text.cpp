/*
 * Builds the formula from left to right out of one slot's first three constants. Signs are written
 * here from each value, while coefficient and ValueText supply magnitudes only, so a minus can't
 * appear twice.
 */
#include "simulations/graphs/framework/model/formula_text.h"

#include <cmath>

namespace simulations::graphs {

namespace {

bool isOne(const GraphValue& v) {
    // Compares the magnitude, so -1 also loses its digit and leaves just the sign, as in "y=-xB".
    return std::fabs(v.value) == 1.0;
}

// The magnitude as a coefficient of x: a fraction in brackets, else its
// text unless it is one.
std::string coefficient(const GraphValue& v) {
    if (v.isFraction())
        return "(" + ValueText(v, false) + ")";
    return isOne(v) ? std::string() : ValueText(v, false);
}

} // namespace

std::string FormulaText(const GraphSlots& slots, int form, int slot) {
    const GraphValue& a = slots.values[0][slot];
    const GraphValue& b = slots.values[1][slot];
    const GraphValue& c = slots.values[2][slot];
    std::string text = "y=";
    if (a.value < 0)
        text += "-";
    if (form == 0) {
        if (a.isFraction())
            text += "(" + ValueText(a, false) + ")xB";
        else if (a.value != 0)
            text += coefficient(a) + "xB";
        if (b.value != 0) {
            // A plus is written only when a term stands before it; with a = 0 the text starts
            // "y=2x".
            if (b.value < 0)
                text += "-";
            else if (a.value != 0)
                text += "+";
            text += coefficient(b) + "x";
        }
        if (c.value > 0 && (a.value != 0 || b.value != 0))
            text += "+";
        if (c.value < 0)
            text += "-";
        // With all three constants zero the 0 is still written, otherwise the text would end at
        // "y=".
        if (c.value != 0 || (a.value == 0 && b.value == 0))
            text += ValueText(c, false);
        return text;
    }
    // form 1: y = a(x - p)^2 + q with b as p and c as q
    if (a.value != 0) {
        text += coefficient(a);
        // The sign is turned round because p is subtracted: b = -3 gives "(x+3)", b = 1 gives
        // "(x-1)".
        if (b.value != 0)
            text += std::string("(x") + (b.value > 0 ? "-" : "+") + ValueText(b, false) + ")";
        else
            text += "x";
        text += "B";
    }
    if (c.value != 0 || a.value == 0) {
        if (c.value < 0)
            text += "-";
        else if (a.value != 0)
            text += "+";
        text += ValueText(c, false);
    }
    return text;
}

} // namespace simulations::graphs
