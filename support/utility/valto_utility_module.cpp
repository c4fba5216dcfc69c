// The utility's in-process server (libValtoUtility.so): the class
// "ValtoUtility.FileUtility" for the school server's pages. Register it with
//   valto-regsvr libValtoUtility.so

#include "platform/com/registration.h"
#include "platform/com/server.h"
#include "platform/japanese_ui.h"
#include "support/utility/file_utility.h"

using namespace platform::com;

VALTO_COM_EXPORT HResult ValtoGetClassObject(const Guid& clsid, const Guid& iid, void** out) {
    // The object's dialogs and boxes speak Japanese in whatever host loads it.
    platform::loadQtJapanese();
    return serveClassObject<support::utility::CFileUtility>(
        clsid, support::utility::kFileUtilityClsid, iid, out);
}

VALTO_COM_EXPORT HResult ValtoRegisterServer() {
    ServerRegistration r;
    r.clsid = support::utility::kFileUtilityClsid;
    r.description = "FileUtility Class";
    r.modulePath = modulePathOf(reinterpret_cast<const void*>(&ValtoRegisterServer));
    r.threadingModel = "Apartment";
    r.progId = support::utility::kFileUtilityProgId;
    r.versionIndependentProgId = support::utility::kFileUtilityVersionIndependentProgId;
    r.programmable = true;
    return r.modulePath.empty() ? E_FAIL : registerServer(r);
}

VALTO_COM_EXPORT HResult ValtoUnregisterServer() {
    return unregisterServer(support::utility::kFileUtilityClsid);
}
