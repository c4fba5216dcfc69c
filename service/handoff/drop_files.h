#pragma once
// The file-list block of a drop: a 20-byte header (list offset u32 = 20,
// point x, y i32 = 0, non-client flag u32 = 0, wide flag u32 = 0, all little
// endian), then each path with its NUL, then one more NUL.

#include <string>
#include <vector>

namespace service {

// The block for the paths, in their order. Empty when it cannot be allocated
// (a built block is never empty: an empty list still gives 22 bytes).
std::vector<char> BuildDropFilesGlobal(const std::vector<std::string>& paths);

} // namespace service
