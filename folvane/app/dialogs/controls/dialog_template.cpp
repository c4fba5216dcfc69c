/*
 * Sizes a dialog and places its controls in dialog units, converting each rectangle to pixels
 * through units_. Those units come from the dialog's font at construction, so the font has to be
 * set before the template is made.
 */
#include "folvane/app/dialogs/controls/dialog_template.h"

#include "platform/qt_text.h"

#include <QPushButton>

namespace folvane {

DialogTemplate::DialogTemplate(QDialog& dialog, const QString& caption, int width, int height)
    : dialog_(dialog), units_(dialog.font()) {
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(units_.size(width, height));
}

// An id of 0 leaves the control unnamed, so ControlById cannot find it.
void DialogTemplate::PlaceWidget(QWidget* control, int id, int x, int y, int w, int h) {
    if (id != 0) {
        control->setObjectName(QString::number(id));
    }
    control->setGeometry(units_.rect(x, y, w, h));
}

void DialogTemplate::PlaceOkCancel(int okX, int y, int cancelX, int width, int height) {
    auto* ok = Place(new QPushButton(QStringLiteral("OK"), &dialog_), 1, okX, y, width, height);
    ok->setDefault(true);
    auto* cancel = Place(new QPushButton(platform::qsjis("キャンセル"), &dialog_), 2, cancelX, y,
                         width, height);
    // OK accepts at once, with no check in between.
    QObject::connect(ok, &QPushButton::clicked, &dialog_, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog_, &QDialog::reject);
}

} // namespace folvane
