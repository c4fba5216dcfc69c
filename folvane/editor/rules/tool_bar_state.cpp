/*
 * Turns the selection's common attributes and the document context into a choice of bars and the
 * state of their buttons. ChooseToolBars maps the selection's kind to a ContextBar, and
 * SetContextButtons takes that value and hands the work to one helper per bar. The helpers write
 * into a ToolButtonSet, whose setters look a button up by command and skip commands the set lacks.
 * The set must therefore be loaded with the chosen bar's table first, because loading resets what
 * the setters wrote. Nothing is kept here between calls, so the same inputs give the same buttons.
 */
#include "folvane/editor/rules/tool_bar_state.h"

#include "folvane/document/editing/draw_undo.h"
#include "folvane/document/objects/rich_text_font.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/rules/command_ids.h"

#include <string>

namespace folvane {

namespace {

// The tools of the picture bar's buttons.
struct ToolButtonOfTool {
    int command;
    int32_t tool;
};
// The one list of drawing tools: SetPictureButtons checks the button whose number equals the
// context's drawTool, and IsToggleButton counts these commands as toggles. A tool added here gets
// both. The numbers follow neither the order of the rows nor the picture numbers in the bar's
// table.
constexpr ToolButtonOfTool kToolButtons[] = {
    {kCmdToolPencil, 1}, {kCmdToolLine, 2}, {kCmdToolArrow, 3},
    {kCmdToolEraser, 5}, {kCmdToolFill, 4}, {kCmdToolDropper, 6},
};

// Ends at the first NUL. Without one, find gives npos and the view covers all 64 units. The view
// points into the array, so it must not outlive the section it came from.
std::u16string_view TextOf(const std::array<char16_t, 64>& text) {
    std::u16string_view view(text.data(), text.size());
    return view.substr(0, view.find(u'\0'));
}

std::u16string_view TextOf(const std::array<char16_t, 32>& text) {
    std::u16string_view view(text.data(), text.size());
    return view.substr(0, view.find(u'\0'));
}

// A value counts only in state 1; otherwise the button gets colour 0 rather than one object's own
// colour.
uint32_t ShownColour(const StatedValue<uint32_t>& colour) {
    return colour.state == 1 ? colour.value : 0;
}

// The size, face, styles and colour buttons of peel seals, sticky notes and
// question panels.
struct CardButtons {
    int size, face, italic, bold, underline, strikeout, colour;
};

// Works for any section with these field names, which lets the three card bars share it although
// their commands differ. Text colour and alignment stay with the caller, since the question bar
// sets neither.
template <typename Section>
void SetCardButtons(const Section& section, const CardButtons& ids, ToolButtonSet& buttons) {
    buttons.SetButtonText(SizeButtonText(section.fontSize), ids.size);
    buttons.SetButtonText(FaceButtonText(section.fontFace.state, TextOf(section.fontFace.value)),
                          ids.face);
    buttons.SetCheckFromState(section.italic, ids.italic);
    buttons.SetCheckFromState(section.bold, ids.bold);
    buttons.SetCheckFromState(section.underline, ids.underline);
    buttons.SetCheckFromState(section.strikeout, ids.strikeout);
}

template <typename T>
void SetAlignment(const StatedValue<T>& align, int left, ToolButtonSet& buttons) {
    // The three commands must be consecutive from left, in the order of the alignment values 0, 1
    // and 2. A common value of 2 turns on left + 2 and turns the other two off; a state other than
    // 1 makes all three mixed.
    for (int k = 0; k < 3; ++k) {
        buttons.SetCheckByValue(align, left + k, static_cast<T>(k));
    }
}

void SetShapeButtons(const SelectionInfo& info, ToolButtonSet& buttons) {
    // With no common shape type there is no single set of properties to open, so the button is
    // disabled.
    buttons.SetDisabled(kCmdShapeProperties, info.shape.shapeType.state != 1);
}

void SetRichTextButtons(const SelectionInfo& info, const DocumentContext& context,
                        ToolButtonSet& buttons) {
    const PRIM_PARAM_RichTEXT& text = info.text;
    buttons.SetButtonText(SizeButtonText(text.pointSize), kCmdFontSize);
    buttons.SetButtonText(FaceButtonText(text.faceName.state, TextOf(text.faceName.value)),
                          kCmdFontFace);
    buttons.SetCheckFromState(text.italic, kCmdItalic);
    buttons.SetCheckFromState(text.bold, kCmdBold);
    buttons.SetCheckFromState(text.underline, kCmdUnderline);
    buttons.SetCheckFromState(text.vertical, kCmdVertical);
    SetAlignment(text.align, kCmdAlignLeft, buttons);
    buttons.SetColor(kCmdTextColour, context.lastTextColor);
    const bool uniform = text.lineSpacing.state == 1;
    // The two limits treat differing spacings differently: narrower needs a common value above 10,
    // while wider is disabled only by a common value above 189. So 10 disables narrower, 11 and
    // 189 leave both enabled, 190 disables wider, and differing spacings disable narrower alone.
    buttons.SetDisabled(kCmdLineSpacingNarrower, !(uniform && text.lineSpacing.value > 10));
    buttons.SetDisabled(kCmdLineSpacingWider, uniform && text.lineSpacing.value > 189);
    buttons.SetDisabled(kCmdVertical, context.TextEditing());
}

void SetPictureButtons(const DocumentContext& context, FreehandSteps steps,
                       ToolButtonSet& buttons) {
    for (const ToolButtonOfTool& tool : kToolButtons) {
        buttons.SetDisabled(tool.command, context.drawTool == 0);
        // Without a tool the value compared is -1, which equals no number in kToolButtons, so
        // every tool button is switched off as well as disabled.
        buttons.SetCheck(tool.command, context.drawTool == 0 ? -1 : context.drawTool, tool.tool);
    }
    buttons.SetColor(kCmdLineColour, context.lineColor);
    buttons.SetColor(kCmdPictureColours, context.lineColor);
    buttons.SetDisabled(kCmdUndoStroke, !steps.undo);
    buttons.SetDisabled(kCmdRedoStroke, !steps.redo);
}

} // namespace

// A new style or alignment command has to be added to this list to count as a toggle; drawing
// tools come from kToolButtons by themselves.
bool IsToggleButton(int command) {
    static constexpr int kToggles[] = {
        kCmdItalic,
        kCmdBold,
        kCmdUnderline,
        kCmdVertical,
        kCmdAlignLeft,
        kCmdAlignCentre,
        kCmdAlignRight,
        kCmdSealItalic,
        kCmdSealBold,
        kCmdSealUnderline,
        kCmdSealStrikeout,
        kCmdStickyNoteItalic,
        kCmdStickyNoteBold,
        kCmdStickyNoteUnderline,
        kCmdStickyNoteStrikeout,
        kCmdStickyNoteAlignLeft,
        kCmdStickyNoteAlignCentre,
        kCmdStickyNoteAlignRight,
        kCmdQuestionItalic,
        kCmdQuestionBold,
        kCmdQuestionUnderline,
        kCmdQuestionStrikeout,
        kCmdFreeRotation,
    };
    for (const int toggle : kToggles) {
        if (toggle == command) {
            return true;
        }
    }
    for (const ToolButtonOfTool& tool : kToolButtons) {
        if (tool.command == command) {
            return true;
        }
    }
    return false;
}

ToolBarChoice ChooseToolBars(PRIM_KIND kind, const DocumentContext& context) {
    switch (kind) {
    case PRIM_KIND::None:
        // With nothing selected the context's kind can still hold the shape bar in place; any
        // other kind gives the empty bar.
        return {context.contextKind == PRIM_KIND::Shape ? ContextBar::Shape : ContextBar::Empty,
                ArrangePlace::Empty, true};
    case PRIM_KIND::Text:
        return {ContextBar::Text, ArrangePlace::Bar, false};
    case PRIM_KIND::Draw:
        // The arrangement bar gives way to bare ground while a drawing tool is active, as it does
        // for rich text during text editing.
        return {ContextBar::Picture, context.drawTool == 0 ? ArrangePlace::Bar : ArrangePlace::None,
                false};
    case PRIM_KIND::Label:
        return {ContextBar::PeelSeal, ArrangePlace::Bar, false};
    case PRIM_KIND::Balloon:
        return {ContextBar::StickyNote, ArrangePlace::Bar, false};
    case PRIM_KIND::Shape:
        return {ContextBar::Shape, ArrangePlace::Bar, false};
    case PRIM_KIND::Question:
        return {ContextBar::Question, ArrangePlace::Bar, true};
    case PRIM_KIND::LinkUnit:
        return {ContextBar::Link, ArrangePlace::Bar, false};
    case PRIM_KIND::RichText:
        return {ContextBar::RichText,
                !context.TextEditing() ? ArrangePlace::Bar : ArrangePlace::None, false};
    // Several kinds at once, and kinds without a case above, have no common attributes to show but
    // can still be arranged.
    default:
        return {ContextBar::Empty, ArrangePlace::Bar, true};
    }
}

FreehandSteps FreehandStepsFor(const DrawUndoState& state, int32_t drawTarget) {
    FreehandSteps steps;
    // The snapshots belong to one frame, so another frame gets no steps. The sign test comes first
    // because -1 means no frame and must not match a state whose own target is negative.
    if (drawTarget < 0 || state.target != drawTarget) {
        return steps;
    }
    for (int i = 0; i < DrawUndoState::kSnapshots; ++i) {
        if (state.list[static_cast<std::size_t>(i)] < 0) {
            continue;
        }
        // Higher slots hold the steps to undo and lower ones the steps to redo; the slot at
        // position counts for neither. With position 1 and slots 0 and 2 filled, both are
        // available; with only slot 2 filled, undo alone is.
        if (i > state.position) {
            steps.undo = true;
        } else if (i < state.position) {
            steps.redo = true;
        }
    }
    return steps;
}

// Only the picture bar reads steps, and it takes the rest from the context rather than from info.
void SetContextButtons(ContextBar bar, const SelectionInfo& info, const DocumentContext& context,
                       FreehandSteps steps, ToolButtonSet& buttons) {
    switch (bar) {
    case ContextBar::Text:
        // Old-format text never stays on a page, so its bar shows the
        // attributes as differing.
        buttons.SetCheckFromState(0, false, kCmdVertical);
        for (int k = 0; k < 3; ++k) {
            buttons.SetCheckByValue(0, false, kCmdAlignLeft + k);
        }
        break;
    case ContextBar::RichText:
        SetRichTextButtons(info, context, buttons);
        break;
    case ContextBar::PeelSeal:
        SetCardButtons(info.label,
                       {kCmdSealFontSize, kCmdSealFontFace, kCmdSealItalic, kCmdSealBold,
                        kCmdSealUnderline, kCmdSealStrikeout, kCmdSealTextColour},
                       buttons);
        buttons.SetColor(kCmdSealTextColour, ShownColour(info.label.textColour));
        break;
    case ContextBar::StickyNote:
        SetCardButtons(info.balloon,
                       {kCmdStickyNoteFontSize, kCmdStickyNoteFontFace, kCmdStickyNoteItalic,
                        kCmdStickyNoteBold, kCmdStickyNoteUnderline, kCmdStickyNoteStrikeout,
                        kCmdStickyNoteTextColour},
                       buttons);
        SetAlignment(info.balloon.align, kCmdStickyNoteAlignLeft, buttons);
        buttons.SetColor(kCmdStickyNoteTextColour, ShownColour(info.balloon.textColour));
        break;
    case ContextBar::Question:
        SetCardButtons(info.question,
                       {kCmdQuestionFontSize, kCmdQuestionFontFace, kCmdQuestionItalic,
                        kCmdQuestionBold, kCmdQuestionUnderline, kCmdQuestionStrikeout, 0},
                       buttons);
        break;
    case ContextBar::Shape:
        SetShapeButtons(info, buttons);
        break;
    case ContextBar::Picture:
        SetPictureButtons(context, steps, buttons);
        break;
    case ContextBar::Empty:
    case ContextBar::Link:
        break;
    }
}

// Turning and flipping work on any selection, but free rotation and stacking need exactly one
// object. For selected 2, the four turn buttons are enabled and the other five disabled.
void SetArrangeButtons(int selected, bool freeRotation, ToolButtonSet& buttons) {
    buttons.SetFreeRotationCheck(freeRotation);
    buttons.SetDisabled(kCmdFreeRotation, selected != 1);
    for (const int turn : {kCmdRotateRight, kCmdRotateLeft, kCmdFlipVertical, kCmdFlipHorizontal}) {
        buttons.SetDisabled(turn, selected == 0);
    }
    for (const int stack : {kCmdForward, kCmdBackward, kCmdToFront, kCmdToBack}) {
        buttons.SetDisabled(stack, selected != 1);
    }
}

std::u16string SizeButtonText(const StatedValue<float>& size) {
    // Truncated as the bar shows it, within the sizes a character may have.
    const int points = size.state == 1 ? WholePoints(size.value) : 0;
    // Decimal digits are ASCII, so widening each char to a char16_t already gives correct UTF-16.
    const std::string digits = std::to_string(points);
    return {digits.begin(), digits.end()};
}

std::u16string FaceButtonText(uint8_t state, std::u16string_view face) {
    return u" " + std::u16string(state == 1 ? face : u"？？");
}

} // namespace folvane
