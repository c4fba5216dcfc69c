#pragma once
// Save here: the binder started the client (mode 3) to open or save a binder
// file on the server; the place the user picked goes back to the binder's
// window as "TEMPLATE=ON;" or "TEMPLATE=OFF;" and the location, and the
// client closes. In save mode the file name is asked for first and the
// overwrite rules apply.

#include <string>
#include <string_view>

class QWidget;

namespace dokubox {

class CFolderController;

// The name with ".qvx" added unless its last four bytes are ".qvx" in any
// mix of letter case.
std::string WithBinderExtension(std::string_view name);

// Runs the hand-off on the node the user points at: the focused node, else
// the tree's selection, else the current folder. Sends nothing and changes
// nothing when the user cancels, a rule refuses, or the client knows no
// binder window. `frame` is the main window, closed once the binder has its
// answer.
void SaveHere(CFolderController& controller, QWidget* frame);

} // namespace dokubox
