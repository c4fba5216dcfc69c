#pragma once
// The fixed places at the top of the folder tree. FolderKindTable serves a
// normal run; BinderKindTable, with the binder places only, a client that the
// binder started to open from or save to (mode 3). Each table ends with a
// record whose parentKind is 0.

#include "dokubox/model/core/folder_kind_info.h"

#include <span>

namespace dokubox {

std::span<const FolderKindInfo> FolderKindTable();
std::span<const FolderKindInfo> BinderKindTable();

} // namespace dokubox
