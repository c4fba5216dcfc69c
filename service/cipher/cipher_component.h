#pragma once
// Client side of the service's text cipher component. The component is
// created once, on construction; when it is not registered or cannot be
// created the wrapper still exists and every call fails. Calls may come from
// any thread. Texts are code page 932 bytes; they cross the component as
// UTF-16.

#include "service/cipher/cipher_contract.h"

#include <string>

namespace service {

class CipherComponent {
public:
    CipherComponent();
    virtual ~CipherComponent();
    CipherComponent(CipherComponent&&) noexcept = default;
    CipherComponent& operator=(CipherComponent&&) noexcept = default;
    CipherComponent(const CipherComponent&) = delete;
    CipherComponent& operator=(const CipherComponent&) = delete;

    // Readies a first call, on a thread beside a start: the component found
    // and loaded, and OpenSSL's digests made (the component keys its cipher
    // by one; OpenSSL's first fetch of a digest reads its configuration and
    // makes every digest of its providers, milliseconds).
    static void Prepare();

    // True when the component is at hand (created now or before).
    bool CreateInstance();

    // True on success; on failure out is left as it was.
    bool Encrypt(const std::string& plain, std::string& out) const;
    bool Decrypt(const std::string& cipherText, std::string& out) const;

private:
    platform::com::ComPtr<IValtoCrypt> cipher;
};

} // namespace service
