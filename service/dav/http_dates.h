#pragma once
// The times a WebDAV server gives its members: "creationdate" (ISO 8601,
// "2026-01-02T03:04:05Z") and "getlastmodified" (an HTTP date, "Fri, 02 Jan
// 2026 03:04:05 GMT"), as seconds since 1970 UTC. The forms servers send are
// read here, without the C library's scanf and time zone (a listing reads
// thousands); any other text goes to the WebDAV library's own parsers, so
// the results are theirs: -1 for a text that is no date.

#include <ctime>

namespace service {

std::time_t ParseIso8601Date(const char* text);
std::time_t ParseHttpDate(const char* text);

} // namespace service
