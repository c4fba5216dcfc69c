// The formatting commands' decisions on the selection's summary: toggles,
// line spacing, the shape dialog's hand-over and the value maps.

#include "folvane/app/format/rules/format_rules.h"
#include "folvane/editor/rules/command_ids.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace folvane {
namespace {

// Writes the state and value fields directly, so a test can build an absent (0) or mixed (2)
// summary; going through Set would leave state 1, as the toggle test checks.
template <typename T> StatedValue<T> Stated(uint8_t state, T value) {
    StatedValue<T> v;
    v.state = state;
    v.value = value;
    return v;
}

TEST(FormatRulesTest, ATogglePressedTwiceOnAMixedStyleRemovesItThenSetsIt) {
    struct Case {
        uint8_t state;
        uint8_t value;
        uint8_t expected;
    };
    // The row 2/1 carries a leftover value of 1 that must not count: only state 1 is inverted, so
    // a mixed or absent style becomes 0.
    for (const Case c : {Case{1, 1, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{0, 0, 0}}) {
        StatedValue<uint8_t> style = Stated<uint8_t>(c.state, c.value);
        Toggle(style);
        EXPECT_EQ(style.state, 1);
        EXPECT_EQ(style.value, c.expected) << int(c.state) << "/" << int(c.value);
    }
    // The first press finds state 2 and sets 0 with state 1; the second then finds one value for
    // all and inverts it to 1.
    StatedValue<uint8_t> mixed = Stated<uint8_t>(2, 1);
    Toggle(mixed);
    Toggle(mixed);
    EXPECT_EQ(mixed.value, 1);
}

TEST(FormatRulesTest, LineSpacingStopsAtItsBoundsAndStartsAfreshWhenMixed) {
    struct Case {
        uint8_t state;
        int16_t value;
        int16_t wider, narrower;
    };
    // The bound is tested before the step, not after it: 189 is below 190 and goes to 194, and 11
    // is above 10 and goes to 6, while 190 and 10 themselves stay. In the rows with state 2 or 0
    // the stored value is ignored, so a mixed 120 gives 5 and 0.
    for (const Case c :
         {Case{1, 100, 105, 95}, Case{1, 190, 190, 185}, Case{1, 189, 194, 184},
          Case{1, 10, 15, 10}, Case{1, 11, 16, 6}, Case{2, 120, 5, 0}, Case{0, 0, 5, 0}}) {
        const auto spacing = Stated<int16_t>(c.state, c.value);
        EXPECT_EQ(WiderLineSpacing(spacing), c.wider) << c.value;
        EXPECT_EQ(NarrowerLineSpacing(spacing), c.narrower) << c.value;
    }
}

TEST(FormatRulesTest, CommandsServeTheirKindsOnly) {
    struct Case {
        int command;
        PRIM_KIND kind;
        bool serves;
    };
    // Italic has one command for text frames and another for labels, so the same style is checked
    // against both kinds. The None and Mixed rows pin that these two values match no bit of the
    // commands tried.
    for (const Case c :
         {Case{kCmdItalic, PRIM_KIND::RichText, true}, Case{kCmdItalic, PRIM_KIND::Label, false},
          Case{kCmdSealItalic, PRIM_KIND::Label, true},
          Case{kCmdLineSpacingWider, PRIM_KIND::RichText, true},
          Case{kCmdLineSpacingWider, PRIM_KIND::Text, false},
          Case{kCmdFontFace, PRIM_KIND::Question, true},
          Case{kCmdFaceGothic, PRIM_KIND::Shape, false},
          Case{kCmdFaceGothic, PRIM_KIND::None, false},
          Case{kCmdShapeProperties, PRIM_KIND::Shape, true},
          Case{kCmdPictureColours, PRIM_KIND::Draw, true},
          Case{kCmdPictureColours, PRIM_KIND::Mixed, false}}) {
        const FormatCommandSpec* spec = FindFormatCommand(c.command);
        // ASSERT rather than EXPECT, because the next check dereferences the spec.
        ASSERT_NE(spec, nullptr) << c.command;
        EXPECT_EQ(ServesKind(*spec, c.kind), c.serves)
            << c.command << " kind " << static_cast<int32_t>(c.kind);
    }
    EXPECT_EQ(FindFormatCommand(kCmdShapeMode), nullptr); // a creation command
}

TEST(FormatRulesTest, FacesAreSetInEveryKindThatHasOne) {
    for (const PRIM_KIND kind :
         {PRIM_KIND::RichText, PRIM_KIND::Label, PRIM_KIND::Balloon, PRIM_KIND::Question}) {
        // A fresh summary for each kind, so the face read back can only come from this pass.
        SelectionInfo info;
        ASSERT_TRUE(SetFace(info, kind, platform::sjis("ＭＳ Ｐ明朝")));
        // The name goes in as code page 932 and is compared as UTF-16, so the conversion is tested
        // too. The view owns no text, so info has to live until the comparison is done.
        const std::u16string_view face =
            kind == PRIM_KIND::RichText   ? WideView(info.text.faceName.value)
            : kind == PRIM_KIND::Question ? WideView(info.question.fontFace.value)
            : kind == PRIM_KIND::Label    ? WideView(info.label.fontFace.value)
                                          : WideView(info.balloon.fontFace.value);
        EXPECT_EQ(face, u"ＭＳ Ｐ明朝") << static_cast<int32_t>(kind);
    }
    // A shape has no face in its section, and SetFace reports that by returning false.
    SelectionInfo info;
    EXPECT_FALSE(SetFace(info, PRIM_KIND::Shape, platform::sjis("ＭＳ 明朝")));
}

// The values differ from each other so that swapped fields show up: frame on but background off,
// two colours, parameters 30 and 40, and a width of 2 where the dialog's default is 1.
ShapeSelection OneShape(int32_t type) {
    ShapeSelection shape;
    shape.shapeType.Set(type);
    shape.lineColour.Set(0x0000FF);
    shape.fillColour.Set(0x00FF00);
    shape.lineOn.Set(1);
    shape.fillOn.Set(0);
    shape.lineWidth.Set(2);
    shape.param1.Set(30);
    shape.param2.Set(40);
    return shape;
}

TEST(FormatRulesTest, TheShapeDialogIsFilledByShapeType) {
    struct Case {
        int32_t type;
        int lineMode;
        std::string first, second;
    };
    for (const Case& c :
         {Case{SHAPE_LINE, 1, "", ""}, Case{SHAPE_ARROW, 1, "矢じるしの長さ", "矢じるしの広さ"},
          Case{SHAPE_DOUBLE_ARROW, 1, "矢じるしの長さ", "矢じるしの広さ"},
          Case{SHAPE_ROUND_RECTANGLE, 0, "よこの丸め", "たての丸め"},
          Case{SHAPE_BIG_ARROW, 0, "矢の大きさ", "太さ"},
          Case{SHAPE_BIG_DOUBLE_ARROW, 0, "矢の大きさ", "太さ"}, Case{SHAPE_ELLIPSE, 0, "", ""}}) {
        // The selection is a temporary that is gone after this statement. The labels are views, so
        // they must refer to text that does not belong to it.
        const auto values = ShapeDialogFor(OneShape(c.type));
        ASSERT_TRUE(values);
        EXPECT_EQ(values->lineMode, c.lineMode) << c.type;
        EXPECT_EQ(values->sliderLabel[0], c.first) << c.type;
        EXPECT_EQ(values->sliderLabel[1], c.second) << c.type;
        EXPECT_TRUE(values->sliderLabel[2].empty() && values->sliderLabel[3].empty());
        EXPECT_EQ(values->keepFrame, 1);
        EXPECT_EQ(values->keepBackground, 0);
        EXPECT_EQ(values->lineWidth, 2);
        // A line's background chip starts as its frame's.
        EXPECT_EQ(values->backgroundColour, c.lineMode != 0 ? 0x0000FFu : 0x00FF00u) << c.type;
    }
    // Only the state changes and the value stays SHAPE_ELLIPSE, so it is the disagreement, not an
    // unknown type, that gives no dialog.
    ShapeSelection mixed = OneShape(SHAPE_ELLIPSE);
    mixed.shapeType.state = 2;
    EXPECT_FALSE(ShapeDialogFor(mixed));
}

TEST(FormatRulesTest, TheShapeDialogGivesBackALinesFillAsItsLineAndClampsParameters) {
    ShapeSelection line = OneShape(SHAPE_LINE);
    auto values = *ShapeDialogFor(line);
    // Two different colours go in, and for a line the frame's wins twice: 0x123456 ends up in both
    // the line and the fill colour, and 0x654321 is dropped.
    values.frameColour = 0x123456;
    values.backgroundColour = 0x654321;
    TakeShapeDialog(values, line);
    EXPECT_EQ(line.lineColour.value, 0x123456u);
    EXPECT_EQ(line.fillColour.value, 0x123456u);
    EXPECT_EQ(line.param1.value, 30); // a line has no parameters to give back

    ShapeSelection arrow = OneShape(SHAPE_BIG_ARROW);
    values = *ShapeDialogFor(arrow);
    // Positions outside the range are limited on the way back: 0 becomes 1 and 500 becomes 100.
    // The fill colour keeps its own value here, since a big arrow is not in line mode.
    values.sliderPosition[0] = 0;
    values.sliderPosition[1] = 500;
    TakeShapeDialog(values, arrow);
    EXPECT_EQ(arrow.param1.value, 1);
    EXPECT_EQ(arrow.param2.value, 100);
    EXPECT_EQ(arrow.fillColour.value, 0x00FF00u);
}

TEST(FormatRulesTest, WhatAMixedSelectionShowedAndTheUserLeftStaysMixed) {
    ShapeSelection shape = OneShape(SHAPE_RECTANGLE);
    // State 2 reaches the dialog as a marker for each kind of value: 2 for a switch, 0 for the
    // width, and no colour for a chip. Given back unchanged, each marker must leave its field
    // mixed.
    shape.lineOn.state = 2;
    shape.lineWidth.state = 2;
    shape.fillColour.state = 2;
    auto values = *ShapeDialogFor(shape);
    EXPECT_EQ(values.keepFrame, 2);
    EXPECT_EQ(values.lineWidth, 0);
    EXPECT_FALSE(values.backgroundHasColour);
    TakeShapeDialog(values, shape);
    EXPECT_EQ(shape.lineOn.state, 2);
    EXPECT_EQ(shape.lineWidth.state, 2);
    EXPECT_EQ(shape.fillColour.state, 2);
    // The same values with two real choices: now the switch and the width are set for the whole
    // selection, and the state goes from 2 to 1.
    values.keepFrame = 0;
    values.lineWidth = 8;
    TakeShapeDialog(values, shape);
    EXPECT_EQ(shape.lineOn.state, 1);
    EXPECT_EQ(shape.lineOn.value, 0);
    EXPECT_EQ(shape.lineWidth.value, 8);
}

TEST(FormatRulesTest, APictureFrameTakesItsFrameSwitchColourAndWidth) {
    FrameSelection frame;
    frame.borderOn.Set(1);
    frame.borderColour.Set(0xABCDEF);
    frame.borderWidth.Set(16);
    // With no background of its own, a picture frame shows its border colour in the background
    // chip as well, as a line does.
    ShapeDialogValues values = PictureDialogFor(frame);
    EXPECT_EQ(values.noBackgroundMode, 1);
    EXPECT_EQ(values.backgroundColour, 0xABCDEFu);
    EXPECT_EQ(values.lineWidth, 16);
    values.keepFrame = 0;
    values.frameColour = 0x010203;
    values.lineWidth = 2;
    TakePictureDialog(values, frame);
    EXPECT_EQ(frame.borderOn.value, 0);
    EXPECT_EQ(frame.borderColour.value, 0x010203u);
    EXPECT_EQ(frame.borderWidth.value, 2);
}

TEST(FormatRulesTest, WidthRadiosAndLimits) {
    // The round trip covers the widths 1, 2, 8 and 16. The limits are a separate rule: 5 has no
    // radio button but is a valid width and passes unchanged.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RadioOfWidth(WidthOfRadio(i)), i);
    }
    EXPECT_EQ(RadioOfWidth(5), -1);
    EXPECT_EQ(LimitLineWidth(20), 16);
    EXPECT_EQ(LimitLineWidth(0), 1);
    EXPECT_EQ(LimitLineWidth(5), 5);
}

TEST(FormatRulesTest, QuestionLayoutsMapToTheDialogsChoicesAndBack) {
    // Layouts 0 to 7 must each come back as themselves, so no two may share a choice. The fixed
    // pairs below are needed because two maps wrong in the same way would still pass this loop.
    for (int32_t layout = 0; layout < 8; ++layout) {
        EXPECT_EQ(QuestionChoiceToLayout(QuestionLayoutToChoice(layout)), layout);
    }
    EXPECT_EQ(QuestionLayoutToChoice(0), 5);
    EXPECT_EQ(QuestionLayoutToChoice(7), 4);
    // A layout of -1 stays -1 and selects no choice from the range.
    EXPECT_EQ(QuestionLayoutToChoice(-1), -1);
    EXPECT_EQ(QuestionChoiceToLayout(0), 2);
}

} // namespace
} // namespace folvane
