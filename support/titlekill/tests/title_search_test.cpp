#include "support/titlekill/title_search.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace support::titlekill {
namespace {

using platform::sjis;

TEST(TrimTitleSpaces, RemovesLeadingAndTrailingSpacesOnly) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {sjis("  テスト画面　"), sjis("テスト画面")},
        {sjis("　テスト画面 "), sjis("テスト画面")},
        {sjis(" a　b "), sjis("a　b")},
        {"   ", "   "}, // spaces alone stay
        {sjis(" 　 "), sjis(" 　 ")},
        {"\tx\t", "\tx\t"},          // a tab is no space here
        {sjis("表 "), sjis("表")},   // 95 5C: both bytes kept
        {sjis("ソ"), sjis("ソ")},    // 83 5C
        {"a\x81", "a\x81"},          // a lead byte at the end
        {sjis("ａ@ "), sjis("ａ@")}, // 82 81 40: no "　" inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::cp932ToUtf8(c.text));
        EXPECT_EQ(TrimTitleSpaces(c.text), c.expected);
    }
}

TEST(TitleHoldsText, ComparesTrimmedTextsOnCharacterBoundaries) {
    struct Case {
        std::string title;
        std::string text;
        bool expected;
    };
    const std::string longTitle = std::string(250, 'x') + "Valto Dokubox";
    const Case cases[] = {
        {sjis("  テスト画面　"), sjis("　テスト画面 "), true},
        {sjis("理科テスト画面 1"), sjis("テスト"), true},
        {sjis("テスト画"), sjis("テスト画面"), false},
        {"Valto Dokubox", "dokubox", false}, // case-sensitive
        {"Valto Dokubox", "Dokubox", true},
        {"a  b", "  ", true},    // spaces alone: not trimmed
        {"  ab  ", "  ", false}, // the title is trimmed
        {"ab", " ", false},
        {longTitle, "xValto", true},   // bytes 249 to 254
        {longTitle, "Valto D", false}, // reaches byte 256
        {sjis("ア"), "A", false},      // 83 41
        {sjis("アA"), "A", true},
        {sjis("表示"), "\\", false}, // 95 5C 8E A6
        {"", "x", false},
        {"x", "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::cp932ToUtf8(c.title) + " / " + platform::cp932ToUtf8(c.text));
        EXPECT_EQ(TitleHoldsText(c.title, c.text), c.expected);
    }
}

TEST(EnumTitleProc, StopsAtTheFirstMatch) {
    const std::string text = sjis("画面");
    TitleSearch search{std::nullopt, text};
    EXPECT_TRUE(EnumTitleProc({11, 100, sjis("別の窓")}, search));
    EXPECT_FALSE(search.window);
    EXPECT_FALSE(EnumTitleProc({12, 101, sjis("テスト画面")}, search));
    ASSERT_TRUE(search.window);
    EXPECT_EQ(search.window->handle, 12);
    EXPECT_EQ(search.window->pid, 101);
}

} // namespace
} // namespace support::titlekill
