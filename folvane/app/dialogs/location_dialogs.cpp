/*
 * Builds a column of buttons from a list and turns the pressed one into a dialog result plus
 * m_choice. The two derived dialogs supply only their lists, and the position in the list matters:
 * the first button is the default and the last one cancels.
 */
#include "folvane/app/dialogs/location_dialogs.h"

#include "platform/qt_text.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace folvane {

CLocationDialog::CLocationDialog(QWidget* parent, const std::vector<Button>& buttons)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(platform::qsjis("ほぞん"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(10);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button button = buttons[i];
        const bool last = i + 1 == buttons.size();
        auto* push = new QPushButton(QString::fromUtf8(button.text), this);
        push->setObjectName(QString("button%1").arg(button.id));
        push->setMinimumSize(240, 36);
        push->setAutoDefault(false);
        push->setDefault(i == 0);
        layout->addWidget(push);
        // The button is captured by value because the list passed to the constructor is gone by
        // the time of a click. For 1052, m_choice becomes 200 and DoModal gives 1.
        connect(push, &QPushButton::clicked, this, [this, button, last] {
            if (button.choice >= 0) {
                m_choice = button.choice;
            }
            done(last ? Rejected : Accepted);
        });
    }
}

int CLocationDialog::DoModal() {
    return exec() == Accepted ? 1 : 2;
}

CSelectlocation2::CSelectlocation2(QWidget* parent)
    : CLocationDialog(parent, {{1, "パソコンにほぞんする", kSaveOnComputer},
                               {1051, "サーバーにほぞんする", kSaveOnServer},
                               {2, "キャンセル", -1}}) {}

CSelectLocationBox::CSelectLocationBox(QWidget* parent)
    : CLocationDialog(parent, {{1, "パソコンにほぞんする", -1},
                               {1051, "サーバーにほぞんする", kSaveOnServer},
                               {1052, "上書きでほぞんする", kSaveOverwrite},
                               {2, "キャンセル", -1}}) {}

// The first button carries -1 and sets nothing, so it relies on this reset; otherwise a reused
// dialog could still hold 100 or 200 from an earlier showing.
void CSelectLocationBox::showEvent(QShowEvent* event) {
    m_choice = kSaveOnComputer;
    CLocationDialog::showEvent(event);
}

} // namespace folvane
