/*
 * Maps an index to one of four radio buttons and back. The array order ties everything together:
 * position i gives the text, the group id, the object name and the value of m_index, so reordering
 * the texts changes what a stored index means.
 */
#include "folvane/app/dialogs/pen_size_dialog.h"

#include "folvane/app/dialogs/dialog_buttons.h"
#include "platform/qt_text.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folvane {

CPenSizeSelectDialog::CPenSizeSelectDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(platform::qsjis("線の太させってい"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    auto* group = new QGroupBox(platform::qsjis("線の太さ"), this);
    auto* radios = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    constexpr std::array<const char*, 4> kTexts = {"細い線", "ふつうの線", "太めの線", "太い線"};
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        auto* radio = new QRadioButton(platform::qsjis(kTexts[i]), group);
        // Position 2, for example, becomes "radio1021".
        radio->setObjectName(QString("radio%1").arg(1019 + static_cast<int>(i)));
        buttons->addButton(radio, static_cast<int>(i));
        radios->addWidget(radio);
        radios_[i] = radio;
    }
    layout->addWidget(group);
    layout->addLayout(MakeOkCancelRow(*this));
}

int CPenSizeSelectDialog::DoModal() {
    for (std::size_t i = 0; i < radios_.size(); ++i) {
        // An exclusive group ignores unchecking its checked button; the old choice goes off when
        // the new one is checked. An index outside 0 to 3 checks nothing new.
        radios_[i]->setChecked(static_cast<int>(i) == m_index);
    }
    if (exec() != Accepted) {
        return 2;
    }
    for (std::size_t i = 0; i < radios_.size(); ++i) {
        if (radios_[i]->isChecked()) {
            m_index = static_cast<int>(i);
        }
    }
    return 1;
}

} // namespace folvane
