/*
 * Supplies the expected side of the refusal tests: a table to look texts up in by id, and a sink
 * to hand to the engine in place of a message box. The table is UTF-8 while the sink keeps the
 * engine's bytes, so a recorded text has to be converted before the two are compared.
 */
#pragma once
// The refusal texts as the program shows them, line feeds included, and a
// sink that records what the engine reports.

#include "simulations/science/solvend/engine/circuit_error.h"

#include <map>
#include <string>
#include <vector>

namespace simulations::solvend::test_support {

// UTF-8, by error id.
inline const std::map<int, std::string>& ExpectedErrorTexts() {
    // Built once, at the first call. Tests look ids up with at(), which throws for an id that is
    // not listed, so a missing entry cannot pass as an empty text.
    static const std::map<int, std::string> texts = {
        {61220, "[メモリが足りません]"
                "\n\n他に起動しているソフトがある場合はそのソフトを終了させてから実行しましょう。"},
        {61221,
         "[回路の解析に失敗しました]\n\n回路解析中にエラーが発生したため解析を中断しました。"},
        {61222, "[電池がつながっていません]\n\n電流がながれるように電池をつなげましょう。"},
        {61223, "[導線がつながっていません]\n\n導線がきれているところをつなぎましょう。"},
        {61224, "[このプログラムでは解析できません]\n\nもうすこしかんたんな回路にしましょう。"},
        {61225, "[電池がばらばらにつながっています]\n\n電池は１つの場所にまとめてつなぎましょう。"},
        {61226, "[電池の＋と－が合っていません]\n\n電池の＋と－があうようにつなぎましょう。"},
        {61227, "[並列につながれている電池の電圧（電池の数）が違います]"
                "\n\n電圧（電池の数）があうようにつなぎましょう。"},
        {61228, "[電池の＋と－が直接つながれています "
                "（ショートしています）]\n\n電池の＋と－のあいだには抵抗をつなぎましょう。"},
        {61229,
         "[電流計が並列につながれています]\n\nはかりたいところに電流計を直列につなぎましょう。"},
        {61230, "[電圧計が直列につながれています]"
                "\n\nはかりたいところをはさんで電圧計を並列につなぎましょう。"},
        {61231,
         "[スイッチがつながれていません]\n\nスイッチを電気のながれるところにつなぎましょう。"},
        {61232, "[抵抗がつながれていません]\n\n回路の中に最低１つ抵抗をつなぎましょう。"},
        {61233, "[タイマーの設定に失敗しました]"},
    };
    return texts;
}

// Appends in the order of the reports, so the size of the list also tells how often the engine
// reported.
struct RecordingErrorSink : CircuitErrorSink {
    std::vector<std::string> texts; // CP932
    void ShowCircuitError(const std::string& text) override { texts.push_back(text); }
};

} // namespace simulations::solvend::test_support
