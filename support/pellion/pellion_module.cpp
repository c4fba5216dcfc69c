// The self-test's in-process server (libPellion.so): the class
// "Pellion.DavTest" for the school server's pages. Register it with
//   valto-regsvr libPellion.so

#include "platform/com/registration.h"
#include "platform/com/server.h"
#include "support/pellion/dav_test.h"

using namespace platform::com;

VALTO_COM_EXPORT HResult ValtoGetClassObject(const Guid& clsid, const Guid& iid, void** out) {
    return serveClassObject<support::pellion::CDavTest>(clsid, support::pellion::kDavTestClsid, iid,
                                                        out);
}

VALTO_COM_EXPORT HResult ValtoRegisterServer() {
    ServerRegistration r;
    r.clsid = support::pellion::kDavTestClsid;
    r.description = "DavTest Class";
    r.modulePath = modulePathOf(reinterpret_cast<const void*>(&ValtoRegisterServer));
    r.threadingModel = "Apartment";
    r.progId = support::pellion::kDavTestProgId;
    r.versionIndependentProgId = support::pellion::kDavTestVersionIndependentProgId;
    r.programmable = true;
    return r.modulePath.empty() ? E_FAIL : registerServer(r);
}

VALTO_COM_EXPORT HResult ValtoUnregisterServer() {
    return unregisterServer(support::pellion::kDavTestClsid);
}
