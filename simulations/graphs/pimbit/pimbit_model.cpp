/*
 * Holds the rules for the graph's numbers: which values are allowed, how the start parameters are
 * read and which keys an entry takes. ReadStartParameters fills slot 0, clamps and rounds it,
 * copies its values to the other slots and last records the start values. ResetToStart puts these
 * back, so it relies on that reading having been done. Clamping works on the current slot, which
 * must be chosen first. TypeKey changes nothing but the entry text.
 */
#include "simulations/graphs/pimbit/pimbit_model.h"

#include "simulations/graphs/framework/model/constant_entry.h"

#include "platform/ini_file.h"
#include "platform/text.h"

#include <algorithm>

namespace simulations::pimbit {

using graphs::GraphValue;

const graphs::ConstantLimits kLimits{{{0, 0, 350}, {0, 0, 0}, {0, 0, 0}, {1, 0.1, 50}, {1, 1, 10}}};

// Both ends of a band belong to it: 7 gives class 1, a step of 5, and 8 gives class 2, a step of
// 10. Zero and negative values fall into class 0.
int ScaleClassOf(int v) {
    if (v <= 2)
        return 0;
    if (v <= 7)
        return 1;
    if (v <= 29)
        return 2;
    return v <= 74 ? 3 : 4;
}

namespace {

// The display state of a slot for the two check boxes.
int ShowState(int line, int points) {
    return points + 2 * line;
}

} // namespace

void ClampFields(graphs::GraphSlots& values) {
    // A fraction above the bound (999/2) becomes the bound as a whole
    // number: the field then shows what the graph draws.
    GraphValue& a = values.value(0);
    // With 999/2 the value is 499.5, above 350, so a becomes a whole 350 without decimal places.
    if (a.isFraction() && a.value >= kLimits[0].upper) {
        a = {graphs::kWhole, kLimits[0].upper, 1, kLimits[0].upper};
        values.places(0) = 0;
    }
    for (int c : kConstantOf) {
        graphs::ClampConstant(values, kLimits[c], c, graphs::kUpperBound);
        graphs::ClampConstant(values, kLimits[c], c, graphs::kLowerBound);
    }
}

bool AtBound(graphs::GraphSlots& values, int field, int direction) {
    const int c = kConstantOf[field];
    return graphs::ClampConstant(values, kLimits[c], c, direction);
}

void ReadStartParameters(PimbitGraph& g, const std::string& iniPath) {
    using platform::sjis;
    const std::string section = sjis("起動ﾊﾟﾗﾒｰﾀ");
    g = PimbitGraph();
    graphs::GraphSlots& s = g.table;
    int form = platform::readIniInt(iniPath, section, sjis("式"), 0);
    s.showLine = platform::readIniInt(iniPath, section, sjis("線ｸﾞﾗﾌ"), 1);
    s.showPoints = platform::readIniInt(iniPath, section, sjis("点ｸﾞﾗﾌ"), 0);
    const int rawX = platform::readIniInt(iniPath, section, sjis("ｘ目盛り"), 0);
    const int rawY = platform::readIniInt(iniPath, section, sjis("ｙ目盛り"), 0);

    const std::array<std::string, kFieldCount> keys{sjis("きまった数の大きさ"), sjis("ｘのはば"),
                                                    sjis("倍率")};
    constexpr std::array<int, kFieldCount> kMaxPlaces{2, 1, 1};
    for (int f = 0; f < kFieldCount; ++f) {
        const int c = kConstantOf[f];
        std::string text = platform::readIniString(iniPath, section, keys[f], "1");
        if (text.size() > 5) // the six-byte buffer it is read into
            text.resize(5);
        // Counts the digits after the last point, up to the field's maximum: for a, "12.3456" has
        // been cut to "12.34" and gives two places.
        if (const auto point = text.rfind('.'); point != std::string::npos)
            s.decimals[c][0] = std::min(static_cast<int>(text.size() - point - 1), kMaxPlaces[f]);
        GraphValue& v = s.values[c][0];
        v.value = v.numerator = graphs::Atof(text);
        v.denominator = 1.0;
    }
    s.form[0] = std::clamp(form, 0, 1);
    // Out of range turns the setting off instead of taking the nearest value: 2 gives 0 here,
    // while a form of 2 is clamped to 1.
    if (s.showLine < 0 || s.showLine > 1)
        s.showLine = 0;
    if (s.showPoints < 0 || s.showPoints > 1)
        s.showPoints = 0;
    g.scaleClassX = ScaleClassOf(rawX);
    g.scaleClassY = ScaleClassOf(rawY);

    s.current = 0;
    ClampFields(s);
    // Every constant is rounded to two places here, whatever its places.
    for (int c : kConstantOf)
        graphs::RoundConstant(s, c, 2);
    for (int c : kConstantOf) {
        // kind stores the number of decimal places, which ResetToStart reads back. It is set
        // before the copy so that the other slots get it too.
        s.values[c][0].kind = s.decimals[c][0];
        for (int k = 1; k < graphs::kSlotCount; ++k)
            s.values[c][k] = s.values[c][0];
    }
    s.show[0] = ShowState(s.showLine, s.showPoints);

    // Taken after clamping and rounding, so a reset has to do neither.
    g.start = {s.form[0], s.showLine, s.showPoints, g.scaleClassX, g.scaleClassY, {}};
    for (int f = 0; f < kFieldCount; ++f)
        g.start.values[f] = s.values[kConstantOf[f]][0];
}

void ResetToStart(PimbitGraph& g) {
    graphs::GraphSlots& s = g.table;
    // All slots are cleared first, then slot 0 is filled in. The other slots keep their old values
    // but are marked kShowNone.
    s.form.fill(0);
    s.show.fill(graphs::kShowNone);
    for (auto& places : s.decimals)
        places.fill(0);
    g.scaleClassX = g.start.scaleClassX;
    g.scaleClassY = g.start.scaleClassY;
    s.form[0] = g.start.form;
    for (int f = 0; f < kFieldCount; ++f) {
        s.values[kConstantOf[f]][0] = g.start.values[f];
        s.decimals[kConstantOf[f]][0] = g.start.values[f].kind;
    }
    s.showLine = g.start.showLine;
    s.showPoints = g.start.showPoints;
    s.current = 0;
    s.keepState = graphs::kKeepOff;
    s.show[0] = ShowState(s.showLine, s.showPoints);
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// characters counts the separator as well: "123.45" uses all six of a.
struct EntryRule {
    std::size_t characters; // at most
    std::size_t wholeDigits;
    std::size_t places;
};
// a, x step, zoom
constexpr EntryRule kRules[kFieldCount] = {{6, 3, 2}, {6, 2, 1}, {4, 2, 1}};

// Checks the digit against the part being typed: denominator, decimals or whole number. A lone "0"
// takes no further digit; for a, "12.5" takes one more and "12.50" none.
bool DigitAllowed(const std::string& text, int field, char d) {
    const EntryRule& rule = kRules[field];
    if (text.size() >= rule.characters || text == "0")
        return false;
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        // the denominator: two digits, not starting with 0
        const std::size_t digits = text.size() - slash - 1;
        return digits < 2 && !(digits == 0 && d == '0');
    }
    if (const auto point = text.find('.'); point != std::string::npos)
        return text.size() - point - 1 < rule.places;
    if (field == kFieldZoom && text.empty() && d == '0')
        return false;
    return text.size() < rule.wholeDigits;
}

} // namespace

