/*
 * Creates the cipher component on construction and passes texts through it, converting code page
 * 932 to UTF-16 on the way in and back on the way out. Encrypt and Decrypt share one helper and
 * differ only in the method they hand it.
 */
#include "dokubox/server/crypt/crypt_component.h"

#include "platform/com/activation.h"
#include "platform/text.h"

#include <new>

using platform::com::ComPtr;
using platform::com::HResult;

CCryptComponent::CCryptComponent() {
    CreateInstance();
}

CCryptComponent::~CCryptComponent() = default;

// Can be called again after a failed creation; once a cipher is held, it returns true at once.
bool CCryptComponent::CreateInstance() {
    if (cipher)
        return true;
    ComPtr<valto::IValtoCrypt> created;
    if (platform::com::failed(platform::com::createInstance(valto::kValtoCryptClsid, created)) ||
        !created)
        return false;
    cipher = std::move(created);
    return true;
}

namespace {

using Method = HResult (valto::IValtoCrypt::*)(const std::u16string&, std::u16string*);

bool call(valto::IValtoCrypt* cipher, Method method, const std::string& in, std::string& out) {
    if (cipher == nullptr)
        return false;
    try {
        std::u16string result;
        if (platform::com::failed((cipher->*method)(platform::cp932ToUtf16(in), &result)))
            return false;
        // Assigned only after the component succeeded, so a failed call leaves the caller's text
        // unchanged.
        out = platform::utf16ToCp932(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool CCryptComponent::Encrypt(const std::string& plain, std::string& out) const {
    return call(cipher.get(), &valto::IValtoCrypt::Encrypt, plain, out);
}

bool CCryptComponent::Decrypt(const std::string& cipherText, std::string& out) const {
    return call(cipher.get(), &valto::IValtoCrypt::Decrypt, cipherText, out);
}
