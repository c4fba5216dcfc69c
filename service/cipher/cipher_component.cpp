/*
 * Turns the cipher component's UTF-16 calls into calls on code page 932 strings that report
 * success as a bool. The constructor tries to create the component through CreateInstance and
 * ignores the result, so a failure shows only as a null pointer. Encrypt and Decrypt both go
 * through CallCipher, which checks that pointer, converts the text, makes the call and converts
 * the result back.
 */
#include "service/cipher/cipher_component.h"

#include "platform/com/activation.h"
#include "platform/text.h"

#include <openssl/evp.h>

#include <new>

namespace service {

using platform::com::ComPtr;
using platform::com::HResult;

CipherComponent::CipherComponent() {
    CreateInstance();
}

CipherComponent::~CipherComponent() = default;

void CipherComponent::Prepare() {
    // The fetched digest is dropped at once, as only the loading it causes is wanted; EVP_MD_free
    // accepts the null of a failed fetch.
    EVP_MD_free(EVP_MD_fetch(nullptr, "MD5", nullptr));
    const CipherComponent component;
}

bool CipherComponent::CreateInstance() {
    if (cipher)
        return true;
    ComPtr<IValtoCrypt> created;
    if (platform::com::failed(platform::com::createInstance(kValtoCryptClsid, created)) || !created)
        return false;
    // The member is set only after success, so it is either null or usable and a later call can
    // try again.
    cipher = std::move(created);
    return true;
}

namespace {

using Method = HResult (IValtoCrypt::*)(const std::u16string&, std::u16string*);

bool CallCipher(IValtoCrypt* cipher, Method method, const std::string& in, std::string& out) {
    if (cipher == nullptr)
        return false;
    try {
        std::u16string result;
        if (platform::com::failed((cipher->*method)(platform::cp932ToUtf16(in), &result)))
            return false;
        // The only write to out, reached after the component has succeeded, so every failure
        // leaves the caller's text alone.
        out = platform::utf16ToCp932(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool CipherComponent::Encrypt(const std::string& plain, std::string& out) const {
    return CallCipher(cipher.get(), &IValtoCrypt::Encrypt, plain, out);
}

bool CipherComponent::Decrypt(const std::string& cipherText, std::string& out) const {
    return CallCipher(cipher.get(), &IValtoCrypt::Decrypt, cipherText, out);
}

} // namespace service
