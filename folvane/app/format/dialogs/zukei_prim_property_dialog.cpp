/*
 * Builds the shape dialog's controls and moves `values` into them and back while it runs. DoModal
 * fills the controls, and each width edit or radio click then reads the controls into `values`,
 * changes the width and writes the controls again, so field and radios stay in step. writing_
 * keeps those writes from setting off another round. The sliders stand outside this loop: they are
 * set before exec and read after OK.
 */
#include "folvane/app/format/dialogs/zukei_prim_property_dialog.h"

#include "folvane/app/dialogs/controls/color_static.h"
#include "folvane/app/dialogs/controls/dialog_template.h"
#include "folvane/app/format/dialogs/property_parts.h"
#include "platform/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace folvane {

namespace {

// These two only make the text of the range label; the limit itself is in LimitLineWidth with its
// own 1 and 16, so change both places together.
constexpr int kMinimumWidth = 1;
constexpr int kMaximumWidth = 16;

constexpr const char* kRadioTexts[] = {"細い線", "ふつうの線", "太めの線", "太い線"};

} // namespace

CZukeiPrimPropertyDialog::CZukeiPrimPropertyDialog(QWidget* parent) : QDialog(parent) {
    DialogTemplate t(*this, platform::qsjis("ずけいのプロパティ"), 236, 204);
    auto* frameCaption = t.Place(new QLabel(platform::qsjis("わくの色"), this), 0, 10, 12, 60, 8);
    frameChip_ = t.Place(new CColorStatic(this), 1006, 72, 9, 36, 14);
    // Each label names its control to a screen reader.
    frameCaption->setBuddy(frameChip_);
    removeFrame_ =
        t.Place(new QCheckBox(platform::qsjis("わくの色を消す"), this), 1004, 116, 11, 110, 10);
    backgroundCaption_ =
        t.Place(new QLabel(platform::qsjis("はいけいの色"), this), 1073, 10, 32, 60, 8);
    backgroundChip_ = t.Place(new CColorStatic(this), 1007, 72, 29, 36, 14);
    backgroundCaption_->setBuddy(backgroundChip_);
    removeBackground_ =
        t.Place(new QCheckBox(platform::qsjis("はいけいの色を消す"), this), 1005, 116, 31, 110, 10);

    widthRadios_ = new QButtonGroup(this);
    constexpr int kRadioX[] = {10, 62, 124, 180};
    constexpr int kRadioWidth[] = {50, 60, 54, 46};
    // The index doubles as the button's id in the group, and WidthOfRadio turns it into a width:
    // the third radio has id 2 and means 8.
    for (int i = 0; i < 4; ++i) {
        auto* radio = t.Place(new QRadioButton(platform::qsjis(kRadioTexts[i]), this), 1059 + i,
                              kRadioX[i], 52, kRadioWidth[i], 10);
        widthRadios_->addButton(radio, i);
    }
    auto* range = t.Place(new QLabel(this), 1086, 10, 70, 60, 8);
    range->setText(platform::qsjis("値指定(%1～%2)").arg(kMinimumWidth).arg(kMaximumWidth));
    widthText_ = t.Place(new QLineEdit(this), 1020, 72, 68, 24, 12);
    range->setBuddy(widthText_);
    widthText_->setMaxLength(2);
    // Wider than the range on the label on purpose of typing: 0 must be allowed, since it is shown
    // when the selection has no common width. WidthTextLeft brings the number into 1 to 16.
    widthText_->setValidator(new QIntValidator(0, 99, widthText_));
    // Digits only: the input method stays closed here.
    widthText_->setAttribute(Qt::WA_InputMethodEnabled, false);
    widthText_->setInputMethodHints(Qt::ImhDigitsOnly);
    widthText_->installEventFilter(this);

    for (int i = 0; i < 4; ++i) {
        const int y = 88 + 22 * i;
        SliderRow& row = rows_[static_cast<std::size_t>(i)];
        row.label = t.Place(new QLabel(this), 1016 + i, 10, y + 4, 60, 8);
        // The last two rows get no end labels, so their `small` and `large` stay null and DoModal
        // has to test for that.
        if (i < 2) {
            row.small =
                t.Place(new QLabel(platform::qsjis("小"), this), 1076 + 2 * i, 72, y + 4, 10, 8);
            row.large =
                t.Place(new QLabel(platform::qsjis("大"), this), 1077 + 2 * i, 200, y + 4, 10, 8);
        }
        row.slider = t.Place(new QSlider(Qt::Horizontal, this), 1069 + i, 84, y, 114, 18);
        row.label->setBuddy(row.slider);
        row.slider->setRange(1, 100);
        row.slider->setTickInterval(10);
        row.slider->setTickPosition(QSlider::TicksBelow);
    }
    t.PlaceOkCancel(122, 182, 178);

    ConnectChip(*this, *frameChip_, *removeFrame_);
    ConnectChip(*this, *backgroundChip_, *removeBackground_);
    // clicked comes from the user and not from setChecked, so WriteControls does not set this off.
    for (QCheckBox* box : {removeFrame_, removeBackground_}) {
        connect(box, &QCheckBox::clicked, this, [this] { ReadControls(); });
    }
    // The order matters: ReadControls first saves the other controls' state but also takes the old
    // number from the field, so the radio's width has to be stored after it and before
    // WriteControls shows it.
    connect(widthRadios_, &QButtonGroup::idClicked, this, [this](int index) {
        ReadControls();
        values.lineWidth = WidthOfRadio(index);
        WriteControls();
    });
    connect(widthText_, &QLineEdit::textChanged, this, [this] {
        if (!writing_) {
            WidthTextChanged();
        }
    });
}

