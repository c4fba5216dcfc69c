/*
 * Holds the rules behind the formatting commands: the table that describes each command, the
 * lookups that find a kind's field in the selection summary, and the conversions between that
 * summary and the property dialogs. A StatedValue counts as agreed on when its state is 1. For
 * anything else the dialogs get a neutral value (0, 2 or "no colour"), and the Take functions skip
 * that value on the way back, so that differing objects keep their own. The functions work on
 * their arguments alone; writing to the page is left to the callers.
 */
#include "folvane/app/format/rules/format_rules.h"

#include "folvane/editor/rules/command_ids.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <string>

namespace folvane {

namespace {

// Packs kinds into a mask with one bit for each kind code, the bit ServesKind tests: codes 2 and 5
// would give 4 + 32 = 36. The masks are constants, so a code outside 0 to 31 would fail to
// compile.
constexpr uint32_t Kinds(std::initializer_list<PRIM_KIND> kinds) {
    uint32_t bits = 0;
    for (const PRIM_KIND kind : kinds) {
        bits |= 1u << static_cast<int32_t>(kind);
    }
    return bits;
}

// PRIM_KIND::Text is in this mask and the next, but StyleOf, SizeOf, SetFace and TextColourOf have
// no section for it and return null or false.
constexpr uint32_t kText = Kinds({PRIM_KIND::Text, PRIM_KIND::RichText});
constexpr uint32_t kFonts = Kinds({PRIM_KIND::Text, PRIM_KIND::Label, PRIM_KIND::Balloon,
                                   PRIM_KIND::Question, PRIM_KIND::RichText});
constexpr uint32_t kSeal = Kinds({PRIM_KIND::Label});
constexpr uint32_t kNote = Kinds({PRIM_KIND::Balloon});
constexpr uint32_t kPanel = Kinds({PRIM_KIND::Question});
constexpr uint32_t kRichText = Kinds({PRIM_KIND::RichText});

using A = FormatAction;
using S = TextStyle;

// Columns are id, action, kinds, value and style. The value's meaning depends on the action: an
// alignment from 0 to 2, a direction of 1 or -1, a point size, or an index into kFaces. Each id
// should stand here once, as the search stops at the first match. The four size commands share one
// mask, so each works on any kind with a font, and so do the four face commands.
constexpr FormatCommandSpec kCommands[] = {
    {kCmdItalic, A::Style, kText, 0, S::Italic},
    {kCmdBold, A::Style, kText, 0, S::Bold},
    {kCmdUnderline, A::Style, kText, 0, S::Underline},
    {kCmdStrikeout, A::Style, kText, 0, S::Strikeout},
    {kCmdVertical, A::Style, kText, 0, S::Vertical},
    {kCmdAlignLeft, A::Align, kText, 0},
    {kCmdAlignCentre, A::Align, kText, 1},
    {kCmdAlignRight, A::Align, kText, 2},
    {kCmdLineSpacingWider, A::LineSpacing, kRichText, 1},
    {kCmdLineSpacingNarrower, A::LineSpacing, kRichText, -1},
    {kCmdFontSize, A::SizeDialog, kFonts},
    {kCmdSealFontSize, A::SizeDialog, kFonts},
    {kCmdStickyNoteFontSize, A::SizeDialog, kFonts},
    {kCmdQuestionFontSize, A::SizeDialog, kFonts},
    {kCmdFontFace, A::FacePopup, kFonts},
    {kCmdSealFontFace, A::FacePopup, kFonts},
    {kCmdStickyNoteFontFace, A::FacePopup, kFonts},
    {kCmdQuestionFontFace, A::FacePopup, kFonts},
    {kCmdSize12, A::Size, kFonts, 12},
    {kCmdSize18, A::Size, kFonts, 18},
    {kCmdSize24, A::Size, kFonts, 24},
    {kCmdSize48, A::Size, kFonts, 48},
    {kCmdSize72, A::Size, kFonts, 72},
    {kCmdFaceGothic, A::Face, kFonts, 0},
    {kCmdFaceMincho, A::Face, kFonts, 1},
    {kCmdFacePGothic, A::Face, kFonts, 2},
    {kCmdFacePMincho, A::Face, kFonts, 3},
    {kCmdTextColour, A::TextColour, kText},
    {kCmdTextBackground, A::FrameBackground, kText},
    {kCmdSealItalic, A::Style, kSeal, 0, S::Italic},
    {kCmdSealBold, A::Style, kSeal, 0, S::Bold},
    {kCmdSealUnderline, A::Style, kSeal, 0, S::Underline},
    {kCmdSealStrikeout, A::Style, kSeal, 0, S::Strikeout},
    {kCmdSealTextColour, A::TextColour, kSeal},
    {kCmdSealColours, A::CardColours, kSeal},
    {kCmdStickyNoteItalic, A::Style, kNote, 0, S::Italic},
    {kCmdStickyNoteBold, A::Style, kNote, 0, S::Bold},
    {kCmdStickyNoteUnderline, A::Style, kNote, 0, S::Underline},
    {kCmdStickyNoteStrikeout, A::Style, kNote, 0, S::Strikeout},
    {kCmdStickyNoteAlignLeft, A::Align, kNote, 0},
    {kCmdStickyNoteAlignCentre, A::Align, kNote, 1},
    {kCmdStickyNoteAlignRight, A::Align, kNote, 2},
    {kCmdStickyNoteTextColour, A::TextColour, kNote},
    {kCmdStickyNoteColours, A::CardColours, kNote},
    {kCmdStickyNoteKind, A::BalloonKind, kNote},
    {kCmdQuestionItalic, A::Style, kPanel, 0, S::Italic},
    {kCmdQuestionBold, A::Style, kPanel, 0, S::Bold},
    {kCmdQuestionUnderline, A::Style, kPanel, 0, S::Underline},
    {kCmdQuestionStrikeout, A::Style, kPanel, 0, S::Strikeout},
    {kCmdQuestionColours, A::QuestionColours, kPanel},
    {kCmdQuestionProperties, A::QuestionProperties, kPanel},
    {kCmdShapeProperties, A::ShapeProperties, Kinds({PRIM_KIND::Shape})},
    {kCmdPictureColours, A::PictureColours, Kinds({PRIM_KIND::Draw})},
};

// The order is fixed by the Face entries of kCommands, whose values 0 to 3 index this list.
constexpr std::string_view kFaces[] = {"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック",
                                       "ＭＳ Ｐ明朝"};

// A template because the kinds' face fields may differ in length. The field's state is not touched
// here; SetFace sets it.
template <std::size_t N> void SetWideFace(std::array<char16_t, N>& target, std::string_view cp932) {
    // The 64-character field of the record, its last character 0, then the
    // kind's own length.
    StatedText64 wide;
    SetWideText64(cp932, wide);
    wide.value.back() = 0;
    CopyWide(target, WideView(wide.value));
}

// The width a dialog shows; 0 when the selection does not agree on it.
int ShownWidth(const StatedValue<int32_t>& width) {
    return width.state == 1 ? width.value : 0;
}

// The width a dialog gives back: 0 is what a mixed selection showed and
// the user left, which no object may take.
void TakeWidth(int width, StatedValue<int32_t>& target) {
    if (width > 0) {
        target.Set(width);
    }
}

// Without a colour in the chip the target stays as it was, so objects of different colours are not
// made alike by pressing OK.
void TakeColour(bool hasColour, uint32_t colour, StatedValue<uint32_t>& target) {
    if (hasColour) {
        target.Set(colour);
    }
}

} // namespace

// Null means the id is no formatting command, which is what FormatCommands::Builds relies on. The
// result points into the constant table, so it stays valid and needs no owner.
const FormatCommandSpec* FindFormatCommand(int id) {
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [id](const FormatCommandSpec& c) { return c.id == id; });
    return found == std::end(kCommands) ? nullptr : found;
}

