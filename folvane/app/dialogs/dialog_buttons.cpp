/*
 * Makes the closing buttons as children of the dialog and returns their row without a parent, so
 * the caller has to add it to a layout.
 */
#include "folvane/app/dialogs/dialog_buttons.h"

#include "platform/qt_text.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace folvane {

QPushButton* MakeOkButton(QDialog& dialog) {
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName("button1");
    ok->setDefault(true);
    return ok;
}

QHBoxLayout* MakeOkCancelRow(QDialog& dialog, QPushButton** ok) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* accept = MakeOkButton(dialog);
    auto* cancel = new QPushButton(platform::qsjis("キャンセル"), &dialog);
    cancel->setObjectName("button2");
    // Otherwise Cancel would become the default while it has the focus, and Enter would press it.
    cancel->setAutoDefault(false);
    for (QPushButton* button : {accept, cancel}) {
        button->setMinimumWidth(88);
        row->addWidget(button);
    }
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // With ok given, OK does nothing until the caller connects it.
    if (ok != nullptr) {
        *ok = accept; // the caller connects its own check
    } else {
        QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    return row;
}

} // namespace folvane
