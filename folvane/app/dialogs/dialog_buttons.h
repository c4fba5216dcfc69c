#pragma once
// The row of OK (1) and "キャンセル" (2) at the bottom right of the
// binder's small dialogs; OK is the default button. The buttons are named
// "button1" and "button2".

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace folvane {

// OK accepts the dialog, unless ok is given: the caller then connects
// the button it gets there to its own check.
QHBoxLayout* MakeOkCancelRow(QDialog& dialog, QPushButton** ok = nullptr);

// OK (1) alone, the default button, not yet connected: for the dialogs
// that have no Cancel.
QPushButton* MakeOkButton(QDialog& dialog);

} // namespace folvane
