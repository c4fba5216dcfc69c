/*
 * Builds a single GraphProgram on first use and hands out that same object from then on. It
 * carries the start keys, the limits and two callbacks, for the strings and for the formula texts,
 * by which the framework reaches back into this code. The lists of constants run in the order a,
 * k, phase, θ step, zoom, so an entry moved in one must move in the others.
 */
#include "simulations/graphs/tavrel/tavrel_program.h"

#include "platform/text.h"

#include <cmath>
#include <map>

namespace simulations::tavrel {

namespace {

// The help of an active field other than the phase's.
constexpr int kHelpEntry = 12;

using graphs::GraphValue;
using graphs::ValueText;

// The magnitude as a factor: a fraction in brackets, else its text unless
// it is one.
std::string Factor(const GraphValue& v) {
    if (v.isFraction())
        return "(" + ValueText(v, false) + ")";
    // The sign is dropped here and left to the caller: a = -1 gives an empty factor, and the
    // formula starts "y=-" with the name next.
    return std::fabs(v.value) == 1.0 ? std::string() : ValueText(v, false);
}

graphs::StartParameterKeys StartKeys() {
    using platform::sjis;
    graphs::StartParameterKeys keys = graphs::StandardStartKeys(3);
    keys.constantKeys = {sjis("ａ"), sjis("ｋ"), sjis("α"), sjis("θ幅"), sjis("倍率")};
    keys.constantDefaults = {"1", "1", "0", "15", "1"};
    keys.maxPlaces = {2, 2, 0, 1, 1}; // the phase in whole degrees
    return keys;
}

// a, k, the phase, the θ step in degrees (at least 1 also with a place),
// the zoom.
const graphs::ConstantLimits kLimits{
    {{-50, -50, 50}, {-20, -20, 20}, {-999, -999, 999}, {1, 1, 50}, {1, 1, 50}}};

} // namespace

std::string FormulaText(const graphs::GraphSlots& g, int form, int slot) {
    const GraphValue& a = g.values[0][slot];
    const GraphValue& k = g.values[1][slot];
    const GraphValue& alpha = g.values[2][slot];
    std::string text = "y=";
    if (a.value == 0)
        return text + "0";
    if (a.value < 0)
        text += "-";
    text += Factor(a);
    // Forms count from 0 but the picture codes from 1, so form 2 writes code 3, tan.
    text += {'!', static_cast<char>(form + 1), '!'};
    // Only a sum needs brackets: k = 3 with α = 30 gives "(3C+30R)", k = 0 just "30R".
    const bool brackets = k.value != 0 && alpha.value != 0;
    if (brackets)
        text += "(";
    if (k.value != 0) {
        if (k.value < 0)
            text += "-";
        text += Factor(k) + "C";
        if (alpha.value > 0)
            text += "+";
        if (alpha.value < 0)
            text += "-";
        if (alpha.value != 0)
            text += ValueText(alpha, false) + "R";
    } else {
        // Without kθ the phase gets no plus sign, and it is written even when 0, so the name has
        // an argument.
        if (alpha.value < 0)
            text += "-";
        text += ValueText(alpha, false) + "R";
    }
    if (brackets)
        text += ")";
    return text;
}

const std::string& LoadString(int id) {
    static const std::map<int, const char*> kTexts = {
        {graphs::IDS_HELP_FORM, "式の種類を選択します。"},
        {kHelpEntry, "直接入力や，ダブルクリックでけた数の変更ができます。"},
        {graphs::IDS_HELP_ENTRY, "直接入力できます。"},
        {graphs::IDS_APP_TITLE, "三角関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    };
    return graphs::ProgramText(kTexts, id);
}

const graphs::GraphProgram& TavrelProgram() {
    static const graphs::GraphProgram program = [] {
        // The values are positional, so their order must stay that of GraphProgram.
        graphs::GraphProgram p{
            ".\\tavrel.ini",
            common::AllowDupSection::Window,
            [](int id) -> const std::string& { return LoadString(id); },
            StartKeys(),
            kLimits,
            "0123456789()-+/=.BabcinopqstxyRSC!",
            graphs::kTrigonometric,
            platform::sjis("三角関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"),
            FormulaText,
            kHelpEntry,
            QPoint(580, 730),
            {1, 1, 0, 1, 1},
        };
        p.formNames = {"y=a sin(kθ+α)", "y=a cos(kθ+α)", "y=a tan(kθ+α)"};
        p.glyphReadings.insert(
            {{'!', ""}, {'\x01', "sin"}, {'\x02', "cos"}, {'\x03', "tan"}, {'C', "θ"}});
        return p;
    }();
    return program;
}

} // namespace simulations::tavrel
