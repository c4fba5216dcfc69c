#pragma once
// Exports of the cipher library VCryptW32, for outside callers that load it by
// name. Both take zero-terminated byte strings and write into the caller's
// buffer; both return true, unless the cipher cannot be keyed (MD5 disabled by
// the OpenSSL configuration): then false and the empty text.
//
// Encrypt: out must hold 4 * ceil(n / 3) + 1 bytes, n = strlen(plain).
// Decrypt: out must hold m + 1 bytes, m = 3 * (L / 4) less one for each "=" in
//          the last two places, L = strlen(cipher). A rejected text gives "".

#ifdef __cplusplus
extern "C" {
#endif

bool Encrypt(const char* plain, char* out);
bool Decrypt(const char* cipher, char* out);

#ifdef __cplusplus
}
#endif