// `values` changes while the dialog is up, so a copy is kept for Cancel. Controls are hidden or
// disabled here and never enabled again, so use a new dialog for each run, as the callers do.
int CZukeiPrimPropertyDialog::DoModal() {
    const ShapeDialogValues kept = values;
    WriteControls();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const SliderRow& row = rows_[i];
        row.slider->setValue(values.sliderPosition[i]);
        // An empty label marks a row the shape has no parameter for; the whole row is hidden then.
        const bool shown = !values.sliderLabel[i].empty();
        for (QWidget* control :
             {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.small),
              static_cast<QWidget*>(row.large), static_cast<QWidget*>(row.slider)}) {
            if (control != nullptr) {
                control->setVisible(shown);
            }
        }
    }
    // Either mode takes the background out of use, but only lineMode also locks the frame box
    // below: a picture frame can still have its frame removed.
    if (values.lineMode != 0 || values.noBackgroundMode != 0) {
        backgroundCaption_->setEnabled(false);
        backgroundChip_->hide();
        removeBackground_->setEnabled(false);
    }
    if (values.lineMode != 0) {
        removeFrame_->setEnabled(false);
    }
    if (exec() != Accepted) {
        values = kept;
        return 2;
    }
    ReadControls();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        values.sliderPosition[i] = rows_[i].slider->value();
    }
    return 1;
}

// Limits the width before exec returns, so that the ReadControls in DoModal finds the limited
// number: 40 typed and Enter pressed gives 16.
void CZukeiPrimPropertyDialog::accept() {
    // Enter takes OK without the focus leaving the width first.
    if (widthText_->hasFocus()) {
        WidthTextLeft();
    }
    QDialog::accept();
}

// FocusOut also comes when another window is activated, so the width is limited then too. The
// event is passed on, as the field needs it for its own focus handling.
bool CZukeiPrimPropertyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widthText_ && event->type() == QEvent::FocusOut) {
        WidthTextLeft();
    }
    return QDialog::eventFilter(watched, event);
}

void CZukeiPrimPropertyDialog::WriteControls() {
    writing_ = true;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].label->setText(QString::fromUtf8(values.sliderLabel[i].data(),
                                                  static_cast<int>(values.sliderLabel[i].size())));
    }
    frameChip_->SetColor(values.frameHasColour, values.frameColour);
    backgroundChip_->SetColor(values.backgroundHasColour, values.backgroundColour);
    ShowKeepSwitch(*removeFrame_, values.keepFrame);
    ShowKeepSwitch(*removeBackground_, values.keepBackground);
    // setText moves the cursor to the end, and this runs at each keystroke, so an equal text is
    // left alone. An emptied field reads as 0 and shows "0"; typing 5 then makes "05", which is
    // rewritten as "5".
    if (widthText_->text() != QString::number(values.lineWidth)) {
        widthText_->setText(QString::number(values.lineWidth));
    }
    ShowWidthRadio();
    writing_ = false;
}

void CZukeiPrimPropertyDialog::ReadControls() {
    values.frameHasColour = frameChip_->HasColor();
    values.frameColour = frameChip_->Color();
    values.backgroundHasColour = backgroundChip_->HasColor();
    values.backgroundColour = backgroundChip_->Color();
    values.keepFrame = ReadKeepSwitch(*removeFrame_);
    values.keepBackground = ReadKeepSwitch(*removeBackground_);
    values.lineWidth = widthText_->text().toInt();
}

void CZukeiPrimPropertyDialog::ShowWidthRadio() {
    const int index = RadioOfWidth(values.lineWidth);
    // Typing 16 passes through here twice: "1" checks the first radio, "16" the last. A width such
    // as 5 has no radio.
    if (index < 0) {
        // An exclusive group keeps one button checked; for none it lets go.
        widthRadios_->setExclusive(false);
        for (QAbstractButton* radio : widthRadios_->buttons()) {
            radio->setChecked(false);
        }
        widthRadios_->setExclusive(true);
    } else {
        widthRadios_->button(index)->setChecked(true);
    }
}

// Does not limit the number, so a value out of range may stand while the user is still typing.
void CZukeiPrimPropertyDialog::WidthTextChanged() {
    ReadControls();
    WriteControls();
}

// Here 0 or an emptied field becomes 1, and 99 becomes 16.
void CZukeiPrimPropertyDialog::WidthTextLeft() {
    ReadControls();
    values.lineWidth = LimitLineWidth(values.lineWidth);
    WriteControls();
}

} // namespace folvane
