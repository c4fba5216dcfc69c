/*
 * Maps string numbers to UTF-8 texts: the help lines are held here, while the timer and quit texts
 * are constants shared with the geometry shell.
 */
#include "simulations/geometry/merovan/view/merovan_strings.h"

#include "simulations/geometry/shell/skin_bitmap.h"

namespace simulations::merovan {

std::string_view MerovanString(int id) {
    switch (id) {
    case IDS_HELP_TURN_SIDEWAYS:
        return "立方体を左右に回転します。";
    case IDS_HELP_TURN_UP_DOWN:
        return "立方体を上下に回転します。";
    case IDS_HELP_CUT:
        return "立方体を切断します。";
    case IDS_HELP_CLEAR:
        return "もとの立方体にもどします。";
    case IDS_HELP_QUIT:
        return "終了します。";
    case IDS_HELP_POINT1:
        return "１番目の点をクリックで指定してください。";
    case IDS_HELP_POINT2:
        return "２番目の点をクリックで指定してください。";
    case IDS_HELP_POINT3:
        return "３番目の点をクリックで指定してください。";
    case IDS_HELP_SHOW_CUT:
        return "切断ボタンで切り口を表示してください。";
    case IDS_NO_TIMER:
        return geometry::kNoTimerText;
    case IDS_QUIT_QUESTION:
        return geometry::kQuitQuestionText;
    default:
        // Numbers not listed above go to the shell, which has the messages of the skin loader;
        // callers can pass those numbers on unchanged.
        return geometry::SkinMessage(id);
    }
}

} // namespace simulations::merovan
