// Stand-in of the service's text cipher component: enciphers one text per call
// with the same cipher as the cipher library VCryptW32. Texts arrive as UTF-16
// and are enciphered as their code page 932 bytes; a cipher text is Base64.

#include "platform/com/registration.h"
#include "platform/com/server.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "service/cipher/cipher_contract.h"
#include "support/vcrypt/vcrypt.h"

#include <new>

namespace {

using namespace platform::com;

// Marks an installed component for the browser set-up tool.
constexpr char kInstalledKey[] = "SOFTWARE\\OrbenValto\\ValtoCrypt";

// Holds no state, so any thread may call it at any time.
class ValtoCrypt final : public Object<service::IValtoCrypt> {
public:
    HResult Encrypt(const std::u16string& plain, std::u16string* out) override {
        if (out == nullptr)
            return E_POINTER;
        try {
            const std::string cipher = support::vcrypt::encrypt(platform::utf16ToCp932(plain));
            *out = std::u16string(cipher.begin(), cipher.end());
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const support::vcrypt::CipherUnavailable&) {
            return E_FAIL; // never the text itself in place of its cipher
        }
    }

    HResult Decrypt(const std::u16string& cipher, std::u16string* out) override {
        if (out == nullptr)
            return E_POINTER;
        try {
            if (cipher.empty()) {
                out->clear(); // the cipher text of the empty text
                return S_OK;
            }
            std::string ascii;
            ascii.reserve(cipher.size());
            for (const char16_t c : cipher) {
                if (c > 0x7F)
                    return E_INVALIDARG;
                ascii += static_cast<char>(c);
            }
            std::optional<std::string> plain = support::vcrypt::decrypt(ascii);
            if (!plain)
                return E_INVALIDARG;
            // The text ends at its first zero byte, as a C string would.
            plain->resize(plain->find('\0') == std::string::npos ? plain->size()
                                                                 : plain->find('\0'));
            *out = platform::cp932ToUtf16(*plain);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const support::vcrypt::CipherUnavailable&) {
            return E_FAIL; // never the text itself in place of its cipher
        }
    }
};

} // namespace

VALTO_COM_EXPORT HResult ValtoGetClassObject(const Guid& clsid, const Guid& iid, void** out) {
    return serveClassObject<ValtoCrypt>(clsid, service::kValtoCryptClsid, iid, out);
}

VALTO_COM_EXPORT HResult ValtoRegisterServer() {
    ServerRegistration r;
    r.clsid = service::kValtoCryptClsid;
    r.description = "ValtoCrypt Class";
    r.modulePath = modulePathOf(reinterpret_cast<const void*>(&ValtoRegisterServer));
    r.threadingModel = "Both";
    r.progId = service::kValtoCryptProgId;
    if (r.modulePath.empty())
        return E_FAIL;
    if (const HResult hr = registerServer(r); failed(hr))
        return hr;
    return platform::RegistryKey::create(platform::Hive::LocalMachine, kInstalledKey) ? S_OK
                                                                                      : E_FAIL;
}

VALTO_COM_EXPORT HResult ValtoUnregisterServer() {
    platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, kInstalledKey);
    return unregisterServer(service::kValtoCryptClsid);
}
