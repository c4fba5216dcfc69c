// The libcrypto functions our code calls (the protected files, the
// installer's signature, the digest the cipher component's preparation
// fetches), opened at the first of them: a program's start maps OpenSSL
// only where it uses it, and then on the thread that does.

#include "platform/lazy_library.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace {

// constinit makes the compiler reject this object unless it can be initialised as a constant, so
// it is ready before any dynamic initialiser runs and a call from another file's static
// constructor still finds it usable. The entries below all name this one object. Each gives the
// result type, the function's name, its parameters and then the same parameters as plain
// arguments; a function without any has (void) and (). Types and names must match the OpenSSL
// headers included above, and the arguments must keep their order: type and arg of
// EVP_CIPHER_CTX_ctrl are both int, so the type system would not notice a swap.
constinit platform::LazyLibrary libcrypto(VALTO_CRYPTO_LIBRARY);

} // namespace

// clang-format off
VALTO_LAZY_FUNCTION(libcrypto, int, BIO_free, (BIO* a), (a))
VALTO_LAZY_FUNCTION(libcrypto, BIO*, BIO_new_mem_buf, (const void* buf, int len), (buf, len))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr),
                    (ctx, type, arg, ptr))
VALTO_LAZY_FUNCTION(libcrypto, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX* c), (c))
VALTO_LAZY_FUNCTION(libcrypto, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl),
                    (ctx, outm, outl))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DecryptInit_ex,
                    (EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                     const unsigned char* iv),
                    (ctx, cipher, impl, key, iv))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DecryptUpdate,
                    (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                    (ctx, out, outl, in, inl))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DigestSignFinal, (EVP_MD_CTX* ctx, unsigned char* sigret, size_t* siglen),
                    (ctx, sigret, siglen))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DigestSignInit,
                    (EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey),
                    (ctx, pctx, type, e, pkey))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DigestSignUpdate, (EVP_MD_CTX* ctx, const void* data, size_t dsize),
                    (ctx, data, dsize))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DigestVerifyFinal,
                    (EVP_MD_CTX* ctx, const unsigned char* sig, size_t siglen), (ctx, sig, siglen))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DigestVerifyInit,
                    (EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey),
                    (ctx, pctx, type, e, pkey))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_DigestVerifyUpdate, (EVP_MD_CTX* ctx, const void* data, size_t dsize),
                    (ctx, data, dsize))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl),
                    (ctx, out, outl))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_EncryptInit_ex,
                    (EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                     const unsigned char* iv),
                    (ctx, cipher, impl, key, iv))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_EncryptUpdate,
                    (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                    (ctx, out, outl, in, inl))
VALTO_LAZY_FUNCTION(libcrypto, EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())
VALTO_LAZY_FUNCTION(libcrypto, void, EVP_MD_CTX_free, (EVP_MD_CTX* ctx), (ctx))
VALTO_LAZY_FUNCTION(libcrypto, EVP_MD*, EVP_MD_fetch, (OSSL_LIB_CTX* ctx, const char* algorithm, const char* properties),
                    (ctx, algorithm, properties))
VALTO_LAZY_FUNCTION(libcrypto, void, EVP_MD_free, (EVP_MD* md), (md))
VALTO_LAZY_FUNCTION(libcrypto, void, EVP_PKEY_free, (EVP_PKEY* pkey), (pkey))
VALTO_LAZY_FUNCTION(libcrypto, int, EVP_PKEY_get_base_id, (const EVP_PKEY* pkey), (pkey))
VALTO_LAZY_FUNCTION(libcrypto, const EVP_CIPHER*, EVP_aes_256_gcm, (void), ())
VALTO_LAZY_FUNCTION(libcrypto, const EVP_MD*, EVP_sha256, (void), ())
VALTO_LAZY_FUNCTION(libcrypto, void, OPENSSL_cleanse, (void* ptr, size_t len), (ptr, len))
VALTO_LAZY_FUNCTION(libcrypto, EVP_PKEY*, PEM_read_bio_PUBKEY, (BIO* bp, EVP_PKEY** x, pem_password_cb* cb, void* u),
                    (bp, x, cb, u))
VALTO_LAZY_FUNCTION(libcrypto, EVP_PKEY*, PEM_read_bio_PrivateKey,
                    (BIO* bp, EVP_PKEY** x, pem_password_cb* cb, void* u), (bp, x, cb, u))
VALTO_LAZY_FUNCTION(libcrypto, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
// clang-format on
