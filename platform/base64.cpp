/*
 * Turns bytes into Base64 text and back, through buffer versions that do the work and string
 * versions that size the memory for them. Encoding takes three bytes at a time and pads the last
 * group. Decoding first gets the size from the text's length and padding, then looks each
 * character up in a table built at compile time and stops at the first padding. The string
 * decoder's mode decides whether the result keeps that size or shrinks to the bytes written.
 */
#include "platform/base64.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, so neither can be taken for a digit's value.
constexpr std::uint8_t kPad = 64;
constexpr std::uint8_t kInvalid = 255;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = kPad;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

} // namespace

std::size_t base64Encode(const void* bytes, std::size_t count, char* output) {
    const auto* in = static_cast<const unsigned char*>(bytes);
    char* out = output;
    for (std::size_t i = 0; i < count; i += 3) {
        const std::size_t rest = count - i;
        // Absent bytes count as zero. "Ma" gives 0x4D6100, whose six-bit parts 19, 22 and 4 make
        // "TWE", and the missing third byte makes the "=".
        const std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16 |
                                (rest > 1 ? static_cast<std::uint32_t>(in[i + 1]) << 8 : 0) |
                                (rest > 2 ? in[i + 2] : 0);
        *out++ = kAlphabet[v >> 18 & 63];
        *out++ = kAlphabet[v >> 12 & 63];
        *out++ = rest > 1 ? kAlphabet[v >> 6 & 63] : '=';
        *out++ = rest > 2 ? kAlphabet[v & 63] : '=';
    }
    *out = '\0';
    return static_cast<std::size_t>(out - output);
}

std::string base64Encode(std::string_view bytes) {
    std::string text(base64EncodedLength(bytes.size()), '\0');
    // The terminator goes into the string's own NUL.
    base64Encode(bytes.data(), bytes.size(), text.data());
    return text;
}

std::optional<std::size_t> base64DecodedSize(std::string_view text) {
    const std::size_t length = text.size();
    if (length == 0 || length % 4 != 0)
        return std::nullopt;
    std::size_t size = length / 4 * 3;
    if (text[length - 1] == '=')
        --size;
    if (text[length - 2] == '=')
        --size;
    return size;
}

// A text rejected midway may already have left bytes in output.
std::optional<std::size_t> base64Decode(std::string_view text, unsigned char* output) {
    const std::optional<std::size_t> size = base64DecodedSize(text);
    if (!size)
        return std::nullopt;
    std::size_t written = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps bytes above 0x7F from becoming negative indices.
        const std::uint8_t value = kDecode[static_cast<unsigned char>(text[i])];
        const std::size_t place = i % 4;
        if (value == kInvalid || (value == kPad && place < 2))
            return std::nullopt;
        if (value == kPad)
            break;
        // Never past the size given for the buffer, whatever the text.
        if (place != 0 && written < *size)
            output[written++] =
                static_cast<unsigned char>(previous << (2 * place) | value >> (6 - 2 * place));
        // Each character after a group's first completes a byte with the bits left in the one
        // before. For "TWE=", 19 << 2 | 22 >> 4 is 77 ("M"), and 22 << 4 | 4 >> 2 is 353, cut to
        // 97 ("a").
        previous = value;
    }
    return written;
}

std::optional<std::string> base64Decode(std::string_view text, Base64Decoding mode) {
    // Searched for beforehand, since the decoder would not see a NUL behind an early "=".
    if (mode == Base64Decoding::Strict && text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::size_t> size = base64DecodedSize(text);
    if (!size)
        return std::nullopt;
    std::string bytes(*size, '\0');
    const std::optional<std::size_t> written =
        base64Decode(text, reinterpret_cast<unsigned char*>(bytes.data()));
    if (!written)
        return std::nullopt;
    // "TQ==TWFu" has size 6 but one byte written: Strict returns "M", Lenient "M" and five zeros.
    if (mode == Base64Decoding::Strict)
        bytes.resize(*written);
    return bytes;
}

} // namespace platform
