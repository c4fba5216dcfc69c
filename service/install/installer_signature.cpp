/*
 * Appends a signature and a trailer to a program's bytes, and takes such a file apart again from
 * its end. Signing and checking both get their key from ReadKey, which lets only RSA and EC keys
 * through. CheckSignedProgram does the checking for both public callers: VerifyInstallerSignature
 * uses its answer alone, while WriteSignedProgram also writes out the blocks it hands over. Blocks
 * are handed over before the signature is known to hold, so whatever a caller does with them must
 * stay provisional until a size comes back.
 */
#include "service/install/installer_signature.h"

#include "platform/file_replace.h"
#include "platform/registry.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace service::install {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// An RSA or EC key from PEM text, public or private.
std::unique_ptr<EVP_PKEY, KeyDeleter> ReadKey(std::string_view pem, bool isPrivate) {
    // The BIO reads straight from the caller's memory without a copy, so the text must outlive it,
    // as it does within this call.
    const std::unique_ptr<BIO, BioDeleter> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        return nullptr;
    }
    // Each of the two readers takes only its own kind of PEM block: a private key offered as a
    // public one gives null, and so does the reverse.
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(
        isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                  : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key) {
        return nullptr;
    }
    const int type = EVP_PKEY_get_base_id(key.get());
    if (type != EVP_PKEY_RSA && type != EVP_PKEY_EC) {
        return nullptr;
    }
    return key;
}

// Owns a descriptor and closes it once; a copy would close the same number twice. A failed open
// leaves fd negative, which whoever uses fd has to check.
class File {
public:
    explicit File(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd;
};

// A short read counts as a failure, so a file that shrinks meanwhile is refused instead of being
// checked on leftover buffer bytes.
bool ReadAt(int fd, std::uint64_t offset, void* out, std::size_t count) {
    return ::pread(fd, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
}

// Checks the signature of the open file over its program's bytes, handing
// each block to `take` as it is read; the program's size when the signature
// holds and every block was taken.
template <typename Take>
std::optional<std::uint64_t> CheckSignedProgram(int fd, std::string_view publisherKeyPem,
                                                Take take) {
    const auto key = ReadKey(publisherKeyPem, false);
    struct stat st {};
    if (!key || fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The lower bound keeps the subtractions of the trailer size further down from wrapping
    // around.
    if (size < kInstallerTrailerBytes || size > kMaxInstallerBytes) {
        return std::nullopt;
    }
    unsigned char trailer[kInstallerTrailerBytes];
    if (!ReadAt(fd, size - kInstallerTrailerBytes, trailer, sizeof trailer) ||
        std::string_view(reinterpret_cast<const char*>(trailer) + 4, 8) !=
            kInstallerSignatureMagic) {
        return std::nullopt;
    }
    // The bytes 00 00 01 00 give 256. Widening before the shift keeps a first byte of 0x80 or more
    // out of an int's sign bit.
    const std::size_t signatureBytes = static_cast<std::size_t>(trailer[0]) << 24 |
                                       static_cast<std::size_t>(trailer[1]) << 16 |
                                       static_cast<std::size_t>(trailer[2]) << 8 | trailer[3];
    // Checked before the buffer is allocated, and against what lies in front of the trailer, so
    // that programBytes cannot wrap.
    if (signatureBytes == 0 || signatureBytes > kMaxInstallerSignatureBytes ||
        signatureBytes > size - kInstallerTrailerBytes) {
        return std::nullopt;
    }
    // A file of 1268 bytes with a signature of 256 leaves 1268 - 12 - 256 = 1000 bytes of program,
    // and the signature starts at offset 1000.
    const std::uint64_t programBytes = size - kInstallerTrailerBytes - signatureBytes;
    std::vector<unsigned char> signature(signatureBytes);
    if (!ReadAt(fd, programBytes, signature.data(), signatureBytes)) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!context ||
        EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        return std::nullopt;
    }
    std::vector<unsigned char> block(64 * 1024);
    for (std::uint64_t at = 0; at < programBytes;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), programBytes - at));
        // Each block is read once, and the same buffer is digested and handed on, so what take
        // receives is exactly what the signature is checked over.
        if (!ReadAt(fd, at, block.data(), n) ||
            EVP_DigestVerifyUpdate(context.get(), block.data(), n) != 1 || !take(block.data(), n)) {
            return std::nullopt;
        }
        at += n;
    }
    // Only 1 means a match. OpenSSL can also return a negative number on an error, which a plain
    // truth test would accept.
    if (EVP_DigestVerifyFinal(context.get(), signature.data(), signature.size()) != 1) {
        return std::nullopt;
    }
    return programBytes;
}

} // namespace

std::string InstallerSignatureTrailer(std::size_t signatureBytes) {
    std::string trailer(4, '\0');
    // High byte first: for 256 the shifts by 24, 16, 8 and 0 leave 0, 0, 1 and 0.
    for (int i = 0; i < 4; ++i) {
        trailer[static_cast<std::size_t>(i)] =
            static_cast<char>((signatureBytes >> (8 * (3 - i))) & 0xFF);
    }
    return trailer + std::string(kInstallerSignatureMagic);
}

std::optional<std::string> SignInstaller(std::string_view program, std::string_view privateKeyPem) {
    const auto key = ReadKey(privateKeyPem, true);
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSignUpdate(context.get(), program.data(), program.size()) != 1 ||
        EVP_DigestSignFinal(context.get(), nullptr, &length) != 1) {
        return std::nullopt;
    }
    // The first final call gave only an upper bound. The second sets length to the real size,
    // which can be smaller for an EC key, so length and not signature.size() decides what is
    // appended and what the trailer says.
    std::vector<unsigned char> signature(length);
    if (EVP_DigestSignFinal(context.get(), signature.data(), &length) != 1) {
        return std::nullopt;
    }
    std::string signedProgram(program);
    signedProgram.append(reinterpret_cast<const char*>(signature.data()), length);
    signedProgram += InstallerSignatureTrailer(length);
    return signedProgram;
}

std::string ReadPublisherKey() {
    const auto key = platform::RegistryKey::open(platform::Hive::LocalMachine, kPublisherKeyKey);
    return key ? key->readText(kPublisherKeyValue).value_or("") : std::string();
}

bool IsPublisherKey(std::string_view pem) {
    return ReadKey(pem, false) != nullptr;
}

bool VerifyInstallerSignature(const std::string& path, std::string_view publisherKeyPem) {
    const File file(path);
    return CheckSignedProgram(file.fd, publisherKeyPem,
                              [](const unsigned char*, std::size_t) { return true; })
        .has_value();
}

bool WriteSignedProgram(const std::string& signedPath, std::string_view publisherKeyPem,
                        const std::string& target, unsigned newFileMode) {
    const File file(signedPath);
    if (file.fd < 0) {
        return false;
    }
    platform::FileReplacement replacement(target, platform::ReplaceOptions{newFileMode, false});
    const int out = replacement.fd();
    // The order of this chain matters: nothing is written unless the replacement could be set up,
    // and commit runs only after the whole signature has been checked. Both error() and commit()
    // test as false when all went well.
    return !replacement.error() &&
           CheckSignedProgram(file.fd, publisherKeyPem,
                              [out](const unsigned char* bytes, std::size_t count) {
                                  // A short write to a file is a full disk.
                                  return ::write(out, bytes, count) == static_cast<ssize_t>(count);
                              }) &&
           !replacement.commit();
}

} // namespace service::install
