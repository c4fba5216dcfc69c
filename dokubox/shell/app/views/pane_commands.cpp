/*
 * Runs copy, paste and delete for whichever pane sends them, and maps keys to those commands. The
 * pane passes its selected nodes; the clipboard and the delete job come from the controller.
 */
#include "dokubox/shell/app/views/pane_commands.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/delete_job.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"
#include "service/text/path_util.h"

namespace dokubox {

bool PaneCanPaste(const CFolderController* controller) {
    if (controller == nullptr || !controller->GetClipboard().CanPaste()) {
        return false;
    }
    // Pasteable content is not enough: there must also be a target, and its path must be an HTTP
    // URL, so a local folder is refused.
    const CNodeRef target = controller->GetClipboard().GetPasteTargetNode();
    return !target.IsNull() && service::IsHttpUrl(target.GetPath());
}

void RunSelectionCommand(CFolderController* controller, int command, const CNodeList& selected) {
    if (controller == nullptr) {
        return;
    }
    switch (command) {
    case ID_COPY:
        if (selected.GetCount() > 0) {
            controller->GetClipboard().CopySelection(selected);
        }
        break;
    case ID_PASTE:
        // Asked again at the moment of the paste, whatever the menu or key that sent the command
        // had found.
        if (PaneCanPaste(controller)) {
            controller->GetClipboard().Paste();
        }
        break;
    case ID_DELETE:
        if (selected.GetCount() > 0) {
            int started = 0;
            controller->GetDeleteJob().DeleteSelection(selected, &started);
            // The job reports through this whether it ran; if it stays 0, the folder is not listed
            // again.
            if (started != 0) {
                controller->RefreshCurrentFolder();
            }
        }
        break;
    default:
        break;
    }
}

int PaneSelectionKey(int key, Qt::KeyboardModifiers modifiers) {
    // A mask test, so Ctrl+Shift+C still copies; Delete counts with any modifier.
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    switch (key) {
    case Qt::Key_Delete:
        return ID_DELETE;
    case Qt::Key_C:
        return ctrl ? ID_COPY : 0;
    case Qt::Key_V:
        return ctrl ? ID_PASTE : 0;
    default:
        return 0;
    }
}

} // namespace dokubox
