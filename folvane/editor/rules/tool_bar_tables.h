#pragma once
// The button tables of the editor's tool bars: command, picture in the
// bar's strip and tooltip of every button, as the bars show them. The empty
// bars have no button.

#include "folvane/editor/rules/tool_buttons.h"

namespace folvane {

extern const ToolBarTable kFileBarTable;
extern const ToolBarTable kObjectBarTable;
extern const ToolBarTable kPageBarTable;
// The teachers' page bar, with the button that reads a drill question.
extern const ToolBarTable kTeacherPageBarTable;
extern const ToolBarTable kTextBarTable;
extern const ToolBarTable kRichTextBarTable;
extern const ToolBarTable kPeelSealBarTable;
extern const ToolBarTable kShapeBarTable;
extern const ToolBarTable kStickyNoteBarTable;
extern const ToolBarTable kQuestionBarTable;
extern const ToolBarTable kPictureBarTable;
extern const ToolBarTable kArrangeBarTable;
extern const ToolBarTable kEmptyBarTable;

} // namespace folvane

namespace folvane {

// A bar's strip of button pictures: its resource number, the button size,
// how many squares it holds and its whole width (text buttons' pictures
// follow the squares).
struct ToolBarStrip {
    int bitmap;
    int size;
    int squares;
    int width;
};
inline constexpr ToolBarStrip kToolBarStrips[] = {
    {131, 56, 5, 280},  {133, 56, 11, 616}, {134, 36, 7, 252},  {135, 36, 11, 560},
    {141, 36, 13, 468}, {142, 36, 9, 324},  {155, 36, 12, 432}, {247, 36, 13, 632},
};
// The looks each strip holds, one row each.
inline constexpr int kToolBarLooks = 4;

// The word written under the picture of a big button (square image of the
// strip bitmap, UTF-8); null for a square that has none. The file and object
// bars' buttons carry one: it is what a reader names them by.
const char* ToolButtonCaption(int bitmap, int image);

// The stand-alone banner: "スタンドアロンモード" on 289 x 36 pixels.
inline constexpr int kBannerBitmap = 258;
inline constexpr int kBannerWidth = 289;
inline constexpr int kBannerHeight = 36;

} // namespace folvane
