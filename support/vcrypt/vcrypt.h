#pragma once
// The text cipher shared by the cipher library and the cipher component: RC4
// keyed with the MD5 digest of a pass phrase, the cipher bytes carried as
// standard Base64 with "=" padding and no line breaks. Texts are byte strings;
// their code page does not matter here.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace support::vcrypt {

// Thrown by encrypt() and decrypt() when the cipher cannot be keyed: the MD5
// digest is not available (an OpenSSL configuration can disable it). Nothing
// is produced then; above all never the text in the clear.
class CipherUnavailable : public std::runtime_error {
public:
    CipherUnavailable() : std::runtime_error("the cipher key (MD5) is not available") {}
};

// The pass phrase: VALTO_VCRYPT_PASSPHRASE when set and not empty, else the
// deployed default "zarqu" (files written by deployed programs use it).
std::string passPhrase();

// Enciphers with the pass phrase of passPhrase(); the empty text gives "".
std::string encrypt(std::string_view plain);
std::string encrypt(std::string_view plain, std::string_view phrase);

// Deciphers a Base64 cipher text. nullopt when the text is rejected; the
// decoding is platform::Base64Decoding::Lenient, the rules of the deployed
// library: an "=" in the third or fourth place of a group ends the decoding,
// what follows is not looked at, and the bytes it would have given stay zero
// before deciphering.
std::optional<std::string> decrypt(std::string_view cipher);
std::optional<std::string> decrypt(std::string_view cipher, std::string_view phrase);

// The building blocks, exposed for tests.
// RC4 over data in place; the keystream starts with its first byte.
void rc4(std::string_view key, std::string& data);
// The 16-byte MD5 digest (RFC 1321); nullopt when MD5 is not available.
std::optional<std::string> md5(std::string_view bytes);

} // namespace support::vcrypt
