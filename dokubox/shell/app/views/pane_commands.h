#pragma once
// What the two panes' copy, paste and delete commands share.

#include <Qt>

namespace dokubox {

class CFolderController;
class CNodeList;

// The panes' paste test: the clipboard holds items the client pastes and
// the paste target is a server folder.
bool PaneCanPaste(const CFolderController* controller);
// ID_COPY, ID_PASTE or ID_DELETE on the pane's selected nodes: a copy of
// them to the clipboard; a paste when PaneCanPaste; their deletion after the
// question, the current folder listed again once the job ran, whatever its
// result. Nothing without a controller or, for copy and delete, nodes.
void RunSelectionCommand(CFolderController* controller, int command, const CNodeList& selected);
// The selection command of a key in either pane: ID_DELETE for Delete,
// ID_COPY for Ctrl+C, ID_PASTE for Ctrl+V; 0 for any other key.
int PaneSelectionKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace dokubox
