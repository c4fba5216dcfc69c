// The controller's entry points that belong to the shell and to the transfer
// operations. Opening and handing over a file are the shell's (its frame);
// until the transfer operations are linked in, nothing can be pasted.

#include "dokubox/model/core/folder_controller.h"

namespace dokubox {

bool CFolderController::OpenServerFile(CFolderNode* node) {
    if (node == nullptr || node->IsFolder())
        return node != nullptr;
    return frame != nullptr && frame->OpenServerFile(node);
}

bool CFolderController::HandOverSelectedFile(CFolderNode* node) {
    return node != nullptr && frame != nullptr && frame->HandOverSelectedFile(node);
}

bool CFolderController::CanPasteHere() const {
    return false;
}

} // namespace dokubox
