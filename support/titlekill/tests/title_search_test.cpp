/*
 * Checks the callback that tests one window at a time against a CP932 text and keeps the match in
 * the search.
 */
#include "support/titlekill/title_search.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace support::titlekill {
namespace {

using platform::sjis;

TEST(EnumTitleProc, StopsAtTheFirstMatch) {
    const std::string text = sjis("画面");
    TitleSearch search{std::nullopt, text};
    // True asks for the next window; false ends the enumeration.
    EXPECT_TRUE(EnumTitleProc({11, 100, sjis("別の窓")}, search));
    EXPECT_FALSE(search.window);
    EXPECT_FALSE(EnumTitleProc({12, 101, sjis("テスト画面")}, search));
    ASSERT_TRUE(search.window);
    EXPECT_EQ(search.window->handle, 12);
    EXPECT_EQ(search.window->pid, 101);
}

} // namespace
} // namespace support::titlekill
