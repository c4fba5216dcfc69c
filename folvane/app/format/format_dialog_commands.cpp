// The formatting commands that ask through a dialog: the colour of a text,
// the frame and background of a text frame, the shape properties and the
// frame of a picture frame.

#include "folvane/app/format/dialogs/text_background_property_dialog.h"
#include "folvane/app/format/dialogs/zukei_prim_property_dialog.h"
#include "folvane/app/format/format_commands.h"
#include "folvane/app/format/rules/format_rules.h"
#include "folvane/document/document_context.h"
#include "folvane/document/page_data.h"
#include "folvane/document/page_document.h"
#include "folvane/editor/dialogs/color_std_dialog.h"
#include "folvane/editor/editor_view.h"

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

// The caret of an edited text frame is hidden while a dialog is up.
class HiddenTextCaret {
public:
    explicit HiddenTextCaret(CPageData& page) : page_(page) { page_.ShowTextCaret(false); }
    ~HiddenTextCaret() { page_.ShowTextCaret(true); }
    HiddenTextCaret(const HiddenTextCaret&) = delete;
    HiddenTextCaret& operator=(const HiddenTextCaret&) = delete;

private:
    CPageData& page_;
};

} // namespace

void FormatCommands::ChooseTextColour(SelectionInfo& info, int32_t kind) {
    StatedValue<uint32_t>* colour = TextColourOf(info, kind);
    if (colour == nullptr) {
        return;
    }
    if (kind != PRIM_KIND_RICHTEXT) {
        CColorStdDialog dialog(owner_, StartColour(*colour));
        if (dialog.DoModal() == 1) {
            colour->Set(dialog.GetColor());
            document_.ApplySelectionInfo(info, 0);
        }
        view_.RefreshAll();
        return;
    }
    {
        const HiddenTextCaret hidden(document_.page());
        CColorStdDialog dialog(owner_, StartColour(*colour));
        if (dialog.DoModal() == 1) {
            colour->Set(dialog.GetColor());
            document_.ApplySelectionInfo(info, 6);
        }
        // The rich-text bar shows what the dialog held, chosen or not.
        document_.context().lastTextColor = dialog.GetColor();
    }
    view_.RefreshAll();
}

void FormatCommands::EditFrameAndBackground(SelectionInfo& info) {
    PRIM_PARAM_RichTEXT& text = info.text;
    {
        const HiddenTextCaret hidden(document_.page());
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
            document_.ApplySelectionInfo(info, 7);
        }
    }
    view_.RefreshAll();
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
    Apply(info, 0);
}

void FormatCommands::EditPictureFrame(SelectionInfo& info) {
    CZukeiPrimPropertyDialog dialog(owner_);
    dialog.values = PictureDialogFor(info.frame);
    if (dialog.DoModal() != 1) {
        return;
    }
    TakePictureDialog(dialog.values, info.frame);
    Apply(info, 0);
}

} // namespace folvane
