/*
 * Builds the description of the plain-equation program on the first call and returns the same
 * object from then on. The texts set here go into a table linked to the shared one.
 */
#include "simulations/equations/tarnis1/tarnis1_program.h"

namespace simulations::tarnis1 {

using namespace equations;

const EquationProgram& Program() {
    static const StringTable strings(
        {
            {IDS_APP_TITLE, "１次方程式解法ｼﾐｭﾚｰｼｮﾝ"},
            {IDS_HELP_TASK_AREA, "入力した方程式が表示されます。"},
            {IDS_HELP_BUTTON1, "方程式の編集入力を開始します。"},
            {IDS_HELP_BUTTON2, "方程式を読み込みます。"},
            {IDS_HELP_BUTTON3, "方程式を保存します。"},
            {IDS_HELP_BUTTON4, "自動的に方程式を解きます。"},
        },
        &SharedStrings());
    static const EquationProgram program{Variant::Plain, "tarnis1", ".\\tarnis1.ini", strings};
    return program;
}

} // namespace simulations::tarnis1