bool ServesKind(const FormatCommandSpec& spec, PRIM_KIND kind) {
    const auto code = static_cast<int32_t>(kind);
    // The range test has to come first, since shifting by a negative count or by 32 and more is
    // undefined. Code 0 is refused too, whatever the mask holds.
    return code > 0 && code < 32 && (spec.kinds & (1u << code)) != 0;
}

// An index outside the list gives an empty name rather than reading past the end.
std::string_view FaceMenuName(int index) {
    return index >= 0 && index < static_cast<int>(std::size(kFaces)) ? kFaces[index] : "";
}

// The pointer leads into `info`, so a change through it goes straight into the summary the caller
// then applies. Null means the kind has no such style.
StatedValue<uint8_t>* StyleOf(SelectionInfo& info, PRIM_KIND kind, TextStyle style) {
    // Generic so that one switch serves four section types that have no need of a common base.
    const auto pick = [style](auto& section) -> StatedValue<uint8_t>* {
        switch (style) {
        case TextStyle::Italic:
            return &section.italic;
        case TextStyle::Bold:
            return &section.bold;
        case TextStyle::Underline:
            return &section.underline;
        case TextStyle::Strikeout:
            // Tested at compile time for each section type: a section without this member still
            // compiles and yields null. The vertical style below works the same way.
            if constexpr (requires { section.strikeout; }) {
                return &section.strikeout;
            }
            return nullptr;
        case TextStyle::Vertical:
            if constexpr (requires { section.vertical; }) {
                return &section.vertical;
            }
            return nullptr;
        }
        return nullptr;
    };
    switch (kind) {
    case PRIM_KIND::RichText:
        return pick(info.text);
    case PRIM_KIND::Label:
        return pick(info.label);
    case PRIM_KIND::Balloon:
        return pick(info.balloon);
    case PRIM_KIND::Question:
        return pick(info.question);
    default:
        return nullptr;
    }
}

