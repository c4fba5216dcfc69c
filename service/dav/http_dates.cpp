/*
 * Turns the date texts of a WebDAV listing into seconds since 1970. Each public parser first tries
 * a strict reader for one fixed layout, and hands the text to neon's parser when that reader gives
 * -1. The strict readers check the punctuation, pick out the fields with Digits and pass them to
 * Compose, which counts the days with DaysFromCivil. ReadListedTimes applies both parsers to one
 * member and shifts the results.
 */
#include "service/dav/http_dates.h"

#include <ne_dates.h>

#include <cstdint>
#include <cstring>

namespace service {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day last, so month lengths follow one formula; eras
    // of 400 years have 146097 days each. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// n digits at text, or -1.
int Digits(const char* text, int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The time of valid fields; -1 when a field is out of its range.
std::time_t Compose(int year, int month, int day, int hour, int minute, int second) {
    // Years before 1970 are refused, so a real result is never negative and -1 stays free to mean
    // failure. Second 60 is let through for a leap second and counts as the first second of the
    // next minute.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60) {
        return -1;
    }
    return static_cast<std::time_t>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600 + minute * 60 + second);
}

// "YYYY-MM-DDTHH:MM:SSZ"; -1 for any other form.
std::time_t FastIso8601(const char* t) {
    // The length is tested first, so the fixed positions read here and below lie inside the text.
    if (std::strlen(t) != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
        t[16] != ':' || t[19] != 'Z') {
        return -1;
    }
    const int year = Digits(t, 4), month = Digits(t + 5, 2), day = Digits(t + 8, 2);
    const int hour = Digits(t + 11, 2), minute = Digits(t + 14, 2), second = Digits(t + 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
        return -1;
    }
    return Compose(year, month, day, hour, minute, second);
}

// "Www, DD Mon YYYY HH:MM:SS GMT"; -1 for any other form.
std::time_t FastRfc1123(const char* t) {
    static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (std::strlen(t) != 29 || t[3] != ',' || t[4] != ' ' || t[7] != ' ' || t[11] != ' ' ||
        t[16] != ' ' || t[19] != ':' || t[22] != ':' || std::strcmp(t + 25, " GMT") != 0) {
        return -1;
    }
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m) {
        // Each name takes three letters of the table: Mar stands at 6, found with m = 2, and gives
        // month 3.
        if (std::memcmp(t + 8, kMonths + 3 * m, 3) == 0) {
            month = m + 1;
        }
    }
    const int day = Digits(t + 5, 2), year = Digits(t + 12, 4);
    const int hour = Digits(t + 17, 2), minute = Digits(t + 20, 2), second = Digits(t + 23, 2);
    if (month == 0 || day < 0 || year < 0 || hour < 0 || minute < 0 || second < 0) {
        return -1;
    }
    return Compose(year, month, day, hour, minute, second);
}

} // namespace

std::time_t ParseIso8601Date(const char* text) {
    const std::time_t fast = FastIso8601(text);
    return fast != -1 ? fast : ne_iso8601_parse(text);
}

std::time_t ParseHttpDate(const char* text) {
    const std::time_t fast = FastRfc1123(text);
    return fast != -1 ? fast : ne_httpdate_parse(text);
}

ListedTimes ReadListedTimes(const char* creationDate, const char* lastModified) {
    const auto shifted = [](std::time_t t) {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(t) + kListedTimeShift);
    };
    ListedTimes times;
    if (lastModified != nullptr) {
        times.modified = shifted(ParseHttpDate(lastModified));
    }
    // modified has to be set before this, as it stands in for a missing creation date.
    times.creation =
        creationDate != nullptr ? shifted(ParseIso8601Date(creationDate)) : times.modified;
    return times;
}

} // namespace service
