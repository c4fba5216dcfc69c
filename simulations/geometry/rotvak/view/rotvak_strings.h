#pragma once
// The solids-of-revolution program's texts by their string numbers (UTF-8).

#include <string_view>

namespace simulations::rotvak {

enum : int {
    IDS_HELP_TURN_SIDEWAYS = 61300,
    IDS_HELP_TURN_UP_DOWN = 61301,
    IDS_HELP_AXIS = 61302,
    IDS_HELP_POINT_TOOL = 61303,
    IDS_HELP_POINT_TOOL_AREA = 61304,
    IDS_HELP_ARC_TOOL = 61305,
    IDS_HELP_ARC_CENTRE = 61306,
    IDS_HELP_ARC_START = 61307,
    IDS_HELP_ARC_END = 61308,
    IDS_HELP_MOVE_TOOL = 61309,
    IDS_HELP_MOVE_TOOL_AREA = 61310,
    IDS_HELP_REMOVE_POINT = 61311,
    IDS_HELP_REVOLVE = 61312,
    IDS_HELP_CLEAR = 61313,
    IDS_HELP_QUIT = 61314,
    IDS_TOO_MANY_POINTS = 61402,
    IDS_NO_TIMER = 61403,
    IDS_QUIT_QUESTION = 61404,
};

inline constexpr std::string_view kRotvakCaption = "回転体ｼﾐｭﾚｰｼｮﾝ";

// The text of the string; empty when there is none of that number.
std::string_view RotvakString(int id);

} // namespace simulations::rotvak
