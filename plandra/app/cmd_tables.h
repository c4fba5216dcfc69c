#pragma once
// The tables the command bar and the tool menu share: widths, width and
// stamp entries, colours, tool buttons, and the tool each command chooses.

#include "plandra/paint/paint_types.h"

#include <array>

namespace plandra {

struct StyleEntry {
    const char* text; // UTF-8; shown through platform::qsjis
    int image;        // in the program's image list
};

inline constexpr std::array<int, 5> kWidths = {5, 10, 20, 30, 40};
inline constexpr std::array<StyleEntry, 5> kWidthEntries = {{
    {"5ﾄﾞｯﾄ", 0},
    {"10ﾄﾞｯﾄ", 1},
    {"20ﾄﾞｯﾄ", 2},
    {"30ﾄﾞｯﾄ", 3},
    {"40ﾄﾞｯﾄ", 4},
}};
inline constexpr std::array<StyleEntry, 4> kStampEntries = {{
    {"(小) 矢印", 5},
    {"(小) 人差し指", 6},
    {"(大) 矢印", 7},
    {"(大) 人差し指", 8},
}};
inline constexpr std::array<ColorRef, 16> kColors = {
    0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
    0xFF0000, 0xFF00FF, 0x000080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080,
};
inline constexpr std::array<int, 8> kToolButtons = {32772, 32776, 32788, 32779,
                                                    32777, 32784, 32773, 32783};
inline constexpr const char* kOtherColorText = "その他の色";
// The colours' names, for a screen reader (the lists show only swatches).
inline constexpr std::array<const char*, 16> kColorNames = {
    "黒", "白",   "灰色", "銀色",     "赤", "黄",   "黄緑", "水色",
    "青", "赤紫", "栗色", "オリーブ", "緑", "青緑", "紺",   "紫",
};

// The tools by the names of the tool menu, in its order; the tool bar's
// buttons are named so too.
struct ToolName {
    int command;
    const char* text; // UTF-8
};
inline constexpr std::array<ToolName, 8> kToolNames = {{
    {32772, "自由線"},
    {32776, "直線"},
    {32788, "矢印"},
    {32777, "楕円"},
    {32779, "四角形"},
    {32773, "消しゴム"},
    {32784, "色の選択"},
    {32783, "スタンプ"},
}};

struct ToolCommand {
    int command;
    int bit;
    int menuPosition; // of the radio mark in the tool menu
};
inline constexpr std::array<ToolCommand, 8> kToolCommands = {{
    {32772, 0x0001, 0},
    {32776, 0x0002, 1},
    {32788, 0x0004, 2},
    {32779, 0x0008, 4},
    {32777, 0x0010, 3},
    {32784, 0x0400, 6},
    {32773, 0x0800, 5},
    {32783, 0x2000, 7},
}};

} // namespace plandra
