#pragma once
// The command numbers of the desk tool's menus, tool bar and command bar.

namespace plandra {

inline constexpr int kCmdBarUndo = 1000; // bar buttons 1000 to 1005: the six actions
inline constexpr int kCmdBarEnd = 1005;
inline constexpr int kCmdFreeLine = 32772;
inline constexpr int kCmdEraser = 32773;
inline constexpr int kCmdLine = 32776;
inline constexpr int kCmdEllipse = 32777;
inline constexpr int kCmdRectangle = 32779;
inline constexpr int kCmdStamp = 32783;
inline constexpr int kCmdColorPick = 32784;
inline constexpr int kCmdArrow = 32788;
inline constexpr int kCmdStartPresentation = 32790;
inline constexpr int kCmdStopPresentation = 32791;
inline constexpr int kCmdColorFirst = 32794; // 32794 to 32809: the sixteen colours
inline constexpr int kCmdColorOther = 32810;
inline constexpr int kCmdWidthFirst = 32813; // 32813 to 32817: the five widths
inline constexpr int kCmdWidthLast = 32817;
inline constexpr int kCmdMenuUndo = 32818; // tool menu 32818 to 32823: the six actions
inline constexpr int kCmdMenuEnd = 32823;
inline constexpr int kCmdStampFirst = 32904; // 32904 to 32907: the four stamps
inline constexpr int kCmdStampLast = 32907;
inline constexpr int kCmdAppExit = 57665;

// Indexes of the six actions (bar button - 1000, tool menu - 32818).
inline constexpr int kActionUndo = 0;
inline constexpr int kActionRedo = 1;
inline constexpr int kActionErase = 2;
inline constexpr int kActionBlank = 3;
inline constexpr int kActionSave = 4;
inline constexpr int kActionEnd = 5;

} // namespace plandra
