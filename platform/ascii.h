#pragma once
// ASCII helpers that do not depend on the C locale (a program's locale can
// make std::tolower change bytes above 0x7F). For texts that are ASCII by
// nature: header and host names, URL schemes, answer words, hexadecimal.
// Code-page-932 texts need the folds of text.h, which step over double-byte
// characters (their second byte can be 0x41-0x5A).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char toUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = toLowerAscii(c);
    return out;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toLowerAscii(a[i]) != toLowerAscii(b[i]))
            return false;
    }
    return true;
}

constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The value of a hexadecimal digit ("0"-"9", "a"-"f", "A"-"F"), else -1.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = toLowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The upper-case hexadecimal digit of the low four bits of value.
constexpr char hexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 15];
}

// Two upper-case hexadecimal digits per byte.
inline std::string hexText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) {
        out += hexDigit(c >> 4);
        out += hexDigit(c);
    }
    return out;
}

} // namespace platform
