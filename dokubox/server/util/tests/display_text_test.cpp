/*
 * Checks the size and date texts, which are in code page 932, and the comparison used for sorting.
 * Expected texts are converted with sjis before the bytes are compared. The time tests share a
 * fixture that pins the process's time zone to UTC, as the formatted text depends on it.
 */
#include "dokubox/server/util/display_text.h"

#include "platform/text.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using platform::sjis;

namespace dokubox {
namespace {

TEST(FormatFileSizeTest, Long) {
    struct Case {
        std::uint64_t size;
        std::string expected;
    };
    // Up to 1024 the size stays in plain bytes, and MB likewise begins only past 1048576, which
    // still shows as 1024.0 KB. The quotient is cut to a whole number before the ".0": 1536 / 1024
    // is 1.5 and shows as 1.0.
    const Case cases[] = {
        {0, "0 ﾊﾞｲﾄ"},
        {1024, "1024 ﾊﾞｲﾄ"},
        {1025, "1.0 KB (1,025 ﾊﾞｲﾄ)"},
        {1536, "1.0 KB (1,536 ﾊﾞｲﾄ)"},
        {1048576, "1024.0 KB (1,048,576 ﾊﾞｲﾄ)"},
        {3000000, "2.0 MB (3,000,000 ﾊﾞｲﾄ)"},
        {1000000, "976.0 KB (1,000,000 ﾊﾞｲﾄ)"},
        {4294967295u, "3.0 GB (4,294,967,295 ﾊﾞｲﾄ)"},
        // Beyond 32 bits: a lesson video, and more than a thousand GB.
        {5368709120u, "5.0 GB (5,368,709,120 ﾊﾞｲﾄ)"},
        {1500000000000u, "1396.0 GB (1,500,000,000,000 ﾊﾞｲﾄ)"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        FormatFileSizeLong(c.size, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), sjis(c.expected)) << c.size;
    }
}

TEST(FormatFileSizeTest, LongIsBoundedByTheBuffer) {
    char buffer[8];
    FormatFileSizeLong(3000000, buffer, sizeof buffer);
    // Seven characters and the terminating NUL fill the eight bytes; the rest of the text is cut
    // off.
    EXPECT_STREQ(buffer, "2.0 MB ");
}

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (hadTz) {
            oldTz = tz;
        }
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ; TearDown needs the same call after putting
        // the old value back.
        tzset();
    }
    void TearDown() override {
        if (hadTz) {
            setenv("TZ", oldTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    bool hadTz = false;
    std::string oldTz;
};

TEST_F(DateTimeTest, LongAndShortForms) {
    char buffer[64];
    FormatDateTimeLong(1704164645, buffer, sizeof buffer); // 2024-01-02 03:04:05 UTC
    EXPECT_EQ(std::string(buffer), sjis("2024年01月02日 03:04:05"));
    EXPECT_EQ(FormatDateTimeShort(1704164645), "2024/01/02 03:04");

    for (const std::int64_t unknown : {std::int64_t{0}, std::int64_t{-5}}) {
        FormatDateTimeLong(unknown, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), sjis("(不明)"));
        EXPECT_EQ(FormatDateTimeShort(unknown), "---");
    }
}

TEST_F(DateTimeTest, CodePage932FormatSurvivesAUtf8Locale) {
    // A Qt application switches to the user's (UTF-8) locale; the CP932 bytes
    // of the format must still come through unchanged.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    char buffer[64];
    FormatDateTimeLong(1704164645, buffer, sizeof buffer);
    // Restored before the check. The old name was copied into a string because a later setlocale
    // call may overwrite what the first one returned.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(std::string(buffer), sjis("2024年01月02日 03:04:05"));
}

TEST(CompareTextForSortTest, IgnoresCaseWidthAndKanaTypeAndGivesSigns) {
    // Zero means the same place in the order, not the same bytes.
    EXPECT_EQ(CompareTextForSort("abc", sjis("ＡＢＣ")), 0);
    EXPECT_EQ(CompareTextForSort("ABC", "abc"), 0);
    EXPECT_EQ(CompareTextForSort(sjis("あ"), sjis("ア")), 0);
    EXPECT_EQ(CompareTextForSort("a", "b"), -1);
    EXPECT_EQ(CompareTextForSort("b", "a"), 1);
    EXPECT_EQ(CompareTextForSort("", ""), 0);
}

} // namespace
} // namespace dokubox