// entry keeps its length, padded in front with S. A digit drops the first character and goes on at
// the end, so "SSSS12" becomes "SSS123"; Backspace does the reverse. The limit of at most six
// characters means that the one dropped from a six-place entry is an S.
void TypeKey(std::string& entry, int field, int key) {
    if (key >= graphs::VK_NUMPAD0 && key <= graphs::VK_NUMPAD9)
        key = '0' + (key - graphs::VK_NUMPAD0);
    std::string text;
    for (char c : entry)
        if (c != 'S')
            text.push_back(c);
    const auto append = [&entry](char c) {
        entry.erase(entry.begin());
        entry.push_back(c);
    };
    if (key >= '0' && key <= '9') {
        if (DigitAllowed(text, field, static_cast<char>(key)))
            append(static_cast<char>(key));
    } else if (key == graphs::VK_DECIMAL || key == graphs::VK_OEM_PERIOD ||
               key == graphs::VK_DIVIDE || key == graphs::VK_OEM_2) {
        // One separator at most, and only straight after a digit, so a point and a slash cannot
        // meet in one entry.
        const bool separated = text.find_first_of("./") != std::string::npos;
        if (!text.empty() && IsDigit(text.back()) && !separated &&
            text.size() < kRules[field].characters)
            append(key == graphs::VK_DECIMAL || key == graphs::VK_OEM_PERIOD ? '.' : '/');
    } else if (key == graphs::VK_BACK) {
        entry.pop_back();
        entry.insert(entry.begin(), 'S');
    } else if (key == graphs::VK_DELETE) {
        entry = graphs::EmptyEntry();
    }
}

} // namespace simulations::pimbit
