#pragma once
// Qt's own file dialog as the programs open it.

class QFileDialog;

namespace platform {

// Makes the dialog's side bar of places wide enough for their names
// ("コンピュータ" and the home folder's), which Qt's narrow default cuts.
// Call once the dialog is told not to use the desktop's own dialog.
void fitFileDialogSidebar(QFileDialog& dialog);

} // namespace platform
