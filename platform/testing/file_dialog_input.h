#pragma once
// A file name typed into Qt's own file dialog as a user types it.

#include <QString>

class QFileDialog;

namespace platform::test_support {

// Makes the dialog the active window, gives its name box the focus, types the
// path key by key and presses Enter; an empty path presses Esc instead. False
// (and nothing typed) when the dialog has no name box or cannot be made
// active. Without the focus the dialog keeps every folder of the path that the
// typing passed selected, and Enter opens the first of them instead of taking
// the file.
bool typeIntoFileDialog(QFileDialog& dialog, const QString& path);

} // namespace platform::test_support
