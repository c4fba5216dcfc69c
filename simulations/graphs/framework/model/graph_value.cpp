#include "simulations/graphs/framework/model/graph_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace simulations::graphs {

std::string FormatFixed(double value, int places) {
    if (places < 0)
        places = 0;
    if (!std::isfinite(value)) {
        if (std::isnan(value))
            return "nan";
        return value < 0 ? "-inf" : "inf";
    }
    // The exact decimal expansion (a double has a finite one), then the
    // rounding by hand: glibc would round an exact half to even.
    char buffer[1600]; // 309 whole digits at most, the point and 1100 places
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, 1100);
    std::string digits(buffer, result.ptr);
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    fraction.resize(std::max<std::size_t>(fraction.size(), places + 1), '0');
    std::string kept = whole + fraction.substr(0, places);
    if (fraction[places] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            whole.insert(whole.begin(), '0');
        }
    }
    std::string text = kept.substr(0, kept.size() - places);
    if (places > 0)
        text += "." + kept.substr(kept.size() - places);
    return (std::signbit(value) ? "-" : "") + text;
}

double Atof(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    const char* first = text.data() + i;
    const auto result =
        std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr == first)
        return negative ? -0.0 : 0.0;
    // "nan" reads as a number but no limit holds it: it counts as 0. An
    // infinity is held at the limits like any large value.
    if (std::isnan(value))
        return 0.0;
    return negative ? -value : value;
}

std::string ValueText(const GraphValue& v, bool withSign) {
    std::string text = withSign && v.value < 0 ? "-" : "";
    switch (v.kind) {
    case kWhole:
    case kOnePlace:
    case kTwoPlaces:
        return text + FormatFixed(std::fabs(v.value), v.kind);
    case kFraction:
        return text + std::to_string(std::abs(static_cast<int>(v.numerator))) + "/" +
               std::to_string(std::abs(static_cast<int>(v.denominator)));
    default:
        return {};
    }
}

std::string NumberText(double value, int places) {
    return FormatFixed(value, places);
}

} // namespace simulations::graphs
