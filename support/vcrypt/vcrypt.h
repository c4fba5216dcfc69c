#pragma once
// The text cipher shared by the cipher library and the cipher component: RC4
// keyed with the MD5 digest of a pass phrase, the cipher bytes carried as
// standard Base64 with "=" padding and no line breaks. Texts are byte strings;
// their code page does not matter here.

#include <optional>
#include <string>
#include <string_view>

namespace vcrypt {

// The pass phrase: VALTO_VCRYPT_PASSPHRASE when set and not empty, else the
// deployed default "zarqu" (files written by deployed programs use it).
std::string passPhrase();

// Enciphers with the pass phrase of passPhrase(); the empty text gives "".
std::string encrypt(std::string_view plain);
std::string encrypt(std::string_view plain, std::string_view phrase);

// Deciphers a Base64 cipher text. nullopt when the text is rejected: empty, a
// length that is not a multiple of four, a character outside the alphabet
// before any padding, or "=" in the first or second place of a group. An "="
// in the third or fourth place ends the decoding; what follows is not looked
// at, and the bytes it would have given stay zero before deciphering.
std::optional<std::string> decrypt(std::string_view cipher);
std::optional<std::string> decrypt(std::string_view cipher, std::string_view phrase);

// The building blocks, exposed for tests.
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);
// RC4 over data in place; the keystream starts with its first byte.
void rc4(std::string_view key, std::string& data);
// The 16-byte MD5 digest (RFC 1321).
std::string md5(std::string_view bytes);

} // namespace vcrypt
