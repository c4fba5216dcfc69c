#pragma once
// The rule both views apply before a label editor opens.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/folder_node.h"

namespace dokubox {

// Whether the node's name may be edited. A pupil below a place that pupils
// may only read is told so (the node would allow renaming otherwise); any
// other refusal is silent.
bool AllowRename(CFolderController& controller, const CNodeRef& node);

} // namespace dokubox
