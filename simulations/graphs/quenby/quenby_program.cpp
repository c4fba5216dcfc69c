#include "simulations/graphs/quenby/quenby_program.h"

#include "simulations/graphs/framework/model/formula_text.h"

#include "platform/text.h"

#include <map>

namespace simulations::quenby {

const std::string& LoadString(int id) {
    static const std::map<int, const char*> kTexts = {
        {graphs::IDS_HELP_FORM, "式の形を選択します。"},
        {graphs::IDS_HELP_CONSTANTS, "定数の値を設定します。"},
        {graphs::IDS_HELP_LINE, "グラフを線で表示します。"},
        {graphs::IDS_HELP_POINTS, "グラフを点で表示します。"},
        {graphs::IDS_HELP_STEP, "点の表示間隔を設定します。"},
        {graphs::IDS_HELP_KEEP, "グラフの表示を残します。"},
        {graphs::IDS_HELP_ZOOM, "グラフを拡大・縮小します。"},
        {graphs::IDS_HELP_QUIT, "終わります。"},
        {graphs::IDS_HELP_ERASE, "このグラフを消去します。"},
        {graphs::IDS_HELP_RESET, "もとの状態にもどします。"},
        {graphs::IDS_HELP_SCROLL, "ドラッグでスクロール，右クリックでもとにもどります。"},
        {graphs::IDS_HELP_ENTRY, "直接入力や，ダブルクリックでけた数の変更ができます。"},
        {graphs::IDS_QUIT_QUESTION, "終了します。 よろしいですか？"},
        {graphs::IDS_SKIN_FAILED, "画面ｲﾒｰｼﾞの読み込みに失敗しました。"},
        {graphs::IDS_APP_TITLE, "２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    };
    static const std::string kNone;
    const auto it = kTexts.find(id);
    return it == kTexts.end() ? kNone : platform::sjis(it->second);
}

const graphs::GraphProgram& QuenbyProgram() {
    using platform::sjis;
    static const graphs::GraphProgram program{
        ".\\quenby.ini",
        common::AllowDupSection::Init,
        [](int id) -> const std::string& { return LoadString(id); },
        graphs::StartParameterKeys{
            sjis("起動ﾊﾟﾗﾒｰﾀ"),
            sjis("式"),
            sjis("点ｸﾞﾗﾌ"),
            sjis("線ｸﾞﾗﾌ"),
            {sjis("ａ"), sjis("ｂ"), sjis("ｃ"), sjis("ｘ幅"), sjis("倍率")},
            {"1", "0", "0", "1", "1"},
            2,
        },
        graphs::ConstantLimits{
            {{-50, -50, 50}, {-50, -50, 50}, {-50, -50, 50}, {1, 0.1, 50}, {1, 1, 50}}},
        "0123456789()-+/=.BabcinopqstxyRSC",
        graphs::kQuadratic,
        sjis("２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"),
        graphs::FormulaText,
        graphs::IDS_HELP_ENTRY,
        QPoint(580, 730),
    };
    return program;
}

} // namespace simulations::quenby
