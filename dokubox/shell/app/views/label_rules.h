#pragma once
// The rule both views apply before a label editor opens.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"

#include <QString>
#include <optional>
#include <string>

namespace dokubox {

// Whether the node's name may be edited. A pupil below a place that pupils
// may only read is told so (the node would allow renaming otherwise); any
// other refusal is silent.
bool AllowRename(CFolderController& controller, const CNodeRef& node);

// The typed label as a name (code page 932, cut to 259 bytes at a character
// boundary); nothing when it is the node's name already, so no request goes out.
std::optional<std::string> NewLabelName(const CNodeRef& node, const QString& text);

} // namespace dokubox
