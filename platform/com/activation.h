#pragma once
// Creating objects of registered classes. A class is registered in the
// registry store's local-machine hive under
//   Software\Classes\CLSID\{clsid}\InprocServer32 (default value) = absolute path of the server
// and a ProgID under Software\Classes\<ProgID>\CLSID (default value) = "{clsid}".
// Servers are loaded once per process with dlopen and stay loaded.

#include "platform/com/unknown.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

// REGDB_E_CLASSNOTREG when the class is not registered, CO_E_DLLNOTFOUND when
// its server cannot be loaded, CO_E_ERRORINDLL when it lacks the entry point,
// else the server's own result.
HResult getClassObject(const Guid& clsid, const Guid& iid, void** out);

// Creates one object of the class through its class object; *out is null on
// every failure.
HResult createInstance(const Guid& clsid, const Guid& iid, void** out);

template <class T> HResult createInstance(const Guid& clsid, ComPtr<T>& out) {
    return createInstance(clsid, T::iid, out.put());
}

// The class id of a ProgID; a version-independent ProgID without its own
// CLSID follows its CurVer. nullopt when unknown.
std::optional<Guid> clsidFromProgId(std::string_view progId);

// The registered server path of a class, when there is one.
std::optional<std::string> inprocServerPath(const Guid& clsid);

} // namespace platform::com
