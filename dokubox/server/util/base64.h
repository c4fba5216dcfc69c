#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dokubox {

// With a null output: the buffer size needed, terminator included. Otherwise
// writes the text and a NUL and returns the number of characters written
// (terminator not counted).
std::size_t Base64Encode(const void* bytes, std::size_t count, char* output);

// With a null output: the number of bytes the text decodes to. Otherwise
// decodes into `output` (not terminated) and returns the number of bytes
// written. -1 for a null or empty text, a length that is not a multiple of 4,
// a character outside the alphabet or a misplaced "=".
int Base64Decode(const char* text, unsigned char* output);

// Convenience forms over the two above.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace dokubox