TextAttribute TextFrameStyleAttribute(TextStyle style) {
    switch (style) {
    case TextStyle::Italic:
        return TextAttribute::Italic;
    case TextStyle::Bold:
        return TextAttribute::Bold;
    case TextStyle::Underline:
        return TextAttribute::Underline;
    case TextStyle::Vertical:
        return TextAttribute::VerticalWriting;
    // Strike-through has no attribute of its own here and falls to AllMarked.
    case TextStyle::Strikeout:
        break;
    }
    return TextAttribute::AllMarked;
}

// Steps up by 5 while the value is below 190: 185 becomes 190, and 190 stays. A selection without
// a common spacing starts at 5, so all its objects get the same one.
int16_t WiderLineSpacing(const StatedValue<int16_t>& spacing) {
    if (spacing.state != 1) {
        return 5;
    }
    return spacing.value < 190 ? static_cast<int16_t>(spacing.value + 5) : spacing.value;
}

int16_t NarrowerLineSpacing(const StatedValue<int16_t>& spacing) {
    if (spacing.state != 1) {
        return 0;
    }
    // Steps down by 5 only from above 10: 15 becomes 10, and 10 stays. The 0 for a mixed selection
    // is therefore not reached by stepping down from 15.
    return spacing.value > 10 ? static_cast<int16_t>(spacing.value - 5) : spacing.value;
}

// The switch must cover each kind that is to take a size; for the others the callers get null and
// have to test it.
StatedValue<float>* SizeOf(SelectionInfo& info, PRIM_KIND kind) {
    switch (kind) {
    case PRIM_KIND::RichText:
        return &info.text.pointSize;
    case PRIM_KIND::Label:
        return &info.label.fontSize;
    case PRIM_KIND::Balloon:
        return &info.balloon.fontSize;
    case PRIM_KIND::Question:
        return &info.question.fontSize;
    default:
        return nullptr;
    }
}

