/*
 * Turns key presses into a constant's record. TypeKey edits a right-aligned entry in place and
 * asks digitAllowed about digits, so that no typed number exceeds 50 in magnitude; CommitEntry
 * then writes kind, value and decimal places to the current slot. CycleDecimals and StepConstant
 * change a stored record directly, without an entry. The last places are read as entry[4] and
 * entry[5], so the entry must keep its six characters from one call to the next.
 */
#include "simulations/graphs/framework/model/constant_entry.h"

#include <cmath>

namespace simulations::graphs {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void append(std::string& entry, char c) {
    // Dropping the first character keeps the length at six: "SSSSS1" and a 2 give "SSSS12".
    entry.erase(entry.begin());
    entry.push_back(c);
}

int length(const std::string& entry) {
    int n = 0;
    for (char c : entry)
        n += c != 'S' ? 1 : 0;
    return n;
}

bool digitAllowed(const std::string& entry, int field, char d) {
    const char last = entry[5];
    const char beforeLast = entry[4];
    const bool empty = length(entry) == 0;
    // Zoom holds four characters at most, point and slash included: after "50/4" the 9 of 49 is
    // refused.
    if (field == kZoomField && (length(entry) >= 4 || (empty && d == '0')))
        return false;
    const auto point = entry.find('.');
    const auto slash = entry.find('/');
    if (slash != std::string::npos) {
        // the denominator: from 1 to 50, no leading zero (also after "/-")
        std::string denominator = entry.substr(slash + 1);
        if (!denominator.empty() && denominator[0] == '-')
            denominator.erase(0, 1);
        if (denominator.empty())
            return d != '0';
        if (denominator.size() >= 2)
            return false;
        // After a first digit 5 only 0 may follow, so "3/5" refuses 1 but takes 0.
        return !(isDigit(last) && (last > '5' || (last == '5' && d != '0')));
    }
    if (point != std::string::npos) {
        const int places = static_cast<int>(entry.size() - point - 1);
        if (places >= (field <= 2 ? 2 : 1))
            return false;
        std::string whole = entry.substr(0, point);
        while (!whole.empty() && (whole[0] == 'S' || whole[0] == '-'))
            whole.erase(0, 1);
        // With 50 before the point only zeros may follow: 50.0 is accepted, while 50.1 stops at
        // "50.".
        return d == '0' || whole != "50";
    }
    if (last == '0')
        return false;
    // A digit in the last place but one means that the whole part already has two digits.
    if (beforeLast != 'S' && beforeLast != '-')
        return false;
    if (isDigit(last) && (last > '5' || (last == '5' && d != '0')))
        return false;
    return true;
}

std::string stripped(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != 'S')
            out.push_back(c);
    return out;
}

} // namespace

void TypeKey(std::string& entry, int field, int key) {
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        key = '0' + (key - VK_NUMPAD0);
    const char last = entry[5];
    const bool hasPoint = entry.find('.') != std::string::npos;
    const bool hasSlash = entry.find('/') != std::string::npos;
    if (key >= '0' && key <= '9') {
        if (digitAllowed(entry, field, static_cast<char>(key)))
            append(entry, static_cast<char>(key));
    } else if (key == VK_SUBTRACT || key == VK_OEM_MINUS) {
        // Besides opening the number, a minus may open the denominator, as in "3/-4".
        if (field <= 2 && (length(entry) == 0 || last == '/'))
            append(entry, '-');
    } else if (key == VK_DECIMAL || key == VK_OEM_PERIOD) {
        if (isDigit(last) && !hasPoint && !hasSlash)
            append(entry, '.');
    } else if (key == VK_DIVIDE || key == VK_OEM_2) {
        if (isDigit(last) && !hasPoint && !hasSlash)
            append(entry, '/');
    } else if (key == VK_BACK) {
        entry.pop_back();
        entry.insert(entry.begin(), 'S');
    } else if (key == VK_DELETE) {
        entry = EmptyEntry();
    }
}

bool CommitEntry(GraphSlots& slots, int field, const std::string& entry) {
    const char last = entry[5];
    if (last == 'S' || last == '-' || last == '.' || last == '/')
        return false;
    GraphValue& v = slots.value(field);
    const std::string text = stripped(entry);
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        const double n = Atof(text.substr(0, slash));
        const double m = Atof(text.substr(slash + 1));
        if (field <= 2) {
            // Only a nonzero numerator over something other than 1 or -1 stays a fraction; 3/-1
            // becomes the whole number -3 and 0/5 becomes 0.
            if (n != 0 && std::fabs(m) != 1) {
                v = {kFraction, n, m, n / m};
            } else {
                v = {kWhole, 1, 1, m > 0 ? n : -n};
            }
        } else {
            v = {kTwoPlaces, 1, 1, n / m};
        }
        // The hundredths choose the places: 3/4 gives 75 and so two places, 5/2 gives 50 and so
        // one.
        const long t = static_cast<long>(std::trunc(std::fabs(v.value * 100))) % 100;
        int places = t == 0 ? 0 : (t % 10 == 0 ? 1 : 2);
        if (field > 2 && places > 1)
            places = 1;
        slots.places(field) = places;
        // The kinds 0 to 2 equal their number of decimal places, so places can serve as the kind.
        if (!v.isFraction())
            v.kind = places;
        return true;
    }
    const auto point = entry.find('.');
    // The point's index in the unstripped entry gives the places: 4 in "SSS7.5" means one, 3 in
    // "SS1.25" means two.
    const int places = point == std::string::npos ? 0 : (point == 4 ? 1 : (point == 3 ? 2 : 0));
    slots.places(field) = places;
    v = {places, 1, 1, Atof(text)};
    return true;
}

void CycleDecimals(GraphSlots& slots, int field) {
    GraphValue& v = slots.value(field);
    if (v.isFraction())
        return;
    int& places = slots.places(field);
    places = (places + 1) % (field <= 2 ? 3 : 2);
    v.kind = places;
    if (places == 0)
        v.value = std::trunc(v.value);
    v.value = Atof(FormatFixed(v.value, 2));
    if (field == kStepField && v.value < 1)
        v.value = 1;
}

void StepConstant(GraphSlots& slots, int field, bool up) {
    GraphValue& v = slots.value(field);
    const int places = slots.places(field);
    const double step = places == 0 ? 1 : (places == 1 ? 0.1 : 0.01);
    if (!v.isFraction())
        v.value += up ? step : -step;
    // Rounding removes the binary error of adding 0.1 or 0.01, which repeated steps would pile up.
    // No bound is applied here.
    RoundConstant(slots, field, 2);
}

} // namespace simulations::graphs
