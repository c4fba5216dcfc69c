// The controller's entry points that belong to the shell. Until those parts
// are linked in, opening and handing over do nothing.

#include "dokubox/model/core/folder_controller.h"

namespace dokubox {

bool CFolderController::OpenServerFile(CFolderNode* node) {
    return node != nullptr && node->IsFolder();
}

bool CFolderController::HandOverSelectedFile(CFolderNode* /*node*/) {
    return false;
}

} // namespace dokubox
