#pragma once
// The signature an installer of the service carries. A signed installer is
// the program's own bytes followed by the publisher's signature over them and
// a trailer of twelve bytes:
//
//   program | signature | signature length (4 bytes, big-endian) | "VALTOSG1"
//
// The signature is SHA-256 with the publisher's RSA or EC key (DER, as
// OpenSSL writes it). The publisher is named by its public key (PEM).
//
// What runs or is installed is the program's bytes alone, copied from the
// signed file as they are checked (WriteSignedProgram): an ELF program would
// run with the signature appended, but a script's interpreter would read it
// as code.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service::install {

inline constexpr std::string_view kInstallerSignatureMagic = "VALTOSG1";
inline constexpr std::size_t kInstallerTrailerBytes = 12;
inline constexpr std::size_t kMaxInstallerSignatureBytes = 4096;
// The largest installer taken; a larger file is refused unread.
inline constexpr std::uint64_t kMaxInstallerBytes = 512ull * 1024 * 1024;

// The trailer that follows a signature of that many bytes.
std::string InstallerSignatureTrailer(std::size_t signatureBytes);

// The publisher's side: the program's bytes followed by the signature by the
// private key (PEM) and the trailer; nullopt when the key cannot sign.
std::optional<std::string> SignInstaller(std::string_view program, std::string_view privateKeyPem);

// The publisher's public key (PEM) as the deployment records it, one for the
// installation (the utility's deployment key, value "InstallerPublisherKey",
// local machine); empty when none is recorded.
inline constexpr std::string_view kPublisherKeyKey = "SOFTWARE\\OrbenValto\\ValtoUtility";
inline constexpr std::string_view kPublisherKeyValue = "InstallerPublisherKey";
std::string ReadPublisherKey();
// Whether the text is an RSA or EC public key (PEM), as a publisher is named.
bool IsPublisherKey(std::string_view pem);

// True when the file ends with a valid signature, by the key, over all that
// comes before the signature. Any unreadable, oversized, unsigned or
// wrongly signed file, and a key that is no RSA or EC public key, give false.
bool VerifyInstallerSignature(const std::string& path, std::string_view publisherKeyPem);

// Writes the program of a signed file (the bytes its signature covers) to
// target, with newFileMode for a new file (the umask applies), checking the
// signature over the very bytes it writes; the target is replaced only when
// the signature holds. False, and the target untouched, otherwise.
bool WriteSignedProgram(const std::string& signedPath, std::string_view publisherKeyPem,
                        const std::string& target, unsigned newFileMode);

} // namespace service::install
