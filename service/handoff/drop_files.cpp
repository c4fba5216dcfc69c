#include "service/handoff/drop_files.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace service {
namespace {

constexpr std::size_t kHeaderSize = 20;

void PutU32(std::vector<char>& block, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

std::vector<char> BuildDropFilesGlobal(const std::vector<std::string>& paths) {
    std::size_t total = 1;
    for (const std::string& path : paths) {
        total += path.size() + 1;
    }
    // An empty list still holds two NUL bytes.
    if (paths.empty()) {
        total = 2;
    }
    std::vector<char> block;
    try {
        block.assign(kHeaderSize + total, '\0');
    } catch (const std::bad_alloc&) {
        return {};
    }
    PutU32(block, 0, kHeaderSize); // offset of the file list
    // Drop point (0, 0), non-client flag 0 and wide flag 0 (8-bit names) are
    // already zero.
    std::size_t offset = kHeaderSize;
    for (const std::string& path : paths) {
        std::memcpy(block.data() + offset, path.data(), path.size());
        offset += path.size() + 1;
    }
    return block;
}

} // namespace service
