#pragma once
// Checks of names and ids that come from outside (server listings, script
// replies) before they become one element of a server path or a local file
// name. Texts are code page 932.

#include <string_view>

namespace dokubox {

// One path element: not empty, not "." or "..", no "/", no backslash, no
// control byte (below 0x20, or 0x7F). A backslash is looked for as a whole
// character, so the second byte of "表" (95 5C) passes.
bool IsSafePathElement(std::string_view name);

} // namespace dokubox
