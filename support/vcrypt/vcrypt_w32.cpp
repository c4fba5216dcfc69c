/*
 * Wraps the C++ cipher for callers that know only C strings and a bool. Exceptions for a missing
 * key or exhausted memory are turned into the empty text here, and only the missing key also gives
 * false.
 */
#include "support/vcrypt/vcrypt_w32.h"

#include "support/vcrypt/vcrypt.h"

#include <cstdio>
#include <cstring>
#include <new>

// Keeps the two functions visible to dlsym even when the library is built with hidden visibility.
#define VCRYPT_EXPORT __attribute__((visibility("default")))

// Without its key the cipher produces nothing: false and the empty text, never
// the text readable.
extern "C" VCRYPT_EXPORT bool Encrypt(const char* plain, char* out) {
    try {
        const std::string text = support::vcrypt::encrypt(plain);
        // The extra byte is the terminating zero.
        std::memcpy(out, text.c_str(), text.size() + 1);
    } catch (const support::vcrypt::CipherUnavailable&) {
        *out = '\0';
        return false;
    } catch (const std::bad_alloc&) {
        std::fputs("\npBase64Bytes is NULL!", stdout);
        *out = '\0';
    }
    return true;
}

extern "C" VCRYPT_EXPORT bool Decrypt(const char* text, char* out) {
    try {
        const std::optional<std::string> plain = support::vcrypt::decrypt(text);
        if (plain)
            std::memcpy(out, plain->c_str(), plain->size() + 1);
        else
            *out = '\0';
    } catch (const support::vcrypt::CipherUnavailable&) {
        *out = '\0';
        return false;
    } catch (const std::bad_alloc&) {
        *out = '\0';
    }
    return true;
}
