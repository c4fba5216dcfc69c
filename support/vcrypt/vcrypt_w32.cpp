#include "support/vcrypt/vcrypt_w32.h"

#include "support/vcrypt/vcrypt.h"

#include <cstdio>
#include <cstring>
#include <new>

#define VCRYPT_EXPORT __attribute__((visibility("default")))

extern "C" VCRYPT_EXPORT bool Encrypt(const char* plain, char* out) {
    try {
        const std::string cipher = vcrypt::encrypt(plain);
        std::memcpy(out, cipher.c_str(), cipher.size() + 1);
    } catch (const std::bad_alloc&) {
        std::fputs("\npBase64Bytes is NULL!", stdout);
        *out = '\0';
    }
    return true;
}

extern "C" VCRYPT_EXPORT bool Decrypt(const char* cipher, char* out) {
    try {
        const std::optional<std::string> plain = vcrypt::decrypt(cipher);
        if (plain)
            std::memcpy(out, plain->c_str(), plain->size() + 1);
        else
            *out = '\0';
    } catch (const std::bad_alloc&) {
        *out = '\0';
    }
    return true;
}
