/*
 * Carries out a pane's copy, paste and delete through the folder controller, doing nothing when
 * there is none. PaneCanPaste is a query of its own, and the paste command asks it again before
 * acting, so a caller need not have asked first.
 */
#include "dokubox/shell/app/pane_commands.h"

#include "dokubox/model/core/folder_controller.h"
#include "service/text/path_util.h"

namespace dokubox {

bool PaneCanPaste(const CFolderController* controller) {
    if (controller == nullptr || !controller->CanPaste()) {
        return false;
    }
    // CanPaste alone does not settle it: the target node must exist and its path must be an HTTP
    // URL, so a target with a local path is refused.
    const CNodeRef target = controller->GetPasteTargetNode();
    return !target.IsNull() && service::IsHttpUrl(target.GetPath());
}

void RunSelectionCommand(CFolderController* controller, int command, const CNodeList& selected) {
    if (controller == nullptr) {
        return;
    }
    switch (command) {
    case ID_COPY:
        if (selected.GetCount() > 0) {
            controller->CopySelection(selected);
        }
        break;
    case ID_PASTE:
        if (PaneCanPaste(controller)) {
            controller->Paste();
        }
        break;
    case ID_DELETE:
        if (selected.GetCount() > 0) {
            // Stays 0 when DeleteSelection reports nothing started, and then the folder is not
            // refreshed.
            int started = 0;
            controller->DeleteSelection(selected, &started);
            if (started != 0) {
                controller->RefreshCurrentFolder();
            }
        }
        break;
    default:
        break;
    }
}

} // namespace dokubox
