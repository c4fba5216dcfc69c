/*
 * Compares whole blocks from BuildDropFilesGlobal byte for byte with ones written out by hand, for
 * two paths and for an empty list.
 */
#include "service/handoff/drop_files.h"

#include <cstring>
#include <gtest/gtest.h>

namespace service {
namespace {

// The length is given because the text holds NULs; without it the string would end after its first
// byte.
const std::string kHeader("\x14\0\0\0"
                          "\0\0\0\0"
                          "\0\0\0\0"
                          "\0\0\0\0"
                          "\0\0\0\0",
                          20);

TEST(BuildDropFilesGlobalTest, HeaderThenNulTerminatedPathsThenNul) {
    // The list's last NUL is written out, so the one the compiler adds is taken off below.
    static constexpr char kList[] = "/tmp/a.txt\0/tmp/資料\0\0";
    const std::vector<char> block = BuildDropFilesGlobal({"/tmp/a.txt", "/tmp/資料"});
    const std::string expected = kHeader + std::string(kList, sizeof kList - 1);
    ASSERT_EQ(block.size(), expected.size());
    EXPECT_EQ(std::string(block.begin(), block.end()), expected);
}

TEST(BuildDropFilesGlobalTest, EmptyListHasTwoNuls) {
    const std::vector<char> block = BuildDropFilesGlobal({});
    EXPECT_EQ(std::string(block.begin(), block.end()), kHeader + std::string(2, '\0'));
}

} // namespace
} // namespace service
