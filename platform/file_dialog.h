#pragma once
// Qt's own file dialog as the programs open it.

class QFileDialog;

namespace platform {

// Makes Qt's file dialog show what a Japanese desktop's shows, where Qt
// follows the machine's locale or sizes for English texts:
// - the detail view's dates as Japanese writes them ("2026/12/16 15:54";
//   Qt writes them with the machine's locale, "16 Dec 2026 15:54:00" under
//   LANG=C), also in a host that set no Japanese locale, and its sizes in
//   the programs' own file lists' KB ("13 KB"; Qt's "12.5 KiB"), as the
//   view draws them and as a screen reader reads them (the dialog's proxy
//   model writes them);
// - its size, type and date columns as wide as their texts (Qt's are of
//   fixed widths, too narrow for Japanese types and dates), the name column
//   taking what is left;
// - the side bar of places as wide as their names ("コンピュータ" and the
//   home folder's; Qt's is as wide as the first).
// Call once the dialog is told not to use the desktop's own dialog.
void fitFileDialog(QFileDialog& dialog);

} // namespace platform
