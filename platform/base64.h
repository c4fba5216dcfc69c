#pragma once
// Base64 of RFC 4648: the standard alphabet ("A"-"Z", "a"-"z", "0"-"9", "+",
// "/"), "=" padding, no line breaks.
//
// Both decodings reject an empty text, a length that is not a multiple of
// four, a character outside the alphabet before the first "=", and an "=" in
// the first or second place of a group. An "=" in the third or fourth place
// ends the decoding: what follows it is not looked at. They differ in the
// size of the result only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Base64Decoding {
    // The bytes decoded before the end; a NUL anywhere rejects the text.
    Strict,
    // The rules of the deployed cipher library, which existing files rely on:
    // the size comes from the padding of the last group alone, so the bytes
    // that an early "=" leaves out are there, as zeros.
    Lenient,
};

// The length of the text for count bytes: 4 * ceil(count / 3).
constexpr std::size_t base64EncodedLength(std::size_t count) {
    return (count + 2) / 3 * 4;
}
// Writes the text and a NUL into output, which holds
// base64EncodedLength(count) + 1 bytes; returns the length of the text.
std::size_t base64Encode(const void* bytes, std::size_t count, char* output);
std::string base64Encode(std::string_view bytes);

// The decoded size that the text's length and the padding of its last group
// give: (length / 4) * 3, less one for an "=" in the last place and one more
// for an "=" in the place before it. nullopt for an empty text or a length
// that is not a multiple of four. The characters are not looked at.
std::optional<std::size_t> base64DecodedSize(std::string_view text);

// Decodes into output, which holds base64DecodedSize(text) bytes; returns
// the number of bytes written (those before the end), nullopt for a rejected
// text. The output is not terminated.
std::optional<std::size_t> base64Decode(std::string_view text, unsigned char* output);
std::optional<std::string> base64Decode(std::string_view text,
                                        Base64Decoding mode = Base64Decoding::Strict);

} // namespace platform
