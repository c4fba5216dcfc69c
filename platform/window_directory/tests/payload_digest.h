#pragma once
// The test peer's report of a received payload.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform::window_test {

// How the peer reports a payload: its bytes in hex, or for one over 64
// bytes its size and FNV-1a hash (a pipe would not take the hex of a large
// one before the answer is due).
inline std::string digestOf(std::string_view bytes) {
    char buffer[40];
    if (bytes.size() > 64) {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const char c : bytes)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        std::snprintf(buffer, sizeof buffer, "%zu:%016llx", bytes.size(),
                      static_cast<unsigned long long>(hash));
        return buffer;
    }
    std::string hex;
    for (const char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(c));
        hex += buffer;
    }
    return hex;
}

} // namespace platform::window_test
