#pragma once
// Qt's own file dialog as the programs open it.

class QFileDialog;

namespace platform {

// Makes Qt's file dialog show what a Japanese desktop's shows, where Qt
// follows the machine's locale or sizes for English texts:
// - the detail view's dates and sizes as Japanese writes them
//   ("2026/12/16 15:54", "0 バイト"; Qt writes them with the machine's
//   locale, "16 Dec 2026 15:54:00" and "0 bytes" under LANG=C), also in a
//   host that set no Japanese locale;
// - its date column as wide as such a date (Qt's is as wide as
//   "10/29/81 02:02PM" without the cell's margins), the name column taking
//   what is left;
// - the side bar of places as wide as their names ("コンピュータ" and the
//   home folder's; Qt's is as wide as the first).
// Call once the dialog is told not to use the desktop's own dialog.
void fitFileDialog(QFileDialog& dialog);

} // namespace platform
