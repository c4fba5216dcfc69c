#pragma once
// The binder's dialogs are laid out as their templates give them: each
// control at its place in dialog units of the dialog's font, named after
// its control id ("1004"), so that callers and tests find it by its id.

#include "platform/dialog_units.h"

#include <QDialog>
#include <QString>

namespace folvane {

class DialogTemplate {
public:
    // The dialog gets the caption and its size in dialog units.
    DialogTemplate(QDialog& dialog, const QString& caption, int width, int height);

    template <typename Control>
    Control* Place(Control* control, int id, int x, int y, int w, int h) {
        PlaceWidget(control, id, x, y, w, h);
        return control;
    }
    // OK (1) and "キャンセル" (2) at their places, wired to accept and reject.
    void PlaceOkCancel(int okX, int y, int cancelX, int width = 50, int height = 14);
    const platform::DialogUnits& units() const { return units_; }

private:
    void PlaceWidget(QWidget* control, int id, int x, int y, int w, int h);

    QDialog& dialog_;
    platform::DialogUnits units_;
};

// The control of an id; null when the dialog has none of that kind.
template <typename Control> Control* ControlById(const QWidget& dialog, int id) {
    return dialog.findChild<Control*>(QString::number(id));
}

} // namespace folvane
