/*
 * Rounds a byte count up to whole KB: 1025 gives "2 KB".
 */
#include "platform/file_size.h"

namespace platform {

std::string fileSizeInKB(std::uint64_t bytes) {
    return std::to_string(bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0)) + " KB";
}

} // namespace platform
