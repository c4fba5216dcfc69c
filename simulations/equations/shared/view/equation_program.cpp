/*
 * Holds the texts shared by the equation programs and fills numbers into captions. Texts are
 * written as UTF-8 and converted to CP932 once, when a table is built, so whoever loads one gets
 * CP932 bytes. A lookup tries the table itself and then its fallback, which lets a program replace
 * single texts and inherit the rest. A caption with a number is loaded first and then passed
 * through FormatCaption.
 */
#include "simulations/equations/shared/view/equation_program.h"

#include "platform/text.h"

namespace simulations::equations {

// Only the pointer to the fallback is kept, so that table must outlive this one. An id listed
// twice keeps its first text.
StringTable::StringTable(std::initializer_list<std::pair<const int, const char*>> utf8Texts,
                         const StringTable* fallback)
    : m_fallback(fallback) {
    for (const auto& [id, text] : utf8Texts)
        m_texts.emplace(id, platform::sjis(text));
}

// The table's own text wins over the fallback's. An id unknown to the whole chain gives an empty
// string rather than an error, so ask Has to tell a missing text from an empty one.
const std::string& StringTable::Load(int id) const {
    if (const auto it = m_texts.find(id); it != m_texts.end())
        return it->second;
    if (m_fallback)
        return m_fallback->Load(id);
    // Static because a reference is returned; a local string would be gone by then.
    static const std::string kNone;
    return kNone;
}

// Goes down the same chain as Load, and an id with an empty text still counts as present.
bool StringTable::Has(int id) const {
    return m_texts.contains(id) || (m_fallback && m_fallback->Has(id));
}

// Built on the first call and kept until the program ends, so the reference can be held and the
// table can serve as a fallback. Texts containing %1!d! need FormatCaption before they are shown.
// A leading "$" is not part of the wording: the step list takes it as a mark and decides whether
// the caption appears.
const StringTable& SharedStrings() {
    static const StringTable table{
        {IDS_HELP_FRACTION, "分数の入力を開始します。"},
        {IDS_HELP_EXPONENT, "指数の入力を開始します。"},
        {IDS_HELP_UP, "カーソルを分子に移動します。"},
        {IDS_HELP_DOWN, "カーソルを分母に移動します。"},
        {IDS_HELP_LEFT, "カーソルを左に移動します。"},
        {IDS_HELP_RIGHT, "カーソルを右に移動します。"},
        {IDS_HELP_CLEAR, "表示している式をクリアします。"},
        {IDS_HELP_BACKSPACE, "カーソル前の文字を削除します。"},
        {IDS_HELP_DELETE, "カーソルの文字を削除します。"},
        {IDS_HELP_OPEN_BRACKET, "左括弧を入力します。"},
        {IDS_HELP_CLOSE_BRACKET, "右括弧を入力します。"},
        {IDS_HELP_PLUS, "＋記号を入力します。"},
        {IDS_HELP_MINUS, "－記号を入力します。"},
        {IDS_HELP_EQUALS, "＝記号を入力します。"},
        {IDS_HELP_X, "変数Ｘを入力します。"},
        {IDS_HELP_POINT, "小数点を入力します。"},
        {IDS_HELP_DIGITS, "数字を入力します。"},
        {IDS_HELP_OK, "入力した方程式を確定してメイン画面に戻ります。"},
        {IDS_HELP_CANCEL, "入力した方程式を取り消してメイン画面に戻ります。"},
        {IDS_HELP_MODE, "入力中のモードが表示されます。"},
        {IDS_HELP_TEXT_AREA, "文字をクリックするとその位置にカーソルが移動します。"},
        {IDS_HELP_HELP_LINE, "マウスで挿したものの説明を表示します。"},
        {IDS_HINT_NUMERATOR, "分数ボタンを押すとカーソルが分数の右側に移動します。"},
        {IDS_HINT_DENOMINATOR, "分数ボタンを押すとカーソルが分子に移動します。"},
        {IDS_HINT_EXPONENT, "指数ボタンを押すとカーソルが指数の右側に移動します。"},
        {IDS_HELP_FRACTION_IN_DENOMINATOR, "分母を確定してカーソルを分子に移動します。"},
        {IDS_HELP_FRACTION_IN_NUMERATOR, "分子を確定してカーソルを右に移動します。"},
        {IDS_HELP_EXPONENT_IN_EXPONENT, "指数を確定してカーソルを右に移動します。"},
        {IDS_HELP_STEP_LIST, "方程式の解法が表示されます。"},
        {IDS_HELP_BUTTON5, "解法を選んで方程式を解きます。"},
        {IDS_HELP_BUTTON6, "解法の表示をクリアします。"},
        {IDS_HELP_BUTTON7, "終了します。"},
        {IDS_RESOURCE_FAILED, "リソースの読み込みに失敗しました。"},
        {IDS_CHOICE_EXPAND, "かっこをはずします"},
        {IDS_CHOICE_COLLECT, "同類項を計算します"},
        {IDS_CHOICE_TRANSPOSE, "Ｘの項は左辺に数字は右辺に移項します"},
        {IDS_CHOICE_CLEAR_FRACTIONS, "分母をはらいます"},
        {IDS_CHOICE_DIVIDE, "Ｘの係数で両辺をわります"},
        {IDS_CHOICE_NEGATE, "両辺に－１をかけます"},
        {IDS_CHOICE_SWAP, "右辺と左辺を入れ替えます"},
        {IDS_CHOICE_TIMES_10, "両辺を１０倍します"},
        {IDS_CHOICE_TIMES_100, "両辺を１００倍します"},
        {IDS_CHOICE_ADD, "選んだ数を両辺にたします"},
        {IDS_CHOICE_SUBTRACT, "選んだ数を両辺からひきます"},
        {IDS_CHOICE_MULTIPLY, "選んだ数を両辺にかけます"},
        {IDS_CHOICE_DIVIDE_BY, "選んだ数で両辺をわります"},
        {IDS_CHOICE_CALCULATE, "計算します。"},
        {IDS_STEP_EXPAND, "かっこをはずします。"},
        {IDS_STEP_COLLECT, "同類項をまとめます。"},
        {IDS_STEP_TRANSPOSE, "Ｘの項は左辺に数字は右辺に移項します。"},
        {IDS_STEP_ADD, "両辺に %1!d! をたします。"},
        {IDS_STEP_SUBTRACT, "両辺から %1!d! をひきます。"},
        {IDS_STEP_MULTIPLY, "両辺に %1!d! をかけます。"},
        {IDS_STEP_DIVIDE_BY, "両辺を %1!d! でわります。"},
        {IDS_STEP_DIVIDE, "Ｘの係数で両辺をわります。"},
        {IDS_STEP_CLEAR_FRACTIONS, "分母をはらうために両辺に %1!d! をかけます。"},
        {IDS_STEP_SWAP, "左辺と右辺を入れ替える。"},
        {IDS_STEP_NEGATE, "両辺に-1をかけます。"},
        {IDS_STEP_TIMES_10, "両辺を１０倍します。"},
        {IDS_STEP_TIMES_100, "両辺を１００倍します。"},
        {IDS_STEP_CALCULATE, "$計算します。"},
        {IDS_STEP_NONE, "$"},
        {IDS_QUIT_QUESTION, "終了します。 よろしいですか？"},
    };
    return table;
}

// Replaces the first marker only and returns a caption without one unchanged. With 6, "両辺に %1!d!
// をかけます。" becomes "両辺に 6 をかけます。"; a negative number keeps its sign.
std::string FormatCaption(const std::string& caption, int number) {
    static constexpr std::string_view kInsert = "%1!d!";
    std::string text = caption;
    // The search runs over CP932 bytes. The percent sign cannot be the second byte of a two-byte
    // character, so a match cannot start inside one.
    if (const std::size_t at = text.find(kInsert); at != std::string::npos)
        text.replace(at, kInsert.size(), std::to_string(number));
    return text;
}

} // namespace simulations::equations
