#pragma once
// The times a WebDAV server gives its members: "creationdate" (ISO 8601,
// "2026-01-02T03:04:05Z") and "getlastmodified" (an HTTP date, "Fri, 02 Jan
// 2026 03:04:05 GMT"), as seconds since 1970 UTC. The forms servers send are
// read here, without the C library's scanf and time zone (a listing reads
// thousands); any other text goes to the WebDAV library's own parsers, so
// the results are theirs: -1 for a text that is no date.

#include <cstdint>
#include <ctime>

namespace service {

std::time_t ParseIso8601Date(const char* text);
std::time_t ParseHttpDate(const char* text);

// A listing holds a member's times as 32-bit seconds since 1970 shifted by
// the server's nine hours (a text that is no date, -1, becomes 32399).
inline constexpr std::uint32_t kListedTimeShift = 32400;

struct ListedTimes {
    std::uint32_t creation = 0;
    std::uint32_t modified = 0;
};

// A member's times from the texts of its "creationdate" and
// "getlastmodified" (null when the response gave none). The creation date
// is optional, and most servers but Apache send none: a member without one
// was created, as far as a listing can tell, when it was last changed. A
// time the response gives no way to tell stays 0.
ListedTimes ReadListedTimes(const char* creationDate, const char* lastModified);

} // namespace service
