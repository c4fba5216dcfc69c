/*
 * Holds the editor's commands and its keyboard shortcuts as two constant tables, and answers
 * lookups in them. A key press goes through AcceleratorCommand to a command id, and
 * FindEditorCommand turns an id into its text and the window responsible for it. Nothing is
 * carried out here and no state is kept, so the functions may be called in any order. The id is
 * the one link between the two tables.
 */
#include "folvane/editor/rules/editor_commands.h"

#include "folvane/editor/rules/command_ids.h"

#include <algorithm>

namespace folvane {

namespace {

// Short names for the last column of the table. An entry that leaves the column out gets the
// default of EditorCommand, which is the child view, so a command meant for one of the right-click
// menus has to name its window.
constexpr CommandWindow kList = CommandWindow::PageList;
constexpr CommandWindow kEdit = CommandWindow::PageEdit;

// Texts are no key to a command: the same label stands for several ids, as with the italic
// commands of text frames, seals, sticky notes and question panels, or the stacking commands of
// the view and of the object menu. In the copy, cut and paste texts, & marks the mnemonic and the
// part after the tab spells the shortcut. That part is display text; the key itself is bound in
// kAccelerators, so a changed shortcut has to be changed in both places.
constexpr EditorCommand kCommands[] = {
    // Files, printing and the preview.
    {kCmdNew, "あたらしくつくる"},
    {kCmdOpenMenu, "ひらく"},
    {kCmdOpenLocal, "パソコンのデータをひらく"},
    {kCmdImportOld, "旧フォルヴァンデータをひらく"},
    {kCmdOpenServer, "サーバーのデータをひらく"},
    {kCmdSaveMenu, "ほぞん"},
    {kCmdSaveLocal, "パソコンにほぞんする"},
    {kCmdSaveServer, "サーバーにほぞんする"},
    {kCmdOverwrite, "上書きでほぞんする"},
    {kCmdSavePictures, "パソコンに絵としてほぞんする"},
    {kCmdPrint, "いんさつ"},
    {kCmdPreview, "プレビュー"},
    // New objects.
    {kCmdShapeMode, "ずけい"},
    {kCmdLine, "直線"},
    {kCmdArrow, "矢印（片方向）"},
    {kCmdDoubleArrow, "矢印（両方向）"},
    {kCmdRectangle, "四角形"},
    {kCmdEllipse, "円"},
    {kCmdRoundedRectangle, "丸い四角形"},
    {kCmdTriangle, "三角形"},
    {kCmdQuadrilateral, "自由な四角形"},
    {kCmdBigArrow, "大きな矢じるし（片方向）"},
    {kCmdBigDoubleArrow, "大きな矢じるし（両方向）"},
    {kCmdEquilateralTriangle, "正三角形"},
    {kCmdRightTriangle, "直角三角形"},
    {kCmdRightIsoscelesTriangle, "直角二等辺三角形"},
    {kCmdShapeMenuLine, "直線"},
    {kCmdShapeMenuRectangle, "四角形"},
    {kCmdShapeMenuArrow, "矢印（片方向）"},
    {kCmdShapeMenuDoubleArrow, "矢印（両方向）"},
    {kCmdShapeMenuEllipse, "円"},
    {kCmdShapeMenuRoundedRectangle, "丸い四角形"},
    {kCmdShapeMenuTriangle, "三角形"},
    {kCmdShapeMenuQuadrilateral, "自由な四角形"},
    {kCmdShapeMenuBigArrow, "大きな矢印（片方向）"},
    {kCmdShapeMenuBigDoubleArrow, "大きな矢印（両方向）"},
    {kCmdShapeMenuEquilateralTriangle, "正三角形"},
    {kCmdShapeMenuRightTriangle, "直角三角形"},
    {kCmdShapeMenuRightIsoscelesTriangle, "直角二等辺三角形"},
    {kCmdTextFrame, "文字をかく"},
    {kCmdDrawFrame, "えをかく"},
    {kCmdPictureFile, "がぞうよみこみ"},
    {kCmdScreenCapture, "がめんとりこみ"},
    {kCmdPeelSeal, "めくりシール"},
    {kCmdStickyNote, "ふせんシール"},
    {kCmdQuestionPanel, "問題作成"},
    // Formatting.
    {kCmdItalic, "イタリック"},
    {kCmdBold, "ボールド"},
    {kCmdUnderline, "アンダーライン"},
    {kCmdStrikeout, "打ち消し線"},
    {kCmdAlignLeft, "左そろえ"},
    {kCmdAlignCentre, "中央そろえ"},
    {kCmdAlignRight, "右そろえ"},
    {kCmdFontSize, "字の大きさ"},
    {kCmdFontFace, "字のしゅるい"},
    {kCmdTextColour, "字の色"},
    {kCmdTextBackground, "はいけいの色"},
    {kCmdVertical, "たて書き"},
    {kCmdLineSpacingWider, "行間を広く"},
    {kCmdLineSpacingNarrower, "行間をせまく"},
    {kCmdSealItalic, "イタリック"},
    {kCmdSealBold, "ボールド"},
    {kCmdSealUnderline, "アンダーライン"},
    {kCmdSealStrikeout, "打ち消し線"},
    {kCmdSealFontSize, "字の大きさ"},
    {kCmdSealFontFace, "字のしゅるい"},
    {kCmdSealColours, "色せってい"},
    {kCmdSealTextColour, "文字の色"},
    {kCmdStickyNoteItalic, "イタリック"},
    {kCmdStickyNoteBold, "ボールド"},
    {kCmdStickyNoteUnderline, "アンダーライン"},
    {kCmdStickyNoteStrikeout, "打ち消し線"},
    {kCmdStickyNoteFontSize, "字の大きさ"},
    {kCmdStickyNoteFontFace, "字のしゅるい"},
    {kCmdStickyNoteColours, "色せってい"},
    {kCmdStickyNoteKind, "ふせんのしゅるい"},
    {kCmdStickyNoteAlignLeft, "左そろえ"},
    {kCmdStickyNoteAlignCentre, "中央そろえ"},
    {kCmdStickyNoteAlignRight, "右そろえ"},
    {kCmdStickyNoteTextColour, "文字の色"},
    {kCmdQuestionColours, "字の色"},
    {kCmdQuestionFontSize, "字の大きさ"},
    {kCmdQuestionFontFace, "字の種類"},
    {kCmdQuestionProperties, "問題のプロパティ"},
    {kCmdQuestionItalic, "イタリック"},
    {kCmdQuestionBold, "ボールド"},
    {kCmdQuestionUnderline, "アンダーライン"},
    {kCmdQuestionStrikeout, "打ち消し線"},
    {kCmdShapeProperties, "せってい"},
    {kCmdPictureColours, "はいけいの色"},
    {kCmdSize12, "小さい"},
    {kCmdSize18, "小さめ"},
    {kCmdSize24, "ふつう"},
    {kCmdSize48, "大きめ"},
    {kCmdSize72, "大きい"},
    {kCmdFaceGothic, "ＭＳ ゴシック"},
    {kCmdFaceMincho, "ＭＳ 明朝"},
    {kCmdFacePGothic, "ＭＳ Ｐゴシック"},
    {kCmdFacePMincho, "ＭＳ Ｐ明朝"},
    // Arranging, drawing tools and pages.
    {kCmdFreeRotation, "自由回転"},
    {kCmdRotateRight, "右９０度回転"},
    {kCmdRotateLeft, "左９０度回転"},
    {kCmdFlipVertical, "上下反転"},
    {kCmdFlipHorizontal, "左右反転"},
    {kCmdUndoRotation, "回転とりけし"},
    {kCmdForward, "ひとつ前へ"},
    {kCmdBackward, "ひとつ後へ"},
    {kCmdToFront, "一番前へ"},
    {kCmdToBack, "一番後へ"},
    {kCmdToolPencil, "えんぴつ"},
    {kCmdToolLine, "直線"},
    {kCmdToolArrow, "矢印"},
    {kCmdToolEraser, "消しゴム"},
    {kCmdToolFill, "ぬりつぶし"},
    {kCmdToolDropper, "スポイト"},
    {kCmdUndoStroke, "元にもどす"},
    {kCmdRedoStroke, "やり直し"},
    {kCmdLineWidth, "線の太さ"},
    {kCmdLineColour, "線の色"},
    {kCmdInsertPage, "ページふやす"},
    {kCmdInsertPlainPage, "ふつうのページ"},
    {kCmdCopyPage, "ページコピー"},
    {kCmdDeletePage, "ページ消す"},
    {kCmdClearPage, "白紙にもどす"},
    {kCmdPageUp, "ページ上へ"},
    {kCmdPageDown, "ページ下へ"},
    {kCmdQuestionMenu, "問題読込"},
    {kCmdQuestionPage, "問題読込（通常）"},
    {kCmdSealedQuestionPage, "問題読込（めくりシール）"},
    {kCmdPageSize, "ぺーじせってい"},
    // The object clipboard.
    {kCmdCopy, "ｺﾋﾟｰ(&C)\tCtrl+C"},
    {kCmdCut, "切り取り(&T)\tCtrl+X"},
    {kCmdPaste, "貼り付け(&P)\tCtrl+V"},
    {kCmdUndo, "元にもどす"},
    {kCmdRedo, "やりなおし"},
    // The page list's menu.
    {kCmdPageListCopy, "コピー", kList},
    {kCmdPageListPaste, "はりつけ", kList},
    {kCmdPageName, "名前をつける", kList},
    // The page edit window's menus.
    {kCmdObjectCopy, "コピー", kEdit},
    {kCmdObjectPaste, "はりつけ", kEdit},
    {kCmdObjectDelete, "消す", kEdit},
    {kCmdAddLink, "リンクをはる", kEdit},
    {kCmdRemoveLink, "リンクのさくじょ", kEdit},
    {kCmdAddFile, "ファイルをはる", kEdit},
    {kCmdRemoveFile, "ファイルのさくじょ", kEdit},
    {kCmdAddSound, "おとをつける", kEdit},
    {kCmdRemoveSound, "おとのさくじょ", kEdit},
    {kCmdGroup, "グループ化する", kEdit},
    {kCmdUngroup, "グループ化かいじょ", kEdit},
    {kCmdObjectForward, "ひとつ前へ", kEdit},
    {kCmdObjectBackward, "ひとつ後ろへ", kEdit},
    {kCmdObjectToFront, "いちばん前へ", kEdit},
    {kCmdObjectToBack, "いちばん後ろへ", kEdit},
    {kCmdUnlock, "ロックしない", kEdit},
    {kCmdMoveLock, "いどうロック", kEdit},
    {kCmdFullLock, "かんぜんロック", kEdit},
};

// Copy, cut, paste, undo and redo each have two keys, the second for copy, cut and paste being the
// older Insert and Delete combinations. Modifiers are compared as a whole, so Ctrl+Z and
// Ctrl+Shift+Z can be separate rows for undo and redo. The two F6 commands have a key but no row
// in kCommands, so looking them up there gives null.
constexpr Accelerator kAccelerators[] = {
    {Qt::Key_C, Qt::ControlModifier, kCmdCopy},
    {Qt::Key_Insert, Qt::ControlModifier, kCmdCopy},
    {Qt::Key_X, Qt::ControlModifier, kCmdCut},
    {Qt::Key_Delete, Qt::ShiftModifier, kCmdCut},
    {Qt::Key_V, Qt::ControlModifier, kCmdPaste},
    {Qt::Key_Insert, Qt::ShiftModifier, kCmdPaste},
    {Qt::Key_Z, Qt::ControlModifier, kCmdUndo},
    {Qt::Key_Backspace, Qt::AltModifier, kCmdUndo},
    {Qt::Key_Y, Qt::ControlModifier, kCmdRedo},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, kCmdRedo},
    {Qt::Key_F6, Qt::NoModifier, kCmdNextPane},
    {Qt::Key_F6, Qt::ShiftModifier, kCmdPreviousPane},
};

} // namespace

