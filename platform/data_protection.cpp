/*
 * Seals and opens short texts with AES-256-GCM under a per-user key kept on disk. Both public
 * functions first get the key through userKey, which reads the file and makes it only when it is
 * missing. They then run the same sequence of cipher calls, with the same additional data, so a
 * change to one side must be made to the other. Nothing is cached between calls: the key is read
 * anew and wiped from its holder on return. Every failure comes back as nullopt, without telling
 * which step failed.
 */
#include "platform/data_protection.h"

#include "platform/paths.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr char kVersion = 1;

// Wiped when it goes.
struct Key {
    std::array<unsigned char, kKeyBytes> bytes{};
    // OPENSSL_cleanse is used since a plain memset on an object about to die may be optimised
    // away. As a destructor it covers the early returns too.
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

std::string keyPath() {
    return userDataDir() + "/protect.key";
}

// The user's own key file: a regular file (never followed through a link) of
// this user's, readable by nobody else, of exactly the key's size.
enum class KeyRead { Read, Missing, Unusable };

KeyRead readKey(const std::string& path, Key& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file may lead to a new key. Any other failure, such as ELOOP for a
        // symbolic link, is Unusable, so makeKey is not tried.
        return errno == ENOENT ? KeyRead::Missing : KeyRead::Unusable;
    }
    struct stat info {};
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read even if the name is changed meanwhile. Mode 0600 & 077 is 0 and passes; 0640 leaves 040
    // and is refused.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
              (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(kKeyBytes);
    ok = ok && ::read(fd, key.bytes.data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes);
    ::close(fd);
    return ok ? KeyRead::Read : KeyRead::Unusable;
}

// Writes a fresh key beside the place and links it there, so that of two
// processes making it at once both end up with the one that is linked first.
bool makeKey(const std::string& path) {
    Key fresh;
    if (RAND_bytes(fresh.bytes.data(), static_cast<int>(kKeyBytes)) != 1) {
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0) {
        return false;
    }
    // The bytes are synced before link gives them their final name, so that name does not come to
    // stand for a half-written key.
    const bool written =
        ::write(fd, fresh.bytes.data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes) &&
        ::fsync(fd) == 0;
    ::close(fd);
    // link, unlike rename, fails when the name exists, so a key already in use is not overwritten.
    // EEXIST counts as success because another process's key is then in place.
    const bool linked =
        written && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(temporary.c_str());
    return linked;
}

bool userKey(Key& key) {
    const std::string path = keyPath();
    switch (readKey(path, key)) {
    case KeyRead::Read:
        return true;
    case KeyRead::Unusable:
        return false;
    case KeyRead::Missing:
        break;
    }
    // The key is read back from the file instead of taken from makeKey, because the one that was
    // linked may be another process's.
    return makeKey(path) && readKey(path, key) == KeyRead::Read;
}

// Binds a sealed text to the user it was sealed for.
std::string additionalData() {
    // For user id 1000 this gives "valto user secret 1000". It is authenticated but not stored, so
    // changing the wording makes every text sealed before unreadable.
    return "valto user secret " + std::to_string(::geteuid());
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytesOf(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

} // namespace

std::optional<std::string> protectForCurrentUser(std::string_view plain) {
    Key key;
    if (!userKey(key)) {
        return std::nullopt;
    }
    // Sized once for all parts, as nonce and body point into this buffer and a later resize could
    // leave them dangling. Five plain bytes give 34: version at 0, nonce at 1 to 12, cipher text
    // at 13 to 17, tag at 18 to 33.
    std::string sealed(1 + kNonceBytes + plain.size() + kTagBytes, '\0');
    sealed[0] = kVersion;
    unsigned char* nonce = bytesOf(sealed) + 1;
    unsigned char* body = nonce + kNonceBytes;
    // A fresh nonce for each text: GCM loses its protection when one is used twice under the same
    // key.
    if (RAND_bytes(nonce, static_cast<int>(kNonceBytes)) != 1) {
        return std::nullopt;
    }
    const CipherContext context(EVP_CIPHER_CTX_new());
    const std::string aad = additionalData();
    int length = 0;
    int finalLength = 0;
    // The order matters: cipher, nonce length, then key and nonce, which depend on both. The
    // update with a null output feeds the additional data and must precede the text; the next
    // update overwrites length with the body's. The tag exists only after the final call.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.bytes.data(), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytesOf(aad),
                          static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), body, &length, bytesOf(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), body + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body + plain.size()) !=
            1) {
        return std::nullopt;
    }
    return sealed;
}

std::optional<std::string> unprotectForCurrentUser(std::string_view sealed) {
    // The shortest sealed text is 1 + 12 + 16 = 29 bytes, that of an empty plain text. Testing the
    // size first makes reading sealed[0] valid and keeps the subtraction for bodySize from
    // wrapping.
    if (sealed.size() < 1 + kNonceBytes + kTagBytes || sealed[0] != kVersion) {
        return std::nullopt;
    }
    Key key;
    if (!userKey(key)) {
        return std::nullopt;
    }
    const unsigned char* nonce = bytesOf(sealed) + 1;
    const unsigned char* body = nonce + kNonceBytes;
    const std::size_t bodySize = sealed.size() - 1 - kNonceBytes - kTagBytes;
    std::array<unsigned char, kTagBytes> tag{};
    std::copy_n(body + bodySize, kTagBytes, tag.begin());
    std::string plain(bodySize, '\0');
    const CipherContext context(EVP_CIPHER_CTX_new());
    const std::string aad = additionalData();
    int length = 0;
    int finalLength = 0;
    // Mirrors the sealing calls. The tag must be set before the final call, which compares it;
    // until that succeeds, the bytes in plain are unauthenticated.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.bytes.data(), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytesOf(aad),
                          static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, body,
                          static_cast<int>(bodySize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + length, &finalLength) != 1) {
        // Decrypted bytes may already be here when the tag does not match, so they are wiped and
        // not handed out.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

} // namespace platform
