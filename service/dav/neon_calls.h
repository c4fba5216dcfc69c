#pragma once
// The neon functions are defined by the sessions library, which opens
// libneon at the first of them.

namespace service {

// Opens libneon (and with it libssl, libxml2 and GSSAPI) on a thread beside
// a start whose first window waits for a request: milliseconds of the
// loader's work that the first call would otherwise do.
void PrepareNeon();

} // namespace service
