// Every reader of a foreign clipboard or drag block gets the same bytes, in
// a buffer of exactly their size: a read past it is an AddressSanitizer
// finding. What a reader accepts must also read back the same after being
// built again.

#include "service/handoff/transfer_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    std::memcpy(copy.get(), data, size);
    const std::string_view block(copy.get(), size);

    if (const auto records = service::ParseHdropEx(block)) {
        // A path with a NUL inside would not survive; the reader never gives one.
        if (service::ParseHdropEx(service::BuildHdropEx(*records)) != records) {
            std::abort();
        }
    }
    if (const auto titles = service::ParseTitleList(block)) {
        if (service::ParseTitleList(service::BuildTitleList(*titles)) != titles) {
            std::abort();
        }
    }
    (void)service::ReadTextBlock(block);
    if (const auto paths = service::ParseUriList(block)) {
        if (service::ParseUriList(service::BuildUriList(*paths)) != paths) {
            std::abort();
        }
    }
    return 0;
}
