#include "folvane/editor/rules/tool_bar_tables.h"

#include <array>

namespace folvane {

namespace {

constexpr ToolButtonSpec kFile[] = {
    {57600, 0, "新しく作りなおします"},           {57601, 1, "ほぞんしたデータを開きます"},
    {57604, 2, "データをほぞんします"},           {57607, 3, "印刷します"},
    {32771, 4, "かくにん用画面をひょうじします"},
};

constexpr ToolButtonSpec kObject[] = {
    {32772, 0, "ぺーじの大きさを決めます"},
    {32773, 1, "文字を書きます"},
    {32774, 2, "絵をかきます"},
    {32835, 7, "図形をかきます"},
    {32775, 4, "画ぞうファイルをはりつけます"},
    {32776, 3, "画面を取りこみます"},
    {32777, 5, "めくりシールをはります"},
    {32778, 6, "ふせんシールをはります"},
    {32876, 10, "オリジナル問題を作成します"},
};

constexpr ToolButtonSpec kPage[] = {
    {32779, 0, "ページをついかします"},           {32948, 6, "コピーしてページをついかします"},
    {32780, 1, "ページをさくじょします"},         {32781, 2, "ページを白紙にもどします"},
    {32782, 3, "ページをひとつ上にいどうします"}, {32783, 4, "ページをひとつ下にいどうします"},
};

constexpr ToolButtonSpec kTeacherPage[] = {
    {32779, 0, "ページを追加します"},
    {32948, 6, "同じページを作ります"},
    {32780, 1, "ページをさくじょします"},
    {32781, 2, "ページを白紙にもどします"},
    {32782, 3, "ページをひとつ上にいどうします"},
    {32783, 4, "ページをひとつ下にいどうします"},
    {32891, 5, "ドリル問題を読みこみます"},
};

constexpr ToolButtonSpec kText[] = {
    {32789, 0, "しゃ体"},
    {32790, 1, "太字"},
    {32791, 2, "下線"},
    {32798, 7, "文字の色"},
    {32799, 10, "わくの色とはいけいの色"},
    {32810, 9, "たて書き"},
    {32793, 4, "左ぞろえ"},
    {32794, 5, "中央ぞろえ"},
    {32795, 6, "右ぞろえ"},
    {32796, WideImage(396, 65), "文字の大きさ", kTextButton},
    {32797, WideImage(461, 99), "文字の種類", kTextButton},
};

constexpr ToolButtonSpec kRichText[] = {
    {32789, 0, "しゃ体"},
    {32790, 1, "太字"},
    {32791, 2, "下線"},
    {32798, 7, "文字の色"},
    {32799, 10, "わくの色とはいけいの色"},
    {32810, 9, "たて書き"},
    {32793, 4, "左ぞろえ"},
    {32794, 5, "中央ぞろえ"},
    {32795, 6, "右ぞろえ"},
    {32976, 11, "行間を広く"},
    {32977, 12, "行間をせまく"},
    {32796, WideImage(468, 65), "文字の大きさ", kTextButton},
    {32797, WideImage(533, 99), "文字の種類", kTextButton},
};

constexpr ToolButtonSpec kPeelSeal[] = {
    {32811, 0, "しゃ体"},
    {32812, 1, "太字"},
    {32813, 2, "下線"},
    {32909, 7, "文字の色"},
    {32817, 10, "わくの色とはいけいの色"},
    {32815, WideImage(396, 65), "文字の大きさ", kTextButton},
    {32816, WideImage(461, 99), "文字の種類", kTextButton},
};

constexpr ToolButtonSpec kShape[] = {
    {32818, 0, "直線"},     {32819, 1, "矢印"},        {32820, 2, "両矢印"},
    {32821, 3, "長方形"},   {32822, 4, "円"},          {32823, 5, "角丸四角形"},
    {32957, 6, "正三角形"}, {32959, 11, "直角三角形"}, {32958, 12, "直角二等辺正三角形"},
    {32826, 8, "図形矢印"}, {32827, 9, "図形両矢印"},  {32834, 10, "わくの色とはいけいの色"},
};

constexpr ToolButtonSpec kStickyNote[] = {
    {32850, 3, "ふせんの種類"},
    {32842, 0, "しゃ体"},
    {32843, 1, "太字"},
    {32844, 2, "下線"},
    {32910, 7, "文字の色"},
    {32849, 10, "わくの色とはいけいの色"},
    {32851, 4, "左ぞろえ"},
    {32852, 5, "中央ぞろえ"},
    {32853, 6, "右ぞろえ"},
    {32847, WideImage(396, 65), "文字の大きさ", kTextButton},
    {32848, WideImage(461, 99), "文字の種類", kTextButton},
};

constexpr ToolButtonSpec kQuestion[] = {
    {32881, 0, "しゃ体"},
    {32882, 1, "太字"},
    {32883, 2, "下線"},
    {32877, 10, "文字、わく、はいけいの色"},
    {32880, 8, "問題の数、配置"},
    {32878, WideImage(396, 65), "文字の大きさ", kTextButton},
    {32879, WideImage(461, 99), "文字の種類", kTextButton},
};

constexpr ToolButtonSpec kPicture[] = {
    {32857, 1, "線"},
    {32858, 2, "直線"},
    {32859, 9, "矢印"},
    {32860, 3, "消しゴム"},
    {32861, 4, "ぬりつぶし"},
    {32862, 5, "スポイト"},
    {32863, 6, "元にもどす"},
    {32864, 7, "やりなおし"},
    {32865, 8, "線の太さ"},
    {32866, 10, "色", kColourButton},
    {32867, 11, "わくの色とはいけいの色"},
};

constexpr ToolButtonSpec kArrange[] = {
    {32829, 0, "自由回転"},     {32831, 1, "左９０度回転"}, {32830, 2, "右９０度回転"},
    {32833, 3, "左右反転"},     {32832, 4, "上下反転"},     {32837, 7, "ひとつ前へ"},
    {32838, 8, "ひとつ後ろへ"}, {32839, 5, "いちばん前へ"}, {32840, 6, "いちばん後ろへ"},
};

} // namespace

const ToolBarTable kFileBarTable{kFile};
const ToolBarTable kObjectBarTable{kObject};
const ToolBarTable kPageBarTable{kPage};
const ToolBarTable kTeacherPageBarTable{kTeacherPage};
const ToolBarTable kTextBarTable{kText};
const ToolBarTable kRichTextBarTable{kRichText};
const ToolBarTable kPeelSealBarTable{kPeelSeal};
const ToolBarTable kShapeBarTable{kShape};
const ToolBarTable kStickyNoteBarTable{kStickyNote};
const ToolBarTable kQuestionBarTable{kQuestion};
const ToolBarTable kPictureBarTable{kPicture};
const ToolBarTable kArrangeBarTable{kArrange};
const ToolBarTable kEmptyBarTable{};

} // namespace folvane
