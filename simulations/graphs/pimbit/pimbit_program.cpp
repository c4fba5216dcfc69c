/*
 * Builds the one description of this simulation that main hands to the framework: texts, limits,
 * cursors, the formula writer and the function that makes the screen. It is put together at the
 * first call of PimbitProgram and shared from then on. Its callbacks capture nothing and work from
 * their arguments.
 */
#include "simulations/graphs/pimbit/pimbit_program.h"

#include "simulations/graphs/pimbit/pimbit_screen.h"

#include "platform/text.h"

#include <map>

namespace simulations::pimbit {

// K and W stand for the signs × and ÷. A factor of 1 is left out in a proportion but written in an
// inverse one: a = 1 gives "y=x" or "y=1Wx", and a = 3 gives "y=3Kx" or "y=3Wx". A fraction goes
// in brackets, and with a = 0 the x part is dropped.
std::string FormulaText(const graphs::GraphSlots& g, int form, int slot) {
    const graphs::GraphValue& a = g.values[0][slot];
    std::string text = "y=";
    if (a.isFraction())
        text += "(" + graphs::ValueText(a, false) + ")";
    else if (form == 1 || a.value != 1)
        text += graphs::ValueText(a, false);
    if (a.value != 0)
        text += form == 1 ? "Wx" : (a.value != 1 ? "Kx" : "x");
    return text;
}

const std::string& LoadString(int id) {
    static const std::map<int, const char*> kTexts = {
        {kHelpForm, "式の種類を選べます。"},
        {kHelpA, "きまった数の大きさを変えられます。"},
        {kHelpLine, "グラフを線で表示します。"},
        {kHelpPoints, "グラフを点で表示します。"},
        {kHelpStep, "点と点のはば（□のはば）を変えられます。"},
        {kHelpKeep, "グラフの表示を残します。"},
        {kHelpZoom, "グラフを拡大・縮小できます。"},
        {kHelpQuit, "終わります。"},
        {kHelpErase, "このグラフを消します。"},
        {kHelpReset, "もとの状態にもどします。"},
        {kHelpScale, "１目盛りの大きさを変えられます。"},
        {kHelpEntry, "直接入力したり，ダブルクリックでけた数を変えられます。"},
        {graphs::IDS_QUIT_QUESTION, "終わります。 よろしいですか？"},
        {graphs::IDS_SKIN_FAILED, "画面ｲﾒｰｼﾞの読み込みに失敗しました。"},
        {graphs::IDS_APP_TITLE, "小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    };
    static const std::string kNone;
    const auto it = kTexts.find(id);
    return it == kTexts.end() ? kNone : platform::sjis(it->second);
}

const graphs::GraphProgram& PimbitProgram() {
    static const graphs::GraphProgram program = [] {
        graphs::GraphProgram p;
        p.iniName = ".\\pimbit.ini";
        p.allowDupSection = common::AllowDupSection::Window;
        p.strings = [](int id) -> const std::string& { return LoadString(id); };
        p.keys = graphs::StandardStartKeys(2);
        p.limits = kLimits;
        p.alphabet = "0123456789()-+KW/=.xyS";
        p.frameTitle = platform::sjis("小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ");
        p.formula = FormulaText;
        p.entryHelpId = kHelpEntry;
        // 130 normal, 131 over a graph that can be erased, 132 over a button
        p.cursors = {{{130, {1, 1}}, {131, {1, 1}}, {132, {7, 1}}, {130, {1, 1}}, {130, {1, 1}}}};
        p.makeScreen =
            [](graphs::GraphHost& host, const graphs::GraphProgram& program,
               common::ResourceModule module) -> std::unique_ptr<graphs::GraphScreenInput> {
            return std::make_unique<PimbitScreen>(host, program, std::move(module));
        };
        p.formNames = {"比例　y＝きまった数×x", "反比例　y＝きまった数÷x"};
        // These are the letters FormulaText writes for the two signs, so a change there needs one
        // here and in alphabet.
        p.glyphReadings.insert({{'K', "×"}, {'W', "÷"}});
        return p;
    }();
    return program;
}

} // namespace simulations::pimbit
