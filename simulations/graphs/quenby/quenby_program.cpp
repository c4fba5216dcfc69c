/*
 * Supplies the quadratic-graph program's own data to the graph framework. QuenbyProgram hands over
 * one description, whose text callback leads back to LoadString.
 */
#include "simulations/graphs/quenby/quenby_program.h"

#include "simulations/graphs/framework/model/formula_text.h"

#include "platform/text.h"

#include <map>

namespace simulations::quenby {

const std::string& LoadString(int id) {
    static const std::map<int, const char*> kTexts = {
        {graphs::IDS_HELP_FORM, "式の形を選択します。"},
        {graphs::IDS_HELP_ENTRY, "直接入力や，ダブルクリックでけた数の変更ができます。"},
        {graphs::IDS_APP_TITLE, "２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    };
    return graphs::ProgramText(kTexts, id);
}

const graphs::GraphProgram& QuenbyProgram() {
    static const graphs::GraphProgram program = [] {
        graphs::GraphProgram p{
            ".\\quenby.ini",
            common::AllowDupSection::Init,
            [](int id) -> const std::string& { return LoadString(id); },
            graphs::StandardStartKeys(2),
            graphs::kStandardLimits,
            graphs::kStandardAlphabet,
            graphs::kQuadratic,
            platform::sjis("２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"),
            graphs::FormulaText,
            graphs::IDS_HELP_ENTRY,
            QPoint(580, 730),
        };
        // A form's position here is its number, so 1 selects the vertex form. The names stay
        // UTF-8, unlike the title above, because the skin drawing reads them with
        // QString::fromStdString.
        p.formNames = {"y = ax² + bx + c", "y = a(x − p)² + q"};
        return p;
    }();
    return program;
}

} // namespace simulations::quenby
