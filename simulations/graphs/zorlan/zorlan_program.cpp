/*
 * Supplies what the graph framework needs to run this as one program: a table of texts, a function
 * that writes a slot's equation, and one lasting description that ties them to titles, limits and
 * start keys. The description is built on the first request and holds LoadString and FormulaText
 * as callbacks. Form numbers 0 to 4 mean the same in FormulaText and in the list of form names, so
 * both must change together.
 */
#include "simulations/graphs/zorlan/zorlan_program.h"

#include "platform/text.h"

#include <cmath>
#include <map>

namespace simulations::zorlan {

namespace {

// The help of an active field: id 12 in this table.
constexpr int kHelpEntry = 12;

using graphs::GraphValue;
using graphs::ValueText;

// The magnitude as a coefficient: a fraction in brackets, else its text
// unless it is one (or always, when one is written too).
std::string Coefficient(const GraphValue& v, bool writeOne = false) {
    // The callers write the sign themselves, and a coefficient of size one vanishes: a = -1 in
    // form 0 becomes y=-x.
    if (v.isFraction())
        return "(" + ValueText(v, false) + ")";
    return !writeOne && std::fabs(v.value) == 1.0 ? std::string() : ValueText(v, false);
}

} // namespace

std::string FormulaText(const graphs::GraphSlots& g, int form, int slot) {
    const GraphValue& a = g.values[0][slot];
    const GraphValue& b = g.values[1][slot];
    const GraphValue& c = g.values[2][slot];
    if (form == 3) {
        std::string text;
        // With a = 0, b = -1 and c = 4 the text is -y=4; the plus is written only when an x term
        // stands before it.
        if (a.value != 0)
            text += (a.value < 0 ? "-" : "") + Coefficient(a) + "x";
        if (b.value != 0) {
            if (a.value != 0 && b.value > 0)
                text += "+";
            if (b.value < 0)
                text += "-";
            text += Coefficient(b) + "y";
        }
        if (a.value != 0 || b.value != 0)
            text += std::string("=") + (c.value < 0 ? "-" : "") + ValueText(c, false);
        return text;
    }
    std::string text = "y=";
    if (a.value < 0)
        text += "-";
    switch (form) {
    case 0:
        text += Coefficient(a);
        if (a.value != 0)
            text += "x";
        break;
    case 1:
        // The numerator must not vanish, so a = 1 gives y=1/x and not y=/x.
        text += Coefficient(a, true);
        if (a.value != 0)
            text += "/x";
        break;
    case 2:
        if (a.value != 0)
            text += Coefficient(a) + "x";
        if (b.value > 0 && a.value != 0)
            text += "+";
        if (b.value < 0)
            text += "-";
        // A zero constant is left out, except when a is zero too, so that y=0 still has a right
        // side.
        if (a.value == 0 || b.value != 0)
            text += ValueText(b, false);
        break;
    default:
        text += Coefficient(a);
        if (a.value != 0)
            text += "xB";
        break;
    }
    return text;
}

const std::string& LoadString(int id) {
    static const std::map<int, const char*> kTexts = {
        {graphs::IDS_HELP_FORM, "式の種類を選択します。"},
        {kHelpEntry, "直接入力や，ダブルクリックでけた数の変更ができます。"},
        {graphs::IDS_APP_TITLE, "中学生ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    };
    return graphs::ProgramText(kTexts, id);
}

const graphs::GraphProgram& ZorlanProgram() {
    static const graphs::GraphProgram program = [] {
        graphs::GraphProgram p{
            ".\\zorlan.ini",
            common::AllowDupSection::Init,
            [](int id) -> const std::string& { return LoadString(id); },
            graphs::StandardStartKeys(5),
            graphs::kStandardLimits,
            graphs::kStandardAlphabet,
            graphs::kMiddleSchool,
            platform::sjis("中学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"),
            FormulaText,
            kHelpEntry,
            // the label pictures take the place below the keep labels, so the
            // reset button's pictures stand higher
            QPoint(580, 600),
        };
        p.formNames = {"y = ax", "y = a / x", "y = ax + b", "ax + by = c", "y = ax²"};
        return p;
    }();
    return program;
}

} // namespace simulations::zorlan
