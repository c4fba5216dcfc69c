#include "support/vcrypt/vcrypt.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace vcrypt {
namespace {

constexpr std::string_view kDefaultPassPhrase = "zarqu";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string passPhrase() {
    const char* const fromEnv = std::getenv("VALTO_VCRYPT_PASSPHRASE");
    if (fromEnv != nullptr && *fromEnv != '\0')
        return fromEnv;
    return std::string(kDefaultPassPhrase);
}

std::string md5(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

void rc4(std::string_view key, std::string& data) {
    if (key.empty())
        return;
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + s[i] + static_cast<std::uint8_t>(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    for (char& c : data) {
        x = static_cast<std::uint8_t>(x + 1);
        y = static_cast<std::uint8_t>(y + s[x]);
        std::swap(s[x], s[y]);
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^
                              s[static_cast<std::uint8_t>(s[x] + s[y])]);
    }
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    const std::size_t length = text.size();
    if (length == 0 || length % 4 != 0)
        return std::nullopt;
    // The size comes from the padding of the last group alone; an earlier "="
    // only ends the decoding, and the rest of the buffer stays zero.
    std::size_t size = 3 * (length / 4);
    if (text[length - 1] == '=')
        --size;
    if (text[length - 2] == '=')
        --size;
    std::string out(size, '\0');
    std::size_t written = 0;
    const auto put = [&](std::uint32_t byte) {
        if (written < size)
            out[written++] = static_cast<char>(byte & 0xFF);
    };
    for (std::size_t g = 0; g < length; g += 4) {
        const int a = sextet(text[g]);
        const int b = sextet(text[g + 1]);
        if (a < 0 || b < 0)
            return std::nullopt; // includes "=" in the first or second place
        put(static_cast<std::uint32_t>(a << 2 | b >> 4));
        if (text[g + 2] == '=')
            break;
        const int c = sextet(text[g + 2]);
        if (c < 0)
            return std::nullopt;
        put(static_cast<std::uint32_t>(b << 4 | c >> 2));
        if (text[g + 3] == '=')
            break;
        const int d = sextet(text[g + 3]);
        if (d < 0)
            return std::nullopt;
        put(static_cast<std::uint32_t>(c << 6 | d));
    }
    return out;
}

std::string encrypt(std::string_view plain, std::string_view phrase) {
    std::string data(plain);
    rc4(md5(phrase), data);
    return base64Encode(data);
}

std::string encrypt(std::string_view plain) {
    return encrypt(plain, passPhrase());
}

std::optional<std::string> decrypt(std::string_view cipher, std::string_view phrase) {
    std::optional<std::string> data = base64Decode(cipher);
    if (data)
        rc4(md5(phrase), *data);
    return data;
}

std::optional<std::string> decrypt(std::string_view cipher) {
    return decrypt(cipher, passPhrase());
}

} // namespace vcrypt
