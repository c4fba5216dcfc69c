#include "folvane/editor/rules/editor_commands.h"

#include <algorithm>

namespace folvane {

namespace {

constexpr CommandWindow kList = CommandWindow::PageList;
constexpr CommandWindow kEdit = CommandWindow::PageEdit;

constexpr EditorCommand kCommands[] = {
    // Files, printing and the preview.
    {57600, "あたらしくつくる"},
    {57601, "ひらく"},
    {32888, "パソコンのデータをひらく"},
    {32889, "旧フォルヴァンデータをひらく"},
    {32941, "サーバーのデータをひらく"},
    {57604, "ほぞん"},
    {32890, "パソコンにほぞんする"},
    {32943, "サーバーにほぞんする"},
    {32945, "上書きでほぞんする"},
    {32987, "パソコンに絵としてほぞんする"},
    {57607, "いんさつ"},
    {32771, "プレビュー"},
    // New objects.
    {32835, "ずけい"},
    {32818, "直線"},
    {32819, "矢印（片方向）"},
    {32820, "矢印（両方向）"},
    {32821, "四角形"},
    {32822, "円"},
    {32823, "丸い四角形"},
    {32824, "三角形"},
    {32825, "自由な四角形"},
    {32826, "大きな矢じるし（片方向）"},
    {32827, "大きな矢じるし（両方向）"},
    {32957, "正三角形"},
    {32959, "直角三角形"},
    {32958, "直角二等辺三角形"},
    {32892, "直線"},
    {32893, "四角形"},
    {32894, "矢印（片方向）"},
    {32895, "矢印（両方向）"},
    {32896, "円"},
    {32897, "丸い四角形"},
    {32898, "三角形"},
    {32899, "自由な四角形"},
    {32900, "大きな矢印（片方向）"},
    {32901, "大きな矢印（両方向）"},
    {32950, "正三角形"},
    {32951, "直角三角形"},
    {32952, "直角二等辺三角形"},
    {32773, "文字をかく"},
    {32774, "えをかく"},
    {32775, "がぞうよみこみ"},
    {32776, "がめんとりこみ"},
    {32777, "めくりシール"},
    {32778, "ふせんシール"},
    {32876, "問題作成"},
    // Formatting.
    {32789, "イタリック"},
    {32790, "ボールド"},
    {32791, "アンダーライン"},
    {32792, "打ち消し線"},
    {32793, "左そろえ"},
    {32794, "中央そろえ"},
    {32795, "右そろえ"},
    {32796, "字の大きさ"},
    {32797, "字のしゅるい"},
    {32798, "字の色"},
    {32799, "はいけいの色"},
    {32810, "たて書き"},
    {32976, "行間を広く"},
    {32977, "行間をせまく"},
    {32811, "イタリック"},
    {32812, "ボールド"},
    {32813, "アンダーライン"},
    {32814, "打ち消し線"},
    {32815, "字の大きさ"},
    {32816, "字のしゅるい"},
    {32817, "色せってい"},
    {32909, "文字の色"},
    {32842, "イタリック"},
    {32843, "ボールド"},
    {32844, "アンダーライン"},
    {32845, "打ち消し線"},
    {32847, "字の大きさ"},
    {32848, "字のしゅるい"},
    {32849, "色せってい"},
    {32850, "ふせんのしゅるい"},
    {32851, "左そろえ"},
    {32852, "中央そろえ"},
    {32853, "右そろえ"},
    {32910, "文字の色"},
    {32877, "字の色"},
    {32878, "字の大きさ"},
    {32879, "字の種類"},
    {32880, "問題のプロパティ"},
    {32881, "イタリック"},
    {32882, "ボールド"},
    {32883, "アンダーライン"},
    {32884, "打ち消し線"},
    {32834, "せってい"},
    {32867, "はいけいの色"},
    {32914, "小さい"},
    {32915, "小さめ"},
    {32916, "ふつう"},
    {32917, "大きめ"},
    {32930, "大きい"},
    {32920, "ＭＳ ゴシック"},
    {32926, "ＭＳ 明朝"},
    {32927, "ＭＳ Ｐゴシック"},
    {32928, "ＭＳ Ｐ明朝"},
    // Arranging, drawing tools and pages.
    {32829, "自由回転"},
    {32830, "右９０度回転"},
    {32831, "左９０度回転"},
    {32832, "上下反転"},
    {32833, "左右反転"},
    {32836, "回転とりけし"},
    {32837, "ひとつ前へ"},
    {32838, "ひとつ後へ"},
    {32839, "一番前へ"},
    {32840, "一番後へ"},
    {32857, "えんぴつ"},
    {32858, "直線"},
    {32859, "矢印"},
    {32860, "消しゴム"},
    {32861, "ぬりつぶし"},
    {32862, "スポイト"},
    {32863, "元にもどす"},
    {32864, "やり直し"},
    {32865, "線の太さ"},
    {32866, "線の色"},
    {32779, "ページふやす"},
    {32905, "ふつうのページ"},
    {32948, "ページコピー"},
    {32780, "ページ消す"},
    {32781, "白紙にもどす"},
    {32782, "ページ上へ"},
    {32783, "ページ下へ"},
    {32891, "問題読込"},
    {32922, "問題読込（通常）"},
    {32907, "問題読込（めくりシール）"},
    {32772, "ぺーじせってい"},
    // The object clipboard.
    {57634, "ｺﾋﾟｰ(&C)\tCtrl+C"},
    {57635, "切り取り(&T)\tCtrl+X"},
    {57637, "貼り付け(&P)\tCtrl+V"},
    // The page list's menu.
    {32994, "コピー", kList},
    {32993, "はりつけ", kList},
    {32874, "名前をつける", kList},
    // The page edit window's menus.
    {32871, "コピー", kEdit},
    {32872, "はりつけ", kEdit},
    {32809, "消す", kEdit},
    {32803, "リンクをはる", kEdit},
    {32934, "リンクのさくじょ", kEdit},
    {32923, "ファイルをはる", kEdit},
    {32935, "ファイルのさくじょ", kEdit},
    {32887, "おとをつける", kEdit},
    {32936, "おとのさくじょ", kEdit},
    {32902, "グループ化する", kEdit},
    {32904, "グループ化かいじょ", kEdit},
    {32805, "ひとつ前へ", kEdit},
    {32806, "ひとつ後ろへ", kEdit},
    {32807, "いちばん前へ", kEdit},
    {32808, "いちばん後ろへ", kEdit},
    {32800, "ロックしない", kEdit},
    {32801, "いどうロック", kEdit},
    {32802, "かんぜんロック", kEdit},
};

constexpr Accelerator kAccelerators[] = {
    {Qt::Key_C, Qt::ControlModifier, command::kCopy},
    {Qt::Key_Insert, Qt::ControlModifier, command::kCopy},
    {Qt::Key_X, Qt::ControlModifier, command::kCut},
    {Qt::Key_Delete, Qt::ShiftModifier, command::kCut},
    {Qt::Key_V, Qt::ControlModifier, command::kPaste},
    {Qt::Key_Insert, Qt::ShiftModifier, command::kPaste},
    {Qt::Key_Z, Qt::ControlModifier, command::kUndo},
    {Qt::Key_Backspace, Qt::AltModifier, command::kUndo},
    {Qt::Key_F6, Qt::NoModifier, command::kNextPane},
    {Qt::Key_F6, Qt::ShiftModifier, command::kPreviousPane},
};

} // namespace

std::span<const EditorCommand> EditorCommands() {
    return kCommands;
}

const EditorCommand* FindEditorCommand(int id) {
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [id](const EditorCommand& c) { return c.id == id; });
    return found == std::end(kCommands) ? nullptr : found;
}

std::span<const Accelerator> EditorAccelerators() {
    return kAccelerators;
}

std::optional<int> AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad's flag says nothing about which key it is.
    modifiers &= ~Qt::KeypadModifier;
    for (const Accelerator& accelerator : kAccelerators) {
        if (accelerator.key == key && accelerator.modifiers == modifiers) {
            return accelerator.command;
        }
    }
    return std::nullopt;
}

} // namespace folvane
