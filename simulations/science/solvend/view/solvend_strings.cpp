#include "simulations/science/solvend/view/solvend_strings.h"

#include "platform/text.h"

#include <map>

namespace simulations::solvend {

const std::string& LoadString(int id) {
    static const std::map<int, const char*> kTexts = {
        {IDS_APP_TITLE, "電気回路ｼﾐｭﾚｰｼｮﾝ"},
        {61233, "[タイマーの設定に失敗しました]"},
        {IDS_LOAD_FAILED, "回路図データの読み込みに失敗しました。"},
        {IDS_SAVE_FAILED, "回路図データの保存に失敗しました。"},
        {61241, "導線 （たて）"},
        {61242, "導線 （よこ）"},
        {61243, "導線 （カーブ）"},
        {61244, "導線 （Ｔ字）"},
        {61245, "スイッチ"},
        {61246, "乾電池 （１．５Ｖ）"},
        {61251, "電圧計"},
        {61252, "電流計"},
        {61253, "抵抗 （１０Ω）"},
        {61254, "抵抗 （２０Ω）"},
        {61255, "抵抗 （３０Ω）"},
        {61256, "抵抗 （４０Ω）"},
        {IDS_HELP_SWITCH_ON, "スイッチを入れます。"},
        {IDS_HELP_CLEAR, "画面をクリアします。"},
        {IDS_HELP_QUIT, "終わります。"},
        {IDS_HELP_EMPTY_CELL, "マウスで選んだものをはりつけられます。"},
        {IDS_HELP_CANCEL, "クリックでキャンセルできます。"},
        {IDS_HELP_DROP, "クリックではりつけ，右クリックで回転します。"},
        {IDS_HELP_NOT_HERE, "ここにははりつけられません。"},
        {IDS_HELP_POINT, "マウスで指したものの説明が表示されます。"},
        {IDS_HELP_NOT_SELECTABLE, "選べません。"},
        {IDS_HELP_SWITCH_OFF, "スイッチを切ります。"},
        {IDS_HELP_METERS, "電流計・電圧計をマウスで指すと値が表示されます。"},
        {IDS_HELP_PICK, "クリックで選択，右クリックで回転します。"},
        {IDS_HELP_SYMBOLS, "回路記号に表示を切り換えます。"},
        {IDS_QUIT_QUESTION, "終了します。よろしいですか？"},
        {IDS_CLEAR_QUESTION, "画面を消しますか？"},
        {IDS_MENU_SAVE, "回路図の保存"},
        {IDS_MENU_LOAD, "回路図の読み込み"},
        {IDS_RESOURCE_FAILED, "リソースの読み込みに失敗しました。"},
    };
    static const std::string kNone;
    const auto it = kTexts.find(id);
    return it == kTexts.end() ? kNone : platform::sjis(it->second);
}

} // namespace simulations::solvend
