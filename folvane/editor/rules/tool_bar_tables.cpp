/*
 * Lists the buttons of each tool bar as constant records and publishes every list as a span.
 * ToolButtonSet::Load copies the records in order and the layout places them in that order, so a
 * row's position here is the button's position on the bar. The image number is separate and picks
 * the picture from the bar's strip. The arrays and their strings have static storage, so the spans
 * and the tooltip pointers copied into buttons stay valid throughout the run. ToolButtonCaption is
 * a separate lookup by strip and square.
 */
#include "folvane/editor/rules/tool_bar_tables.h"

#include "folvane/editor/rules/command_ids.h"

#include <array>

namespace folvane {

namespace {

constexpr ToolButtonSpec kFile[] = {
    {kCmdNew, 0, "新しく作りなおします"},
    {kCmdOpenMenu, 1, "ほぞんしたデータを開きます"},
    {kCmdSaveMenu, 2, "データをほぞんします"},
    {kCmdPrint, 3, "印刷します"},
    {kCmdPreview, 4, "かくにん用画面をひょうじします"},
};

// Moving a row moves the button but not its picture: the shape button stands fourth yet shows
// square 7. With 56-pixel squares that picture starts at x 392.
constexpr ToolButtonSpec kObject[] = {
    {kCmdPageSize, 0, "ぺーじの大きさを決めます"},
    {kCmdTextFrame, 1, "文字を書きます"},
    {kCmdDrawFrame, 2, "絵をかきます"},
    {kCmdShapeMode, 7, "図形をかきます"},
    {kCmdPictureFile, 4, "画ぞうファイルをはりつけます"},
    {kCmdScreenCapture, 3, "画面を取りこみます"},
    {kCmdPeelSeal, 5, "めくりシールをはります"},
    {kCmdStickyNote, 6, "ふせんシールをはります"},
    {kCmdQuestionPanel, 10, "オリジナル問題を作成します"},
};

constexpr ToolButtonSpec kPage[] = {
    {kCmdInsertPage, 0, "ページをついかします"},
    {kCmdCopyPage, 6, "コピーしてページをついかします"},
    {kCmdDeletePage, 1, "ページをさくじょします"},
    {kCmdClearPage, 2, "ページを白紙にもどします"},
    {kCmdPageUp, 3, "ページをひとつ上にいどうします"},
    {kCmdPageDown, 4, "ページをひとつ下にいどうします"},
};

// Repeats the commands and pictures of kPage, some with other tooltips, and adds the question
// button on square 5, which kPage leaves out. A change to a shared button belongs in both lists.
constexpr ToolButtonSpec kTeacherPage[] = {
    {kCmdInsertPage, 0, "ページを追加します"},
    {kCmdCopyPage, 6, "同じページを作ります"},
    {kCmdDeletePage, 1, "ページをさくじょします"},
    {kCmdClearPage, 2, "ページを白紙にもどします"},
    {kCmdPageUp, 3, "ページをひとつ上にいどうします"},
    {kCmdPageDown, 4, "ページをひとつ下にいどうします"},
    {kCmdQuestionMenu, 5, "ドリル問題を読みこみます"},
};

// The wide pictures follow the squares: 11 squares of 36 pixels end at 396, where the size picture
// begins, and 396 + 65 = 461 is where the face picture begins.
constexpr ToolButtonSpec kText[] = {
    {kCmdItalic, 0, "しゃ体"},
    {kCmdBold, 1, "太字"},
    {kCmdUnderline, 2, "下線"},
    {kCmdTextColour, 7, "文字の色"},
    {kCmdTextBackground, 10, "わくの色とはいけいの色"},
    {kCmdVertical, 9, "たて書き"},
    {kCmdAlignLeft, 4, "左ぞろえ"},
    {kCmdAlignCentre, 5, "中央ぞろえ"},
    {kCmdAlignRight, 6, "右ぞろえ"},
    {kCmdFontSize, WideImage(396, 65), "文字の大きさ", kTextButton},
    {kCmdFontFace, WideImage(461, 99), "文字の種類", kTextButton},
};

// Uses the same commands as kText plus the two for line spacing. Their squares 11 and 12 push the
// wide pictures along: 13 * 36 = 468, then 468 + 65 = 533.
constexpr ToolButtonSpec kRichText[] = {
    {kCmdItalic, 0, "しゃ体"},
    {kCmdBold, 1, "太字"},
    {kCmdUnderline, 2, "下線"},
    {kCmdTextColour, 7, "文字の色"},
    {kCmdTextBackground, 10, "わくの色とはいけいの色"},
    {kCmdVertical, 9, "たて書き"},
    {kCmdAlignLeft, 4, "左ぞろえ"},
    {kCmdAlignCentre, 5, "中央ぞろえ"},
    {kCmdAlignRight, 6, "右ぞろえ"},
    {kCmdLineSpacingWider, 11, "行間を広く"},
    {kCmdLineSpacingNarrower, 12, "行間をせまく"},
    {kCmdFontSize, WideImage(468, 65), "文字の大きさ", kTextButton},
    {kCmdFontFace, WideImage(533, 99), "文字の種類", kTextButton},
};

// The seal has its own commands but the square numbers of the text bar. Distinct commands are why
// SetCardButtons is given its ids by the caller.
constexpr ToolButtonSpec kPeelSeal[] = {
    {kCmdSealItalic, 0, "しゃ体"},
    {kCmdSealBold, 1, "太字"},
    {kCmdSealUnderline, 2, "下線"},
    {kCmdSealTextColour, 7, "文字の色"},
    {kCmdSealColours, 10, "わくの色とはいけいの色"},
    {kCmdSealFontSize, WideImage(396, 65), "文字の大きさ", kTextButton},
    {kCmdSealFontFace, WideImage(461, 99), "文字の種類", kTextButton},
};

constexpr ToolButtonSpec kShape[] = {
    {kCmdLine, 0, "直線"},
    {kCmdArrow, 1, "矢印"},
    {kCmdDoubleArrow, 2, "両矢印"},
    {kCmdRectangle, 3, "長方形"},
    {kCmdEllipse, 4, "円"},
    {kCmdRoundedRectangle, 5, "角丸四角形"},
    {kCmdEquilateralTriangle, 6, "正三角形"},
    {kCmdRightTriangle, 11, "直角三角形"},
    {kCmdRightIsoscelesTriangle, 12, "直角二等辺正三角形"},
    {kCmdBigArrow, 8, "図形矢印"},
    {kCmdBigDoubleArrow, 9, "図形両矢印"},
    {kCmdShapeProperties, 10, "わくの色とはいけいの色"},
};

// Of the three card bars this one alone has alignment buttons. Their commands must stay
// consecutive, because SetAlignment counts up from the left one.
constexpr ToolButtonSpec kStickyNote[] = {
    {kCmdStickyNoteKind, 3, "ふせんの種類"},
    {kCmdStickyNoteItalic, 0, "しゃ体"},
    {kCmdStickyNoteBold, 1, "太字"},
    {kCmdStickyNoteUnderline, 2, "下線"},
    {kCmdStickyNoteTextColour, 7, "文字の色"},
    {kCmdStickyNoteColours, 10, "わくの色とはいけいの色"},
    {kCmdStickyNoteAlignLeft, 4, "左ぞろえ"},
    {kCmdStickyNoteAlignCentre, 5, "中央ぞろえ"},
    {kCmdStickyNoteAlignRight, 6, "右ぞろえ"},
    {kCmdStickyNoteFontSize, WideImage(396, 65), "文字の大きさ", kTextButton},
    {kCmdStickyNoteFontFace, WideImage(461, 99), "文字の種類", kTextButton},
};

constexpr ToolButtonSpec kQuestion[] = {
    {kCmdQuestionItalic, 0, "しゃ体"},
    {kCmdQuestionBold, 1, "太字"},
    {kCmdQuestionUnderline, 2, "下線"},
    {kCmdQuestionColours, 10, "文字、わく、はいけいの色"},
    {kCmdQuestionProperties, 8, "問題の数、配置"},
    {kCmdQuestionFontSize, WideImage(396, 65), "文字の大きさ", kTextButton},
    {kCmdQuestionFontFace, WideImage(461, 99), "文字の種類", kTextButton},
};

// The pictures are not the tool numbers of kToolButtons: the arrow is square 9 but tool 3, the
// eraser square 3 but tool 5. The line colour button has the kind that shows its colour inside the
// picture.
constexpr ToolButtonSpec kPicture[] = {
    {kCmdToolPencil, 1, "線"},
    {kCmdToolLine, 2, "直線"},
    {kCmdToolArrow, 9, "矢印"},
    {kCmdToolEraser, 3, "消しゴム"},
    {kCmdToolFill, 4, "ぬりつぶし"},
    {kCmdToolDropper, 5, "スポイト"},
    {kCmdUndoStroke, 6, "元にもどす"},
    {kCmdRedoStroke, 7, "やりなおし"},
    {kCmdLineWidth, 8, "線の太さ"},
    {kCmdLineColour, 10, "色", kColourButton},
    {kCmdPictureColours, 11, "わくの色とはいけいの色"},
};

// SetArrangeButtons finds these by command, so the order here affects only the layout.
constexpr ToolButtonSpec kArrange[] = {
    {kCmdFreeRotation, 0, "自由回転"},    {kCmdRotateLeft, 1, "左９０度回転"},
    {kCmdRotateRight, 2, "右９０度回転"}, {kCmdFlipHorizontal, 3, "左右反転"},
    {kCmdFlipVertical, 4, "上下反転"},    {kCmdForward, 7, "ひとつ前へ"},
    {kCmdBackward, 8, "ひとつ後ろへ"},    {kCmdToFront, 5, "いちばん前へ"},
    {kCmdToBack, 6, "いちばん後ろへ"},
};

struct StripCaption {
    int bitmap;
    int image;
    const char* caption;
};

// Both numbers are needed as the key, since squares repeat between strips: square 0 is あたらしく in
// 131 and ぺーじ in 133. Squares 8 and 9 of 133 have no row and so no caption.
constexpr StripCaption kCaptions[] = {
    {131, 0, "あたらしく"}, {131, 1, "ひらく"},    {131, 2, "ほぞん"}, {131, 3, "いんさつ"},
    {131, 4, "かくにん"},   {133, 0, "ぺーじ"},    {133, 1, "もじ"},   {133, 2, "え"},
    {133, 3, "とりこみ"},   {133, 4, "がぞう"},    {133, 5, "めくり"}, {133, 6, "ふせん"},
    {133, 7, "ずけい"},     {133, 10, "もんだい"},
};

} // namespace

// The result points to a string literal, so the caller must not free it and must allow for null.
const char* ToolButtonCaption(int bitmap, int image) {
    for (const StripCaption& c : kCaptions) {
        if (c.bitmap == bitmap && c.image == image) {
            return c.caption;
        }
    }
    return nullptr;
}

// A const at namespace scope is local to its source file unless declared extern before, so these
// definitions rely on the header included above to be visible elsewhere.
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
// Loading this empty span leaves a count of 0, and RowRest then reports the whole row as ground.
const ToolBarTable kEmptyBarTable{};

} // namespace folvane
