#pragma once
// What the formatting commands decide without a window: which commands they
// are, which kinds of selection each serves, and how each changes the
// selection's summary before it is written back into the objects.

#include "folvane/document/objects/question_panel.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/rules/command_ids.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace folvane {

enum class FormatAction {
    Style,           // toggles a style or vertical writing
    Align,           // alignment 0, 1, 2
    LineSpacing,     // wider or narrower
    SizeDialog,      // the font size pop-up
    FacePopup,       // the face menu
    Size,            // a size of the size menu
    Face,            // a face of the face menu
    TextColour,      // the colour dialog for the text
    FrameBackground, // the frame-and-background dialog of a text frame
    CardColours,     // the colour dialog of a seal's or sticky note's frame and background
    BalloonKind,     // the sticky-note kind
    QuestionColours, // the question panel's colours
    QuestionProperties,
    ShapeProperties,
    PictureColours, // the picture frame's frame colour and width
};

enum class TextStyle { Italic, Bold, Underline, Strikeout, Vertical };

struct FormatCommandSpec {
    int id = 0;
    FormatAction action = FormatAction::Style;
    // The kinds served, as bits (1 << kind).
    uint32_t kinds = 0;
    // Style: the style; Align: the alignment; LineSpacing: +1 wider, -1
    // narrower; Size: points; Face: the index of the face in FaceNames().
    int value = 0;
    TextStyle style = TextStyle::Italic;
};

// The formatting command of an id; nothing for any other command.
const FormatCommandSpec* FindFormatCommand(int id);
bool ServesKind(const FormatCommandSpec& spec, PRIM_KIND kind);

// The faces of the face menu, UTF-8, in the order of its commands.
std::string_view FaceMenuName(int index);
inline constexpr int kFaceMenuCommands[] = {kCmdFaceGothic, kCmdFaceMincho, kCmdFacePGothic,
                                            kCmdFacePMincho};

// A toggle: one value for all inverts it; absent or mixed gives 0.
template <typename T> void Toggle(StatedValue<T>& style) {
    style.Set(style.state == 1 && style.value == T{} ? T{1} : T{});
}
// The style of the kind's section; null where the kind has none.
StatedValue<uint8_t>* StyleOf(SelectionInfo& info, PRIM_KIND kind, TextStyle style);
// The attribute a text frame applies a style with (strike-through: only the
// common ones).
TextAttribute TextFrameStyleAttribute(TextStyle style);

// Line spacing of text frames: wider adds 5 below 190, narrower takes 5
// above 10; a mixed spacing starts from 5 and 0.
int16_t WiderLineSpacing(const StatedValue<int16_t>& spacing);
int16_t NarrowerLineSpacing(const StatedValue<int16_t>& spacing);

// The size, face and text colour of the kind's section; null where the
// kind has none. The face is set from a code page 932 name.
StatedValue<float>* SizeOf(SelectionInfo& info, PRIM_KIND kind);
bool SetFace(SelectionInfo& info, PRIM_KIND kind, std::string_view cp932Face);
StatedValue<uint32_t>* TextColourOf(SelectionInfo& info, PRIM_KIND kind);
// The colour a colour dialog starts with: the colour when it is one for
// all, else black.
uint32_t StartColour(const StatedValue<uint32_t>& colour);

// A switch handed to a dialog as three states: 0 off, 1 on, 2 when the
// selection does not agree on it; and back: 2 leaves it as it was.
int ThreeState(const StatedValue<uint8_t>& value);
void TakeThreeState(int value, StatedValue<uint8_t>& target);

// The shape-properties dialog's values from a shape selection, and back.
struct ShapeDialogValues {
    int lineMode = 0;
    int noBackgroundMode = 0;
    int keepFrame = 1;
    int keepBackground = 1;
    bool frameHasColour = false;
    uint32_t frameColour = 0;
    bool backgroundHasColour = false;
    uint32_t backgroundColour = 0;
    int lineWidth = 1;
    // UTF-8; empty hides the slider.
    std::string_view sliderLabel[4] = {};
    int sliderPosition[4] = {};
};
// Nothing when the selection holds more than one shape type.
std::optional<ShapeDialogValues> ShapeDialogFor(const ShapeSelection& shape);
void TakeShapeDialog(const ShapeDialogValues& values, ShapeSelection& shape);
// A slider's value as a shape parameter: below 2 gives 1, above 100 gives 100.
int32_t ClampShapeParameter(int position);

// The same dialog for picture frames: no background, no sliders.
ShapeDialogValues PictureDialogFor(const FrameSelection& frame);
void TakePictureDialog(const ShapeDialogValues& values, FrameSelection& frame);

// The width radio buttons of the shape dialog: index 0 to 3 gives 1, 2, 8,
// 16; any other width selects none (-1).
int WidthOfRadio(int index);
int RadioOfWidth(int width);
// The width text left: limited to 1 to 16.
int LimitLineWidth(int width);

} // namespace folvane
