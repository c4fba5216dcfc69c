#pragma once
// What an in-process server (a shared library) provides. It exports, unmangled:
//
//   VALTO_COM_EXPORT platform::com::HResult ValtoGetClassObject(
//       const platform::com::Guid& clsid, const platform::com::Guid& iid, void** out);
//   VALTO_COM_EXPORT platform::com::HResult ValtoRegisterServer();   // self-registration
//   VALTO_COM_EXPORT platform::com::HResult ValtoUnregisterServer();
//
// Link the library with -Wl,--exclude-libs,ALL and hidden visibility so that
// its own copy of the platform code stays private to it.

#include "platform/com/unknown.h"

#include <string>

#define VALTO_COM_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform::com {

inline constexpr char kGetClassObjectSymbol[] = "ValtoGetClassObject";
inline constexpr char kRegisterServerSymbol[] = "ValtoRegisterServer";
inline constexpr char kUnregisterServerSymbol[] = "ValtoUnregisterServer";

using GetClassObjectFn = HResult (*)(const Guid& clsid, const Guid& iid, void** out);
using RegisterServerFn = HResult (*)();

// The class object of a class T that has a default constructor.
template <class T> class ClassFactory final : public Object<IClassFactory> {
public:
    HResult CreateInstance(IUnknown* outer, const Guid& iid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        try {
            const ComPtr<T> object = makeObject<T>();
            return object->QueryInterface(iid, out);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HResult LockServer(bool) override { return S_OK; } // servers are never unloaded
};

// Answers a class-object request for the one class T with class id clsid.
template <class T>
HResult serveClassObject(const Guid& requested, const Guid& clsid, const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (requested != clsid)
        return CLASS_E_CLASSNOTAVAILABLE;
    return makeObject<ClassFactory<T>>()->QueryInterface(iid, out);
}

// The absolute path of the shared library that holds the given address, for a
// server registering itself; empty when unknown.
std::string modulePathOf(const void* addressInModule);

} // namespace platform::com