// The name is copied into the array in place, past StatedValue::Set, so the state has to be set to
// 1 by hand next to each copy. On false nothing was changed.
bool SetFace(SelectionInfo& info, PRIM_KIND kind, std::string_view cp932Face) {
    switch (kind) {
    case PRIM_KIND::RichText:
        SetWideFace(info.text.faceName.value, cp932Face);
        info.text.faceName.state = 1;
        return true;
    case PRIM_KIND::Question:
        SetWideFace(info.question.fontFace.value, cp932Face);
        info.question.fontFace.state = 1;
        return true;
    case PRIM_KIND::Label:
    case PRIM_KIND::Balloon: {
        // Seals and sticky notes keep the face in their shared CardSelection part; the casts give
        // both arms one type, so the code below serves both.
        CardSelection& card = kind == PRIM_KIND::Label ? static_cast<CardSelection&>(info.label)
                                                       : static_cast<CardSelection&>(info.balloon);
        SetWideFace(card.fontFace.value, cp932Face);
        card.fontFace.state = 1;
        return true;
    }
    default:
        return false;
    }
}

// A question panel gives null: its colours are reached through the question colours dialog
// instead.
StatedValue<uint32_t>* TextColourOf(SelectionInfo& info, PRIM_KIND kind) {
    switch (kind) {
    case PRIM_KIND::RichText:
        return &info.text.color;
    case PRIM_KIND::Label:
        return &info.label.textColour;
    case PRIM_KIND::Balloon:
        return &info.balloon.textColour;
    default:
        return nullptr;
    }
}

uint32_t StartColour(const StatedValue<uint32_t>& colour) {
    return colour.state == 1 ? colour.value : 0;
}

// Any value other than 0 counts as on, so 5 gives 1 and not 5; 2 is kept for a switch the
// selection does not agree on.
int ThreeState(const StatedValue<uint8_t>& value) {
    if (value.state != 1) {
        return 2;
    }
    return value.value != 0 ? 1 : 0;
}

// The way back from ThreeState: 2 is not stored, so a box the user left undecided changes no
// object.
void TakeThreeState(int value, StatedValue<uint8_t>& target) {
    if (value == 0 || value == 1) {
        target.Set(static_cast<uint8_t>(value));
    }
}

std::optional<ShapeDialogValues> ShapeDialogFor(const ShapeSelection& shape) {
    // The type decides which sliders appear and what they mean, so for a selection of several
    // types there is nothing to show, and the caller opens no dialog.
    if (shape.shapeType.state != 1) {
        return std::nullopt;
    }
    ShapeDialogValues values;
    values.keepFrame = ThreeState(shape.lineOn);
    values.keepBackground = ThreeState(shape.fillOn);
    // The colour is copied even when it is not agreed on; the flag beside it tells whether it may
    // be used.
    values.frameHasColour = shape.lineColour.state == 1;
    values.frameColour = shape.lineColour.value;
    values.backgroundHasColour = shape.fillColour.state == 1;
    values.backgroundColour = shape.fillColour.value;
    values.lineWidth = ShownWidth(shape.lineWidth);
    // Fills the first two rows. Shapes that do not call this leave the labels empty, and the
    // dialog hides rows with an empty label.
    const auto sliders = [&](std::string_view first, std::string_view second) {
        values.sliderLabel[0] = first;
        values.sliderLabel[1] = second;
        values.sliderPosition[0] = shape.param1.state == 1 ? shape.param1.value : 0;
        values.sliderPosition[1] = shape.param2.state == 1 ? shape.param2.value : 0;
    };
    switch (shape.shapeType.value) {
    case SHAPE_LINE:
        // In line mode the dialog hides the background chip, so the background just follows the
        // frame's colour.
        values.lineMode = 1;
        values.backgroundHasColour = values.frameHasColour;
        values.backgroundColour = values.frameColour;
        break;
    case SHAPE_ARROW:
    case SHAPE_DOUBLE_ARROW:
        values.lineMode = 1;
        values.backgroundHasColour = values.frameHasColour;
        values.backgroundColour = values.frameColour;
        sliders("矢じるしの長さ", "矢じるしの広さ");
        break;
    case SHAPE_ROUND_RECTANGLE:
        sliders("よこの丸め", "たての丸め");
        break;
    case SHAPE_BIG_ARROW:
    case SHAPE_BIG_DOUBLE_ARROW:
        sliders("矢の大きさ", "太さ");
        break;
    default:
        break;
    }
    return values;
}

