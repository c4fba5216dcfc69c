/*
 * Builds the description of the applied-problem program on the first call and returns that one
 * object ever after. The texts set here go into a table linked to the shared one.
 */
#include "simulations/equations/tarnis2/tarnis2_program.h"

namespace simulations::tarnis2 {

using namespace equations;

const EquationProgram& Program() {
    static const StringTable strings(
        {
            {IDS_APP_TITLE, "１次方程式応用解法ｼﾐｭﾚｰｼｮﾝ"},
            {IDS_HELP_TASK_AREA, "入力した文章問題が表示されます。"},
            {IDS_HELP_BUTTON1, "文章問題を編集します。"},
            {IDS_HELP_BUTTON2, "文章問題を読み込みます。"},
            {IDS_HELP_BUTTON3, "文章問題を保存します。"},
            {IDS_HELP_BUTTON4, "方程式を編集します。"},
        },
        &SharedStrings());
    static const EquationProgram program{Variant::Applied, "tarnis2", ".\\tarnis2.ini", strings};
    return program;
}

} // namespace simulations::tarnis2
