/*
 * Supplies the values and texts that the graph programs have in common: the keys of their start
 * parameters, the limits of their constants and the Japanese help and message texts.
 */
#include "simulations/graphs/framework/view/graph_screen.h"

#include "platform/text.h"

namespace simulations::graphs {

StartParameterKeys StandardStartKeys(int formCount) {
    using platform::sjis;
    return {sjis("起動ﾊﾟﾗﾒｰﾀ"),
            sjis("式"),
            sjis("点ｸﾞﾗﾌ"),
            sjis("線ｸﾞﾗﾌ"),
            {sjis("ａ"), sjis("ｂ"), sjis("ｃ"), sjis("ｘ幅"), sjis("倍率")},
            {"1", "0", "0", "1", "1"},
            formCount};
}

const ConstantLimits kStandardLimits{
    {{-50, -50, 50}, {-50, -50, 50}, {-50, -50, 50}, {1, 0.1, 50}, {1, 1, 50}}};

// The program's own table is asked first, so it can replace a shared text by using the same id. An
// id found in neither table gives an empty string, not an error; kNone is static so that the
// returned reference stays valid.
const std::string& ProgramText(const std::map<int, const char*>& own, int id) {
    static const std::map<int, const char*> kShared = {
        {IDS_HELP_CONSTANTS, "定数の値を設定します。"},
        {IDS_HELP_LINE, "グラフを線で表示します。"},
        {IDS_HELP_POINTS, "グラフを点で表示します。"},
        {IDS_HELP_STEP, "点の表示間隔を設定します。"},
        {IDS_HELP_KEEP, "グラフの表示を残します。"},
        {IDS_HELP_ZOOM, "グラフを拡大・縮小します。"},
        {IDS_HELP_QUIT, "終わります。"},
        {IDS_HELP_ERASE, "このグラフを消去します。"},
        {IDS_HELP_RESET, "もとの状態にもどします。"},
        {IDS_HELP_SCROLL, "ドラッグでスクロール，右クリックでもとにもどります。"},
        {IDS_QUIT_QUESTION, "終了します。 よろしいですか？"},
        {IDS_SKIN_FAILED, "画面ｲﾒｰｼﾞの読み込みに失敗しました。"},
    };
    static const std::string kNone;
    if (const auto it = own.find(id); it != own.end())
        return platform::sjis(it->second);
    const auto it = kShared.find(id);
    return it == kShared.end() ? kNone : platform::sjis(it->second);
}

} // namespace simulations::graphs
