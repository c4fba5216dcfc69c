/*
 * Converts bytes to Base64 text and back. The pointer forms do the work and are meant to be called
 * twice: with a null output for the size, then with a buffer of at least that size, whose length
 * they cannot check. The string forms make both calls and trim the result to the count the second
 * one returns. Decoding looks each character up in a table built at compile time.
 */
#include "dokubox/server/util/base64.h"

#include <array>
#include <cstring>

namespace dokubox {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kPad = 254;
constexpr unsigned char kInvalid = 255;

// Maps a character to its 6-bit value, "B" to 1 for instance; the two marks lie above 63, so they
// cannot be mistaken for a value.
constexpr std::array<unsigned char, 256> MakeDecodeTable() {
    std::array<unsigned char, 256> table{};
    table.fill(kInvalid);
    for (unsigned char i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    table['='] = kPad;
    return table;
}

constexpr std::array<unsigned char, 256> kDecode = MakeDecodeTable();

} // namespace

std::size_t Base64Encode(const void* bytes, std::size_t count, char* output) {
    if (output == nullptr) {
        // Four characters for each started group of three bytes, plus the NUL: 4 bytes need 4 + 4
        // + 1 = 9.
        return count / 3 * 4 + (count % 3 != 0 ? 4 : 0) + 1;
    }
    const auto* in = static_cast<const unsigned char*>(bytes);
    char* out = output;
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        // "Man" is 0x4D616E, split into 19, 22, 5 and 46: "TWFu".
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = kAlphabet[(v >> 18) & 63];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    // A lone byte fills two characters, its missing bits zero: "M" gives 19 and 16, so "TQ==".
    if (count - i == 1) {
        const unsigned v = in[i] << 16;
        *out++ = kAlphabet[(v >> 18) & 63];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = '=';
        *out++ = '=';
    } else if (count - i == 2) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        *out++ = kAlphabet[(v >> 18) & 63];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = '=';
    }
    *out = '\0';
    return static_cast<std::size_t>(out - output);
}

int Base64Decode(const char* text, unsigned char* output) {
    if (text == nullptr) {
        return -1;
    }
    const std::size_t length = std::strlen(text);
    if (length == 0 || length % 4 != 0) {
        return -1;
    }
    if (output == nullptr) {
        // Worked out from the length and the padding alone, so a character outside the alphabet is
        // noticed only in the decoding pass: "TQ==" gives 3 - 2 = 1.
        int size = static_cast<int>(length / 4 * 3);
        if (text[length - 1] == '=') {
            --size;
            if (text[length - 2] == '=') {
                --size;
            }
        }
        return size;
    }
    int written = 0;
    unsigned previous = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned value = kDecode[static_cast<unsigned char>(text[i])];
        if (value == kInvalid) {
            return -1;
        }
        switch (i % 4) {
        case 0:
            if (value == kPad) {
                return -1;
            }
            break;
        case 1:
            if (value == kPad) {
                return -1;
            }
            // For "TQ==", 19 << 2 is 76 and 16 >> 4 adds 1: 77, the byte "M".
            output[written++] = static_cast<unsigned char>((previous << 2) | (value >> 4));
            break;
        case 2:
            if (value == kPad) {
                return written;
            }
            // The cast drops the high bits of previous, which went into the byte before.
            output[written++] = static_cast<unsigned char>((previous << 4) | (value >> 2));
            break;
        default:
            if (value == kPad) {
                return written;
            }
            output[written++] = static_cast<unsigned char>((previous << 6) | value);
            break;
        }
        previous = value;
    }
    return written;
}

std::string Base64Encode(std::string_view bytes) {
    std::string text(Base64Encode(bytes.data(), bytes.size(), nullptr), '\0');
    text.resize(Base64Encode(bytes.data(), bytes.size(), text.data()));
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    const std::string terminated(text);
    // strlen in the pointer form would stop at an embedded NUL and decode only the front part.
    if (terminated.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const int size = Base64Decode(terminated.c_str(), nullptr);
    if (size < 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int written =
        Base64Decode(terminated.c_str(), reinterpret_cast<unsigned char*>(bytes.data()));
    if (written < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(written));
    return bytes;
}

} // namespace dokubox
