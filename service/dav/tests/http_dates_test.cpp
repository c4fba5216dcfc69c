/*
 * Holds the date parsers to neon's own, which serve as the reference: both get the same text and
 * must return the same value, also for text that is no date. Fixed texts cover the edges and
 * seeded random dates the ordinary range. A second test covers the step above the parsers, where a
 * creation and a modification text, either of which may be null, become two shifted 32-bit times.
 */
#include "service/dav/http_dates.h"

#include <ne_dates.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace service {
namespace {

// The fast forms must give exactly what the library's parsers give.
TEST(HttpDates, AgreeWithTheLibrarysParsers) {
    // The 2038 date is 2147483648 s, one past the largest signed 32-bit value.
    const char* iso[] = {
        "2026-01-02T03:04:05Z",   "1970-01-01T00:00:00Z", "2000-02-29T23:59:59Z",
        "2038-01-19T03:14:08Z",   "2026-13-02T03:04:05Z", "2026-01-02T03:04:05+09:00",
        "2026-01-02T03:04:05.5Z", "not a date",           ""};
    for (const char* text : iso) {
        EXPECT_EQ(ParseIso8601Date(text), ne_iso8601_parse(text)) << text;
    }
    const char* http[] = {"Fri, 02 Jan 2026 03:04:05 GMT",
                          "Thu, 01 Jan 1970 00:00:00 GMT",
                          "Tue, 29 Feb 2000 23:59:59 GMT",
                          "Fri, 02 Foo 2026 03:04:05 GMT",
                          "Friday, 02-Jan-26 03:04:05 GMT",
                          "Fri Jan  2 03:04:05 2026",
                          "",
                          "x"};
    for (const char* text : http) {
        EXPECT_EQ(ParseHttpDate(text), ne_httpdate_parse(text)) << text;
    }
    // The fixed seed gives the same 5000 dates on every run, so a failure can be repeated.
    std::mt19937 random(2026);
    static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 5000; ++i) {
        // Years run from 1970 to 2099, and days stop at 28 so that each exists in every month.
        const int year = 1970 + static_cast<int>(random() % 130), month = 1 + random() % 12,
                  day = 1 + random() % 28, hour = random() % 24, minute = random() % 60,
                  second = random() % 60;
        char a[40], b[40];
        std::snprintf(a, sizeof a, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute,
                      second);
        // The weekday is drawn apart from the date and often contradicts it; both parsers must
        // treat that alike.
        std::snprintf(b, sizeof b, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[random() % 7], day,
                      months[month - 1], year, hour, minute, second);
        ASSERT_EQ(ParseIso8601Date(a), ne_iso8601_parse(a)) << a;
        ASSERT_EQ(ParseHttpDate(b), ne_httpdate_parse(b)) << b;
    }
}

// Most servers send no creation date: the member was created, as far as a
// listing can tell, when it was last changed.
TEST(HttpDates, ListedTimesTakeTheLastChangeForAMissingCreationDate) {
    constexpr std::uint32_t kJan2 = 1767323045u + kListedTimeShift; // 2026-01-02 03:04:05 UTC
    constexpr std::uint32_t kJan3 = kJan2 + 86400;
    // A missing text and an unreadable one differ. With both missing the times are a plain 0,
    // without the shift; an unreadable date counts as -1 and is shifted like any other, and -1 +
    // 32400 gives 32399. The fallback goes one way: a creation date never stands in for a missing
    // last change.
    const struct {
        const char* created;
        const char* modified;
        std::uint32_t creation, modification;
    } cases[] = {
        {"2026-01-02T03:04:05Z", "Sat, 03 Jan 2026 03:04:05 GMT", kJan2, kJan3},
        {nullptr, "Sat, 03 Jan 2026 03:04:05 GMT", kJan3, kJan3},
        {"2026-01-02T03:04:05Z", nullptr, kJan2, 0},
        {nullptr, nullptr, 0, 0},
        {nullptr, "yesterday", 32399, 32399}, // no date: the library's -1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modified != nullptr ? c.modified : "(no last change)");
        const ListedTimes times = ReadListedTimes(c.created, c.modified);
        EXPECT_EQ(times.creation, c.creation);
        EXPECT_EQ(times.modified, c.modification);
    }
}

} // namespace
} // namespace service
