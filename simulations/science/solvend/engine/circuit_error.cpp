/*
 * Remembers the id of the last refusal in one process-wide variable and turns it into the text the
 * user sees. SetCircuitError stores an id; ShowCircuitError later reads it back, looks up the text
 * and hands it to the sink. An id stays until the next SetCircuitError, so it is meaningful right
 * after a failed run.
 */
#include "simulations/science/solvend/engine/circuit_error.h"

#include "platform/text.h"

namespace simulations::solvend {

namespace {

// A plain int without a lock: setting and reading it from different threads needs synchronisation
// by the callers.
int g_nCircuitError = ERR_NONE;

} // namespace

void SetCircuitError(int id) {
    g_nCircuitError = id;
}
int GetCircuitError() {
    return g_nCircuitError;
}

void ShowCircuitError(CircuitErrorSink& sink) {
    const std::string& text = CircuitErrorText(GetCircuitError());
    if (!text.empty())
        sink.ShowCircuitError(text);
}

const std::string& CircuitErrorText(int id) {
    using platform::sjis;
    // The texts share one form, a headline in brackets, a blank line and a hint; the timer text is
    // a headline alone.
    switch (id) {
    case ERR_NO_MEMORY:
        return sjis(
            "[メモリが足りません]\n\n他に起動しているソフトがある場合はそのソフトを終了させて"
            "から実行しましょう。");
    case ERR_ANALYSIS_FAILED:
        return sjis(
            "[回路の解析に失敗しました]\n\n回路解析中にエラーが発生したため解析を中断しました。");
    case ERR_NO_BATTERY:
        return sjis("[電池がつながっていません]\n\n電流がながれるように電池をつなげましょう。");
    case ERR_OPEN_WIRE:
        return sjis("[導線がつながっていません]\n\n導線がきれているところをつなぎましょう。");
    case ERR_TOO_COMPLEX:
        return sjis("[このプログラムでは解析できません]\n\nもうすこしかんたんな回路にしましょう。");
    case ERR_BATTERIES_SCATTERED:
        return sjis(
            "[電池がばらばらにつながっています]\n\n電池は１つの場所にまとめてつなぎましょう。");
    case ERR_POLARITY:
        return sjis("[電池の＋と－が合っていません]\n\n電池の＋と－があうようにつなぎましょう。");
    case ERR_PARALLEL_VOLTAGE:
        return sjis(
            "[並列につながれている電池の電圧（電池の数）が違います]\n\n電圧（電池の数）があう"
            "ようにつなぎましょう。");
    case ERR_SHORT_CIRCUIT:
        return sjis(
            "[電池の＋と－が直接つながれています （ショートしています）]\n\n電池の＋と－のあい"
            "だには抵抗をつなぎましょう。");
    case ERR_AMMETER_PARALLEL:
        return sjis(
            "[電流計が並列につながれています]\n\nはかりたいところに電流計を直列につなぎましょう。");
    case ERR_VOLTMETER_SERIES:
        return sjis(
            "[電圧計が直列につながれています]\n\nはかりたいところをはさんで電圧計を並列につなぎ"
            "ましょう。");
    case ERR_NO_SWITCH:
        return sjis(
            "[スイッチがつながれていません]\n\nスイッチを電気のながれるところにつなぎましょう。");
    case ERR_NO_RESISTOR:
        return sjis("[抵抗がつながれていません]\n\n回路の中に最低１つ抵抗をつなぎましょう。");
    case ERR_TIMER:
        return sjis("[タイマーの設定に失敗しました]");
    default: {
        // The function returns a reference, so the empty text needs static storage; a temporary
        // would dangle.
        static const std::string none;
        return none;
    }
    }
}

} // namespace simulations::solvend
