/*
 * Turns a string number into its text with one switch: the help lines and the limit message are
 * literals here, while the timer and quit texts come from the shell. Numbers not listed go on to
 * the shell's own table.
 */
#include "simulations/geometry/rotvak/view/rotvak_strings.h"

#include "simulations/geometry/shell/skin_bitmap.h"

namespace simulations::rotvak {

std::string_view RotvakString(int id) {
    switch (id) {
    case IDS_HELP_TURN_SIDEWAYS:
        return "回転体を左右に回転します。";
    case IDS_HELP_TURN_UP_DOWN:
        return "回転体を上下に回転します。";
    case IDS_HELP_AXIS:
        return "回転の軸の角度を変更します。";
    case IDS_HELP_POINT_TOOL:
        return "点や線をかきます。";
    case IDS_HELP_POINT_TOOL_AREA:
        return "クリックで点，ドラッグで線をひいてください。";
    case IDS_HELP_ARC_TOOL:
        return "円や弧をかきます。";
    case IDS_HELP_ARC_CENTRE:
        return "クリックで中心を指定してください。";
    case IDS_HELP_ARC_START:
        return "クリックで弧の始点を指定してください。";
    case IDS_HELP_ARC_END:
        return "クリックで弧の終点を指定してください。";
    case IDS_HELP_MOVE_TOOL:
        return "点の位置を変更します。";
    case IDS_HELP_MOVE_TOOL_AREA:
        return "ドラッグで点の位置を変更してください。";
    case IDS_HELP_REMOVE_POINT:
        return "点を１つ消します。";
    case IDS_HELP_REVOLVE:
        return "図形を回転します。";
    case IDS_HELP_CLEAR:
        return "白紙にもどします。";
    case IDS_HELP_QUIT:
        return "終了します。";
    case IDS_TOO_MANY_POINTS:
        return "これ以上点を置くことはできません。";
    case IDS_NO_TIMER:
        return geometry::kNoTimerText;
    case IDS_QUIT_QUESTION:
        return geometry::kQuitQuestionText;
    default:
        // Answers the skin loader's failure numbers. SkinMessage returns an empty view for a
        // number it doesn't know, so an unknown id ends as no text, not as an error.
        return geometry::SkinMessage(id);
    }
}

} // namespace simulations::rotvak
