#pragma once
// A file's size as the file lists of the programs and of the file dialog
// write it.

#include <cstdint>
#include <string>

namespace platform {

// In KB rounded up: "0 KB", "1 KB", "2 KB" ... "4194304 KB".
std::string fileSizeInKB(std::uint64_t bytes);

} // namespace platform
