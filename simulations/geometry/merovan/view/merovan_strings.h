#pragma once
// The cube-cutting program's texts by their string numbers (UTF-8).

#include <string_view>

namespace simulations::merovan {

enum : int {
    IDS_HELP_TURN_SIDEWAYS = 61300,
    IDS_HELP_TURN_UP_DOWN = 61301,
    IDS_HELP_CUT = 61302,
    IDS_HELP_CLEAR = 61303,
    IDS_HELP_QUIT = 61304,
    IDS_HELP_POINT1 = 61305,
    IDS_HELP_POINT2 = 61306,
    IDS_HELP_POINT3 = 61307,
    IDS_HELP_SHOW_CUT = 61308,
    IDS_NO_TIMER = 61402,
    IDS_QUIT_QUESTION = 61403,
};

inline constexpr std::string_view kMerovanCaption = "立方体切断ｼﾐｭﾚｰｼｮﾝ";

// The text of the string; empty when there is none of that number.
std::string_view MerovanString(int id);

} // namespace simulations::merovan
