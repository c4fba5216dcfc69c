#pragma once
// Registering in-process servers in the registry store (see activation.h for
// the layout of the keys).

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

#include <string>

namespace platform::com {

struct ServerRegistration {
    Guid clsid;
    std::string description; // default value of the class key, e.g. "DavTest Class"
    std::string modulePath;  // absolute path of the shared library
    std::string threadingModel = "Both";
    std::string progId;                   // e.g. "Pellion.DavTest.1"; may be empty
    std::string versionIndependentProgId; // e.g. "Pellion.DavTest" (with CurVer); may be empty
    bool programmable = false;            // adds the empty "Programmable" key
};

// Writes the class key, its server and its ProgIDs: S_OK; E_INVALIDARG when
// a ProgID is not a plain name or the path is not absolute; E_ACCESSDENIED
// when this user may only read the machine's registry (a limited user's
// registration); E_FAIL when the store could not be written.
HResult registerServer(const ServerRegistration& registration);

// Removes the class key and those of its ProgIDs that still name this class:
// S_OK when nothing of it is left, else E_ACCESSDENIED or E_FAIL as above.
HResult unregisterServer(const Guid& clsid);

// Loads a server library and runs its self-registration (or unregistration).
// CO_E_DLLNOTFOUND when it cannot be loaded, CO_E_ERRORINDLL when it lacks
// the entry point, else the server's result.
HResult registerModule(const std::string& path);
HResult unregisterModule(const std::string& path);

} // namespace platform::com
