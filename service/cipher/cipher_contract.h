#pragma once
// The interface of the service's text cipher component ("ValtoCrypt"), an
// in-process server created by class id. Each call enciphers or deciphers one
// text; the component holds no state between calls and may be called from any
// thread. A cipher text is one line of printable ASCII without line breaks.

#include "platform/com/unknown.h"

#include <string>

namespace service {

inline constexpr platform::com::Guid kValtoCryptClsid =
    platform::com::guid("{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}");
inline constexpr char kValtoCryptProgId[] = "ValtoCrypt.Crypt";

class IValtoCrypt : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::guid("{B4993205-B054-4CBF-93E3-9E8CA5CF574B}");

    // S_OK with the cipher text in *out; E_POINTER for a null out, which is
    // then untouched.
    virtual platform::com::HResult Encrypt(const std::u16string& plain, std::u16string* out) = 0;
    // S_OK with the plain text in *out; E_INVALIDARG when the text is not a
    // cipher text of this component, and *out is untouched.
    virtual platform::com::HResult Decrypt(const std::u16string& cipher, std::u16string* out) = 0;

protected:
    ~IValtoCrypt() = default;
};

} // namespace service
