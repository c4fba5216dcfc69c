#pragma once
// Protecting small secrets for the current user, as the data-protection
// service of Windows does for a user's passwords: AES-256-GCM under a key of
// the user's own, a file of 32 random bytes ("protect.key", mode 0600) in the
// per-user data folder, made on first use. A sealed text opens only with
// that key and only for the user it was sealed for; a text changed by one
// bit, cut short, or sealed by another user does not open. Against the user
// himself it hides nothing (the key is his), as on Windows.
//
// The sealed form: the version byte 1, the 12-byte nonce, the cipher text,
// the 16-byte tag. Callers that keep it in a text file write it as Base64.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// nullopt when the key cannot be read or made (a key file that is not this
// user's private regular file is never used, nor replaced).
std::optional<std::string> protectForCurrentUser(std::string_view plain);
// The plain text of a text sealed by protectForCurrentUser; nullopt for
// anything else.
std::optional<std::string> unprotectForCurrentUser(std::string_view sealed);

} // namespace platform
