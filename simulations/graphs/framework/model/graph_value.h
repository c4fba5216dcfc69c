#pragma once
// One number of a graph as the pupil entered it, and the texts numbers are
// shown with. Formatting and reading are the C library's "%.Nf" and atof of
// the programs' runtime, kept free of the locale: the decimal point is always
// ".", and a half at the last place rounds away from zero.

#include <string>
#include <string_view>

namespace simulations::graphs {

enum GraphValueKind : int {
    kWhole = 0,
    kOnePlace = 1,
    kTwoPlaces = 2,
    kFraction = 3,
};

struct GraphValue {
    int kind = kWhole;
    double numerator = 0;   // a fraction's numerator as typed; else not used
    double denominator = 0; // a fraction's denominator as typed (either sign)
    double value = 0;       // what is drawn and limited

    bool isFraction() const { return kind == kFraction; }
};

// printf("%.<places>f") with halves rounded away from zero.
std::string FormatFixed(double value, int places);
// atof: leading blanks, a sign, digits with one "." and an exponent; the
// longest prefix that reads as a number, 0 when none does (and for "nan").
double Atof(std::string_view text);

// The value's text: a leading "-" when withSign and the value is negative,
// then the magnitude as a whole number, with one or two places, or as
// "numerator/denominator" of the magnitudes truncated to whole numbers. An
// unknown kind gives the empty text.
std::string ValueText(const GraphValue& v, bool withSign);
// "%.f", "%.1f" or "%.2f" for places 0, 1, 2.
std::string NumberText(double value, int places);

} // namespace simulations::graphs
