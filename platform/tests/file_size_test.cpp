/*
 * Checks that a byte count is shown in whole kilobytes, with any started kilobyte counted in full.
 */
#include "platform/file_size.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// UINT64_MAX guards against overflow: adding 1023 before dividing by 1024 would wrap round and
// give 0.
TEST(FileSize, KilobytesAreRoundedUp) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 KB"},
        {1, "1 KB"},
        {1024, "1 KB"},
        {1025, "2 KB"},
        {4294967295u, "4194304 KB"},
        {5000000000u, "4882813 KB"}, // a local file past 4 GB
        {UINT64_MAX, "18014398509481984 KB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileSizeInKB(c.bytes), c.text) << c.bytes;
    }
}

} // namespace
} // namespace platform