// The span views a constant table with static storage, so it stays valid for the whole run and
// keeps the table's order.
std::span<const EditorCommand> EditorCommands() {
    return kCommands;
}

// Searches from the top, so the first row would win if an id were entered twice. The result points
// into the static table and must not be freed; an id without a row, such as one of the viewer's,
// gives null, which callers have to check.
const EditorCommand* FindEditorCommand(int id) {
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [id](const EditorCommand& c) { return c.id == id; });
    return found == std::end(kCommands) ? nullptr : found;
}

std::span<const Accelerator> EditorAccelerators() {
    return kAccelerators;
}

// Expects the modifiers of the key event as they come. They are taken by value, so dropping the
// keypad flag does not reach the caller; without that step, Ctrl+Insert pressed on the keypad
// would match no row.
std::optional<int> AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad's flag says nothing about which key it is.
    modifiers &= ~Qt::KeypadModifier;
    // Both key and modifiers must be equal, not merely contained: Ctrl+C sends the copy command,
    // but Ctrl+Shift+C matches nothing and falls through to the empty result.
    for (const Accelerator& accelerator : kAccelerators) {
        if (accelerator.key == key && accelerator.modifiers == modifiers) {
            return accelerator.command;
        }
    }
    return std::nullopt;
}

} // namespace folvane
