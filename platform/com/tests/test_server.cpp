// A small in-process server for the object layer's tests: one class with two
// interfaces, registered with a ProgID and a version-independent ProgID.

#include "platform/com/registration.h"
#include "platform/com/server.h"
#include "platform/com/tests/test_interfaces.h"

#include <atomic>

namespace {

using namespace platform::com;
using namespace platform::com::test_server;

// Shared by all Counter objects of this library; atomic because the last reference may be dropped
// on any thread.
std::atomic<int> liveObjects{0};

class Counter final : public Object<ICounter, INamed> {
public:
    Counter() { ++liveObjects; }
    ~Counter() override { --liveObjects; }

    // The atomic += returns the new total in one step, so concurrent calls lose nothing; adding 2
    // and then 5 to a new object returns 2 and then 7.
    int Add(int amount) override { return value_ += amount; }
    int LiveObjects() override { return liveObjects.load(); }
    const char* Name() override { return "counter"; }

private:
    std::atomic<int> value_{0};
};

} // namespace

VALTO_COM_EXPORT HResult ValtoGetClassObject(const Guid& clsid, const Guid& iid, void** out) {
    // Any class id other than kCounterClsid gets CLASS_E_CLASSNOTAVAILABLE.
    return serveClassObject<Counter>(clsid, kCounterClsid, iid, out);
}

VALTO_COM_EXPORT HResult ValtoRegisterServer() {
    ServerRegistration r;
    r.clsid = kCounterClsid;
    r.description = "Counter Class";
    // A function of this library serves as the address to look up. If no path is found the string
    // is empty, and registerServer answers E_INVALIDARG.
    r.modulePath = modulePathOf(reinterpret_cast<const void*>(&ValtoRegisterServer));
    r.threadingModel = "Apartment";
    r.progId = "ComTest.Counter.1";
    r.versionIndependentProgId = "ComTest.Counter";
    r.programmable = true;
    return registerServer(r);
}

VALTO_COM_EXPORT HResult ValtoUnregisterServer() {
    return unregisterServer(kCounterClsid);
}
