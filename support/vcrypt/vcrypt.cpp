#include "support/vcrypt/vcrypt.h"

#include "platform/base64.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace support::vcrypt {
namespace {

constexpr std::string_view kDefaultPassPhrase = "zarqu";

// The RC4 key: the MD5 digest of the pass phrase.
std::string cipherKey(std::string_view phrase) {
    std::optional<std::string> digest = md5(phrase);
    if (!digest || digest->empty())
        throw CipherUnavailable();
    return std::move(*digest);
}

// MD5 fetched once: fetched again at each digest, as a digest of
// `EVP_md5()` is, it costs a hundred times the digest of a short text.
const EVP_MD* md5Algorithm() {
    // Freed when the library goes (it is loaded and unloaded at run time).
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> algorithm = [] {
        EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        if (fetched == nullptr)
            ERR_clear_error();
        return std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)>(fetched, &EVP_MD_free);
    }();
    return algorithm.get();
}

} // namespace

std::string passPhrase() {
    const char* const fromEnv = std::getenv("VALTO_VCRYPT_PASSPHRASE");
    if (fromEnv != nullptr && *fromEnv != '\0')
        return fromEnv;
    return std::string(kDefaultPassPhrase);
}

std::optional<std::string> md5(std::string_view bytes) {
    const EVP_MD* algorithm = md5Algorithm();
    if (algorithm == nullptr)
        return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, algorithm, nullptr) != 1) {
        ERR_clear_error(); // no stale error left for the thread's other OpenSSL users
        return std::nullopt;
    }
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

std::string encrypt(std::string_view plain, std::string_view phrase) {
    std::string data(plain);
    rc4(cipherKey(phrase), data);
    return platform::base64Encode(data);
}

std::string encrypt(std::string_view plain) {
    return encrypt(plain, passPhrase());
}

std::optional<std::string> decrypt(std::string_view cipher, std::string_view phrase) {
    const std::string key = cipherKey(phrase); // first: without a key every text fails
    std::optional<std::string> data =
        platform::base64Decode(cipher, platform::Base64Decoding::Lenient);
    if (data)
        rc4(key, *data);
    return data;
}

std::optional<std::string> decrypt(std::string_view cipher) {
    return decrypt(cipher, passPhrase());
}

} // namespace support::vcrypt