// Expects the summary ShapeDialogFor accepted, with its type still set, since the type chooses
// here which parameters are stored.
void TakeShapeDialog(const ShapeDialogValues& values, ShapeSelection& shape) {
    TakeThreeState(values.keepFrame, shape.lineOn);
    TakeThreeState(values.keepBackground, shape.fillOn);
    TakeColour(values.frameHasColour, values.frameColour, shape.lineColour);
    // A line or arrow has one colour for both: the frame's goes into the fill as well, and the
    // dialog's background value is ignored.
    if (values.lineMode != 0) {
        TakeColour(values.frameHasColour, values.frameColour, shape.fillColour);
    } else {
        TakeColour(values.backgroundHasColour, values.backgroundColour, shape.fillColour);
    }
    TakeWidth(values.lineWidth, shape.lineWidth);
    // These have to be the same types that get sliders in ShapeDialogFor. For other shapes the
    // positions come from hidden sliders and must not reach the parameters.
    switch (shape.shapeType.value) {
    case SHAPE_ARROW:
    case SHAPE_DOUBLE_ARROW:
    case SHAPE_ROUND_RECTANGLE:
    case SHAPE_BIG_ARROW:
    case SHAPE_BIG_DOUBLE_ARROW:
        shape.param1.Set(ClampShapeParameter(values.sliderPosition[0]));
        shape.param2.Set(ClampShapeParameter(values.sliderPosition[1]));
        break;
    default:
        break;
    }
}

// The same 1 to 100 as the dialog's sliders: 0 becomes 1, and 140 becomes 100.
int32_t ClampShapeParameter(int position) {
    return std::clamp(position, 1, 100);
}

// Uses the shape dialog for a picture's border. No slider label is set, so the parameter rows are
// hidden, and noBackgroundMode turns the background controls off.
ShapeDialogValues PictureDialogFor(const FrameSelection& frame) {
    ShapeDialogValues values;
    values.noBackgroundMode = 1;
    values.keepFrame = ThreeState(frame.borderOn);
    values.frameHasColour = frame.borderColour.state == 1;
    values.frameColour = frame.borderColour.value;
    values.backgroundHasColour = values.frameHasColour;
    values.backgroundColour = values.frameColour;
    values.lineWidth = ShownWidth(frame.borderWidth);
    return values;
}

// Takes back the border's switch, colour and width alone; the background values were only filled
// in for the dialog and are dropped.
void TakePictureDialog(const ShapeDialogValues& values, FrameSelection& frame) {
    TakeThreeState(values.keepFrame, frame.borderOn);
    TakeColour(values.frameHasColour, values.frameColour, frame.borderColour);
    TakeWidth(values.lineWidth, frame.borderWidth);
}

// The reverse of RadioOfWidth, so the two lists must be changed together: index 2 gives 8, and 8
// gives index 2. An index without a radio gives 0, which TakeWidth ignores.
int WidthOfRadio(int index) {
    constexpr int kWidths[] = {1, 2, 8, 16};
    return index >= 0 && index < 4 ? kWidths[index] : 0;
}

int RadioOfWidth(int width) {
    switch (width) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 8:
        return 2;
    case 16:
        return 3;
    default:
        // Also the answer for 0, the width shown for a mixed selection, so no radio is checked
        // then.
        return -1;
    }
}

// Applied when the user leaves the width field or presses OK in it: 0 becomes 1, and 40 becomes
// 16.
int LimitLineWidth(int width) {
    return std::clamp(width, 1, 16);
}

} // namespace folvane
