/*
 * Edits the colours and keep switches of a frame and its background. DoModal copies the fields
 * into the controls, runs the dialog and returns 1 on acceptance or 2 otherwise. ReadControls
 * brings the controls back into the fields, both during the dialog and on acceptance, so DoModal
 * restores the old values after a cancel.
 */
#include "folvane/app/format/dialogs/text_background_property_dialog.h"

#include "folvane/app/dialogs/controls/color_static.h"
#include "folvane/app/dialogs/controls/dialog_template.h"
#include "folvane/app/format/dialogs/property_parts.h"
#include "platform/qt_text.h"

#include <QCheckBox>
#include <QLabel>

#include <tuple>

namespace folvane {

CTextBackgroundPropertyDialog::CTextBackgroundPropertyDialog(QWidget* parent) : QDialog(parent) {
    DialogTemplate t(*this, platform::qsjis("わくのはいけいせってい"), 192, 72);
    auto* frameCaption = t.Place(new QLabel(platform::qsjis("わくの色"), this), 0, 10, 12, 50, 8);
    frameChip_ = t.Place(new CColorStatic(this), 1006, 62, 9, 36, 14);
    // Each label names its chip to a screen reader.
    frameCaption->setBuddy(frameChip_);
    removeFrame_ =
        t.Place(new QCheckBox(platform::qsjis("わくを消す"), this), 1004, 106, 11, 80, 10);
    auto* backgroundCaption =
        t.Place(new QLabel(platform::qsjis("はいけいの色"), this), 0, 10, 32, 50, 8);
    backgroundChip_ = t.Place(new CColorStatic(this), 1007, 62, 29, 36, 14);
    backgroundCaption->setBuddy(backgroundChip_);
    removeBackground_ =
        t.Place(new QCheckBox(platform::qsjis("はいけいを消す"), this), 1005, 106, 31, 80, 10);
    t.PlaceOkCancel(78, 50, 134);
    ConnectChip(*this, *frameChip_, *removeFrame_);
    ConnectChip(*this, *backgroundChip_, *removeBackground_);
    // Connected after ConnectChip, whose handler thus runs first: a partly ticked box clicked once
    // becomes ticked and two-state, and its switch is read as 0.
    for (QCheckBox* box : {removeFrame_, removeBackground_}) {
        connect(box, &QCheckBox::clicked, this, [this] { ReadControls(); });
    }
    // A colour chosen on a chip emits no box click, so it may reach the fields only here, before
    // exec returns.
    connect(this, &QDialog::accepted, this, [this] { ReadControls(); });
}

int CTextBackgroundPropertyDialog::DoModal() {
    // A box click overwrites all four fields while the dialog is still open, so they are copied
    // first and put back on cancel.
    const auto kept = std::make_tuple(frameColor, backgroundColor, keepFrame, keepBackground);
    WriteControls();
    removeFrame_->setEnabled(removable != 0);
    removeBackground_->setEnabled(removable != 0);
    if (exec() == Accepted) {
        return 1;
    }
    std::tie(frameColor, backgroundColor, keepFrame, keepBackground) = kept;
    return 2;
}

void CTextBackgroundPropertyDialog::WriteControls() {
    frameChip_->SetColor(frameColor.hasColor, frameColor.color);
    backgroundChip_->SetColor(backgroundColor.hasColor, backgroundColor.color);
    ShowKeepSwitch(*removeFrame_, keepFrame);
    ShowKeepSwitch(*removeBackground_, keepBackground);
}

void CTextBackgroundPropertyDialog::ReadControls() {
    frameColor = {frameChip_->HasColor(), frameChip_->Color()};
    backgroundColor = {backgroundChip_->HasColor(), backgroundChip_->Color()};
    keepFrame = ReadKeepSwitch(*removeFrame_);
    keepBackground = ReadKeepSwitch(*removeBackground_);
}

} // namespace folvane
