// The formatting commands that ask through a dialog: the colour of a text,
// the frame and background of a text frame, the colours of seals, sticky
// notes and question panels, the sticky-note kind, the shape properties and
// the frame of a picture frame.

#include "folvane/app/format/dialogs/text_background_property_dialog.h"
#include "folvane/app/format/dialogs/zukei_prim_property_dialog.h"
#include "folvane/app/format/format_commands.h"
#include "folvane/app/format/rules/format_rules.h"
#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/dialogs/color_std_dialog.h"
#include "folvane/editor/dialogs/property_dialogs.h"
#include "folvane/editor/editor_view.h"

#include <array>

namespace folvane {

namespace {

ChipColor ChipOf(const StatedValue<uint32_t>& colour) {
    return {colour.state == 1, colour.value};
}

void TakeChip(const ChipColor& chip, StatedValue<uint32_t>& colour) {
    if (chip.hasColor) {
        colour.Set(chip.color);
    }
}

// The three colours in the chips' order: text, frame or button, background.
using ChipColours = std::array<StatedValue<uint32_t>*, 3>;

// True on OK, with the chips that hold a colour stored; a chip left without
// one keeps the objects' own colours.
bool EditChipColours(CChipColorDialog& dialog, const ChipColours& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const StatedValue<uint32_t>& colour = *colours[i];
        dialog.m_chips[i] = {static_cast<uint8_t>(colour.state == 1),
                             ColorFromRef(colour.state == 1 ? colour.value : 0)};
    }
    if (dialog.DoModal() != 1) {
        return false;
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (dialog.m_chips[i].hasColor != 0) {
            colours[i]->Set(RefOfColor(dialog.m_chips[i].color));
        }
    }
    return true;
}

// The caret of an edited text frame is hidden while a dialog is up.
class HiddenTextCaret {
public:
    explicit HiddenTextCaret(const DocumentContext& context) : context_(context) {
        context_.ShowTextCaret(false);
    }
    ~HiddenTextCaret() { context_.ShowTextCaret(true); }
    HiddenTextCaret(const HiddenTextCaret&) = delete;
    HiddenTextCaret& operator=(const HiddenTextCaret&) = delete;

private:
    const DocumentContext& context_;
};

} // namespace

void FormatCommands::ChooseTextColour(SelectionInfo& info, PRIM_KIND kind) {
    StatedValue<uint32_t>* colour = TextColourOf(info, kind);
    if (colour == nullptr) {
        return;
    }
    if (kind != PRIM_KIND::RichText) {
        CColorStdDialog dialog(owner_, StartColour(*colour));
        if (dialog.DoModal() == 1) {
            colour->Set(dialog.GetColor());
            document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
        }
        view_.RefreshAll();
        return;
    }
    {
        const HiddenTextCaret hidden(document_.context());
        CColorStdDialog dialog(owner_, StartColour(*colour));
        if (dialog.DoModal() == 1) {
            colour->Set(dialog.GetColor());
            document_.ApplySelectionInfo(info, TextAttribute::TextColour);
        }
        // The rich-text bar shows what the dialog held, chosen or not.
        document_.context().lastTextColor = dialog.GetColor();
    }
    view_.RefreshAll();
}

void FormatCommands::EditFrameAndBackground(SelectionInfo& info) {
    PRIM_PARAM_RichTEXT& text = info.text;
    {
        const HiddenTextCaret hidden(document_.context());
        CTextBackgroundPropertyDialog dialog(owner_);
        dialog.keepFrame = ThreeState(text.drawBorder);
        dialog.keepBackground = ThreeState(text.fillBackground);
        dialog.frameColor = ChipOf(text.lineColor);
        dialog.backgroundColor = ChipOf(text.backColor);
        dialog.thirdColor = ChipOf(text.color);
        if (dialog.DoModal() == 1) {
            TakeThreeState(dialog.keepFrame, text.drawBorder);
            TakeThreeState(dialog.keepBackground, text.fillBackground);
            TakeChip(dialog.frameColor, text.lineColor);
            TakeChip(dialog.backgroundColor, text.backColor);
            TakeChip(dialog.thirdColor, text.color);
            document_.ApplySelectionInfo(info, TextAttribute::FrameAndBackground);
        }
    }
    view_.RefreshAll();
}

void FormatCommands::EditCardColours(SelectionInfo& info, PRIM_KIND kind) {
    CardSelection& card = kind == PRIM_KIND::Label ? static_cast<CardSelection&>(info.label)
                                                   : static_cast<CardSelection&>(info.balloon);
    CFukidasiBackgroundPropertyDialog dialog(owner_);
    if (EditChipColours(dialog, {&card.textColour, &card.lineColour, &card.fillColour})) {
        Apply(info, TextAttribute::AllMarked);
    }
}

void FormatCommands::ChooseBalloonKind(SelectionInfo& info) {
    StatedValue<int32_t>& type = info.balloon.balloonType;
    CFukidasiTypeDialog dialog(owner_);
    dialog.m_kind = type.state == 1 ? type.value : -1;
    // OK with no kind checked leaves the notes' own.
    if (dialog.DoModal() == 1 && dialog.m_kind >= 0) {
        type.Set(dialog.m_kind);
        Apply(info, TextAttribute::AllMarked);
    }
}

void FormatCommands::EditQuestionColours(SelectionInfo& info) {
    QuestionSelection& question = info.question;
    // The panel's text and lines share one colour.
    CMondaiColorDialog dialog(owner_);
    if (EditChipColours(dialog,
                        {&question.lineColour, &question.boxColour, &question.panelColour})) {
        Apply(info, TextAttribute::AllMarked);
    }
}

void FormatCommands::EditShapeProperties(SelectionInfo& info) {
    if (RefusedByLock(info)) {
        return;
    }
    const std::optional<ShapeDialogValues> values = ShapeDialogFor(info.shape);
    if (!values) {
        return;
    }
    CZukeiPrimPropertyDialog dialog(owner_);
    dialog.values = *values;
    if (dialog.DoModal() != 1) {
        return;
    }
    TakeShapeDialog(dialog.values, info.shape);
    Apply(info, TextAttribute::AllMarked);
}

void FormatCommands::EditPictureFrame(SelectionInfo& info) {
    CZukeiPrimPropertyDialog dialog(owner_);
    dialog.values = PictureDialogFor(info.frame);
    if (dialog.DoModal() != 1) {
        return;
    }
    TakePictureDialog(dialog.values, info.frame);
    Apply(info, TextAttribute::AllMarked);
}

} // namespace folvane
