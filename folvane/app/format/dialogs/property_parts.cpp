/*
 * Turns a keep switch into a check box state and back, and couples a colour chip with its box so
 * that a chosen colour always leaves the box clear.
 */
#include "folvane/app/format/dialogs/property_parts.h"

#include "folvane/app/dialogs/controls/color_static.h"
#include "folvane/editor/dialogs/color_std_dialog.h"

#include <QCheckBox>

namespace folvane {

void ShowKeepSwitch(QCheckBox& remove, int keep) {
    // A known switch gives a two-state box; 2 needs the third state, which ReadKeepSwitch hands
    // back as 2 if nobody touches it.
    remove.setTristate(keep != 0 && keep != 1);
    remove.setCheckState(keep == 0   ? Qt::Checked
                         : keep == 1 ? Qt::Unchecked
                                     : Qt::PartiallyChecked);
}

int ReadKeepSwitch(const QCheckBox& remove) {
    switch (remove.checkState()) {
    case Qt::Checked:
        return 0;
    case Qt::Unchecked:
        return 1;
    default:
        return 2;
    }
}

void ConnectChip(QWidget& dialog, CColorStatic& chip, QCheckBox& remove) {
    // A click decides the box: it goes back to two states.
    QObject::connect(&remove, &QCheckBox::clicked, &remove,
                     [&remove] { remove.setTristate(false); });
    chip.SetClicked([&dialog, &chip, &remove] {
        if (const auto color = ChooseChipColor(&dialog, chip.HasColor(), chip.Color())) {
            chip.SetColor(*color);
            remove.setTristate(false);
            // Set from code, this emits no clicked signal, so a dialog listening for clicks hears
            // nothing here.
            remove.setCheckState(Qt::Unchecked);
        }
    });
}

} // namespace folvane
