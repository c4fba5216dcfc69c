/*
 * Holds the fixed message of each refusal and brings it to the user through one replaceable sink.
 * A status is turned into text, an optional detail is added, and the result goes to the sink.
 * ReportStatus stops there, while both forms of Abort go on to throw UserAbort. The sink is shared
 * by the whole process, and nothing here locks it.
 */
#include "simulations/equations/engine/equation_messages.h"

#include "platform/text.h"

#include <cstdio>
#include <utility>

namespace simulations::equations {

namespace {

EquationMessageSink& CurrentSink() {
    // Created on first use and empty until a sink is installed, which is why Show tests it.
    static EquationMessageSink sink;
    return sink;
}

std::string Compose(EquationStatus status, const std::string* detail) {
    std::string text = StatusText(status);
    // With the detail 12345, the message ends in [12345].
    if (detail)
        text += "[" + *detail + "]";
    return text;
}

void Show(const std::string& text) {
    if (const EquationMessageSink& sink = CurrentSink()) {
        sink(text);
        return;
    }
    // The texts are held in code page 932, so the fallback converts them before writing.
    std::fprintf(stderr, "equations: %s\n", platform::cp932ToUtf8(text).c_str());
}

} // namespace

const std::string& StatusText(EquationStatus status) {
    using platform::sjis;
    switch (status) {
    case EquationStatus::Ok:
        // Ok leaves the switch and gets the empty string at the end.
        break;
    case EquationStatus::ZeroDenominator:
        return sjis(
            "[分数の分母が０です]\nこの方程式は計算できません。もう一度，方程式を入力してくだ"
            "さい。");
    case EquationStatus::Overflow:
        return sjis(
            "[データオーバーフロー]\n計算の結果，値が許容範囲を超えました。この方程式は計算で"
            "きません。");
    case EquationStatus::ExponentNotNumber:
        return sjis("[指数には式を指定できません]");
    case EquationStatus::ExponentUnreadable:
        return sjis("[指数の入力が正しくありません]");
    case EquationStatus::ExponentDecimal:
        return sjis("[指数には小数を指定できません]");
    case EquationStatus::ExponentRange:
        return sjis(
            "[指数に入力できるのは２から９までの数字です]\nもう一度，方程式を入力してください。");
    case EquationStatus::NoInput:
        return sjis("式が入力されていません。");
    case EquationStatus::BadCharacter:
        return sjis("この文字は方程式では使えません。");
    case EquationStatus::BadNumber:
        return sjis("不正な数字です。");
    // ReadNumber counts only the digits before the decimal point: 9999 passes and 10000 is
    // refused.
    case EquationStatus::TooManyDigits:
        return sjis("５桁以上の数字は使用できません。");
    case EquationStatus::NoDigitAfterPoint:
        return sjis("小数点の後に数字がありません。");
    case EquationStatus::TooManyDecimals:
        return sjis("指定できるのは小数点以下２桁までです。");
    case EquationStatus::NotX:
        return sjis("Ｘ以外の変数は入力できません。");
    case EquationStatus::BadEquation:
        return sjis("[方程式の入力が間違っています]\nもう一度入力してください。");
    case EquationStatus::NoEqualsSign:
        return sjis("[等号記号（＝）が入っていません]\nもう一度入力してください。");
    case EquationStatus::NotLinear:
        return sjis("[入力された式は１次方程式ではありません]\nもう一度入力してください。");
    case EquationStatus::ZeroValue:
        return sjis("[０は指定できません]\nもう一度入力してください。");
    case EquationStatus::SeveralTerms:
        return sjis("[１つ以上の項は指定できません]\nもう一度入力してください。");
    case EquationStatus::NoVariable:
        return sjis(
            "[変数がありません]\nこの方程式は解けません。もう一度，方程式を入力してください");
    case EquationStatus::SolveFailed:
        return sjis("[方程式を解くのに失敗しました]\nこの方程式は解けません。処理を中止します。");
    }
    static const std::string none;
    return none;
}

EquationMessageSink SetEquationMessageSink(EquationMessageSink sink) {
    // The old sink is handed back so that ScopedEquationMessageSink can reinstall it in its
    // destructor.
    return std::exchange(CurrentSink(), std::move(sink));
}

void ReportStatus(EquationStatus status, const std::string* detail) {
    Show(Compose(status, detail));
}

namespace {

[[noreturn]] void ShowAndThrow(EquationStatus status, const std::string* detail) {
    // Composed once, so the exception carries exactly the text that was shown. Showing comes
    // before the throw, so a catcher such as RunGuarded must not report the status again.
    std::string text = Compose(status, detail);
    Show(text);
    throw UserAbort(status, std::move(text));
}

} // namespace

void Abort(EquationStatus status) {
    ShowAndThrow(status, nullptr);
}

void Abort(EquationStatus status, const std::string& detail) {
    ShowAndThrow(status, &detail);
}

} // namespace simulations::equations
