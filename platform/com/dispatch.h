#pragma once
// Late binding: a script host calls an object's methods by name through
// IDispatch, as a web page calls a "dual" class. Arguments and results are
// variants of nothing (a null text), a 32-bit integer or a UTF-16 text; the
// arguments come in the order the method declares them.

#include "platform/ascii.h"
#include "platform/com/unknown.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::com {

using DispId = std::int32_t;
using Variant = std::variant<std::monostate, std::int32_t, std::u16string>;

inline constexpr HResult DISP_E_MEMBERNOTFOUND = static_cast<HResult>(0x80020003);
inline constexpr HResult DISP_E_TYPEMISMATCH = static_cast<HResult>(0x80020005);
inline constexpr HResult DISP_E_UNKNOWNNAME = static_cast<HResult>(0x80020006);
inline constexpr HResult DISP_E_BADPARAMCOUNT = static_cast<HResult>(0x8002000E);

class IDispatch : public IUnknown {
public:
    static constexpr Guid iid = guid("{00020400-0000-0000-C000-000000000046}");

    // The id of a method; names compare without regard to ASCII case.
    // DISP_E_UNKNOWNNAME when the object has no such method.
    virtual HResult GetIDsOfNames(std::u16string_view name, DispId* id) = 0;
    // Calls the method; DISP_E_MEMBERNOTFOUND for an unknown id,
    // DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH for arguments that do not
    // fit, else the method's own result.
    virtual HResult Invoke(DispId id, const std::vector<Variant>& args, Variant* result) = 0;

protected:
    ~IDispatch() = default;
};

// Whether an interface of the object sets error information (S_OK) or not
// (S_FALSE).
class ISupportErrorInfo : public IUnknown {
public:
    static constexpr Guid iid = guid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    virtual HResult InterfaceSupportsErrorInfo(const Guid& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

struct DispatchName {
    std::u16string_view name;
    DispId id;
};

// The id of name in a method table, for GetIDsOfNames.
inline HResult findDispId(std::initializer_list<DispatchName> table, std::u16string_view name,
                          DispId* id) {
    if (id == nullptr)
        return E_POINTER;
    for (const DispatchName& entry : table) {
        bool same = entry.name.size() == name.size();
        for (std::size_t i = 0; same && i < name.size(); ++i) {
            const char16_t a = entry.name[i];
            const char16_t b = name[i];
            same = a == b ||
                   (a < 0x80 && b < 0x80 &&
                    toLowerAscii(static_cast<char>(a)) == toLowerAscii(static_cast<char>(b)));
        }
        if (same) {
            *id = entry.id;
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

// The text arguments of a call, a null text counting as an empty one;
// nullopt when there are not exactly count of them or one is no text.
inline std::optional<std::vector<std::u16string>> textArguments(const std::vector<Variant>& args,
                                                                std::size_t count) {
    if (args.size() != count)
        return std::nullopt;
    std::vector<std::u16string> texts;
    texts.reserve(count);
    for (const Variant& arg : args) {
        if (const auto* text = std::get_if<std::u16string>(&arg))
            texts.push_back(*text);
        else if (std::holds_alternative<std::monostate>(arg))
            texts.emplace_back();
        else
            return std::nullopt;
    }
    return texts;
}

} // namespace platform::com
