// The controller's entry points that belong to the shell: opening and handing
// over a file are its frame's.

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

} // namespace dokubox
