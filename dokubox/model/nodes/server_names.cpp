/*
 * Refuses the empty name and the dot names first, then walks the rest by whole characters and
 * stops at the first forbidden one.
 */
#include "dokubox/model/nodes/server_names.h"

#include "platform/text.h"

namespace dokubox {

bool IsSafePathElement(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        const std::size_t length = platform::charLength(name, i);
        if (length == 1 && (c < 0x20 || c == 0x7F || c == '/' || c == '\\')) {
            return false;
        }
        // For 95 5C this moves by 2.
        i += length;
    }
    return true;
}

} // namespace dokubox
