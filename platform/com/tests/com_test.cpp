/*
 * Tests GUID parsing and the object layer from registration to the last release. The activation
 * tests share a fixture that points the registry store at a private folder, so each begins with no
 * class registered. Most then register the test server through its own entry points or the
 * command-line tool, create objects from it and compare result codes. COM_TEST_SERVER and
 * VALTO_REGSVR are macros holding the paths of the server library and the tool.
 */
#include "platform/com/activation.h"
#include "platform/com/registration.h"
#include "platform/com/testing/scoped_registry.h"
#include "platform/com/tests/test_interfaces.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace platform::com;
using namespace platform::com::test_server;
using platform::Hive;
using platform::RegistryKey;

TEST(Guid, ParsesAndFormatsTheBracedForm) {
    const Guid g = guid("{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}");
    EXPECT_EQ(g.data1, 0x1D3711AFu);
    EXPECT_EQ(g.data2, 0x1FE8u);
    EXPECT_EQ(g.data3, 0x4FB7u);
    // The last two groups fill data4 byte by byte in written order: 8A comes from "8A4D", and DA
    // ends the text.
    EXPECT_EQ(g.data4[0], 0x8A);
    EXPECT_EQ(g.data4[7], 0xDA);
    EXPECT_EQ(g.toString(), "{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}");

    struct Case {
        const char* text;
        bool valid;
    };
    // The rejected texts each break a different rule: 0, 37 or 39 characters where only 36 or 38
    // will do, round brackets at the right length, G as a digit, and a dash moved from index 8 to
    // index 9 of the inner text.
    const Case cases[] = {
        {"{1d3711af-1fe8-4fb7-8a4d-2ed199f7e3da}", true},
        {"1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA", true},
        {"", false},
        {"{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA", false},
        {"(1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA)", false},
        {"{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DG}", false},
        {"{1D3711AF1-FE8-4FB7-8A4D-2ED199F7E3DA}", false},
        {"{1D3711AF-1FE8-4FB7-8A4D-2ED199F7E3DA}x", false},
    };
    for (const Case& c : cases) {
        const std::optional<Guid> parsed = Guid::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed) {
            // Lower case and missing braces must not change the value.
            EXPECT_EQ(*parsed, g) << c.text;
        }
    }
}

class ComActivation : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so registrations do not carry
    // over from one to the next.
    const test_support::ScopedPrivateRegistry registry;
};

TEST_F(ComActivation, UnregisteredClassFailsCleanly) {
    // Starting from a non-null pointer proves that createInstance clears it on failure.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(createInstance(kCounterClsid, ICounter::iid, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    ComPtr<ICounter> counter;
    EXPECT_EQ(createInstance(kCounterClsid, counter), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(counter);
    EXPECT_EQ(clsidFromProgId("ComTest.Counter"), std::nullopt);
}

TEST_F(ComActivation, SelfRegisteredServerCreatesObjectsByClassAndProgId) {
    ASSERT_EQ(registerModule(COM_TEST_SERVER), S_OK);
    EXPECT_EQ(clsidFromProgId("ComTest.Counter.1"), kCounterClsid);
    // The version-independent ProgID has a CLSID key of its own, and the lower-case spelling must
    // find it too.
    EXPECT_EQ(clsidFromProgId("comtest.counter"), kCounterClsid);
    const std::optional<RegistryKey> server =
        RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\CLSID\\" +
                                                  kCounterClsid.toString() + "\\InprocServer32");
    ASSERT_TRUE(server);
    // The server asks for "Apartment", which differs from the "Both" default of
    // ServerRegistration, so this shows that its own choice was stored.
    EXPECT_EQ(server->readText("ThreadingModel"), "Apartment");
    EXPECT_TRUE(
        RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\ComTest.Counter\\CurVer"));

    ComPtr<ICounter> counter;
    ASSERT_EQ(createInstance(kCounterClsid, counter), S_OK);
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Add(2), 2);
    // The count is kept inside the server library, so the test can see when objects are really
    // destroyed.
    EXPECT_EQ(counter->LiveObjects(), 1);

    ComPtr<INamed> named;
    ASSERT_EQ(counter.as(named), S_OK);
    EXPECT_STREQ(named->Name(), "counter");
    // One object behind both interfaces: the IUnknown of each is the same.
    ComPtr<IUnknown> a;
    ComPtr<IUnknown> b;
    ASSERT_EQ(counter.as(a), S_OK);
    ASSERT_EQ(named.as(b), S_OK);
    // Identity is compared through IUnknown because the ICounter and INamed pointers of one object
    // may differ.
    EXPECT_EQ(a.get(), b.get());

    ComPtr<IClassFactory> notThere;
    EXPECT_EQ(counter.as(notThere), E_NOINTERFACE);
    EXPECT_FALSE(notThere);

    // From here keep holds the only remaining reference once the other four pointers are reset,
    // and the object must survive that.
    const ComPtr<ICounter> keep = counter;
    counter.reset();
    named.reset();
    a.reset();
    b.reset();
    EXPECT_EQ(keep->LiveObjects(), 1);
    ComPtr<ICounter> second;
    ASSERT_EQ(createInstance(kCounterClsid, second), S_OK);
    EXPECT_EQ(second->LiveObjects(), 2);
    // With a shared total this would return 7, the 2 added earlier plus 5.
    EXPECT_EQ(second->Add(5), 5) << "each object has its own state";
    second.reset();
    // The count drops from 2 to 1 as soon as the last reference to the second object is released.
    EXPECT_EQ(keep->LiveObjects(), 1);
}

TEST_F(ComActivation, UnregisteringRemovesClassAndProgIds) {
    ASSERT_EQ(registerModule(COM_TEST_SERVER), S_OK);
    ASSERT_EQ(unregisterModule(COM_TEST_SERVER), S_OK);
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine,
                                   "Software\\Classes\\CLSID\\" + kCounterClsid.toString()));
    EXPECT_EQ(clsidFromProgId("ComTest.Counter"), std::nullopt);
    EXPECT_EQ(clsidFromProgId("ComTest.Counter.1"), std::nullopt);
    ComPtr<ICounter> counter;
    EXPECT_EQ(createInstance(kCounterClsid, counter), REGDB_E_CLASSNOTREG);
    // The class key is already gone, so unregisterServer returns before it looks for any ProgID.
    EXPECT_EQ(unregisterServer(kCounterClsid), S_OK) << "unregistering twice is no error";
}

TEST_F(ComActivation, BrokenRegistrationsGiveErrorCodes) {
    ServerRegistration r;
    r.clsid = kCounterClsid;
    // This and the bad ProgID below are refused by the input checks, before anything is written.
    r.modulePath = "relative/libx.so";
    EXPECT_EQ(registerServer(r), E_INVALIDARG) << "only absolute paths are registered";
    r.modulePath = COM_TEST_SERVER;
    r.progId = "Bad\\Name";
    EXPECT_EQ(registerServer(r), E_INVALIDARG);

    struct Case {
        const char* name;
        std::string path;
        Guid clsid;
        HResult expected;
    };
    // registerServer checks only that a path is absolute, so each of these entries registers and
    // the error shows up when an object is created. The tool is an executable and is expected to
    // fail at loading; a library that loads but lacks the entry point is tested after the loop.
    const Case cases[] = {
        {"missing library", registry.dir() + "/missing.so", kCounterClsid, CO_E_DLLNOTFOUND},
        {"not a library", registry.dir(), kCounterClsid, CO_E_DLLNOTFOUND},
        {"no entry point", VALTO_REGSVR, kCounterClsid, CO_E_DLLNOTFOUND},
        {"class not served", COM_TEST_SERVER, guid("{00000000-1111-2222-3333-444444444444}"),
         CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const Case& c : cases) {
        ServerRegistration entry;
        entry.clsid = c.clsid;
        entry.modulePath = c.path;
        // The first three cases use the same class id, so each registration replaces the server
        // path of the one before.
        ASSERT_EQ(registerServer(entry), S_OK) << c.name;
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(createInstance(c.clsid, ICounter::iid, &out), c.expected) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
    // A registered library that is not a server.
    ServerRegistration libc;
    libc.clsid = guid("{00000000-1111-2222-3333-555555555555}");
    // This library loads but exports no ValtoGetClassObject, so the error comes from the symbol
    // lookup. It has a class id of its own, apart from the cases above.
    libc.modulePath = "/lib/x86_64-linux-gnu/libm.so.6";
    ASSERT_EQ(registerServer(libc), S_OK);
    void* out = nullptr;
    EXPECT_EQ(createInstance(libc.clsid, ICounter::iid, &out), CO_E_ERRORINDLL);
}

TEST_F(ComActivation, RegistrationToolRegistersIntoTheStoreOfItsEnvironment) {
    const std::string command = std::string(VALTO_REGSVR) + " " + COM_TEST_SERVER;
    // The tool runs as a child process and inherits VALTO_REGISTRY_DIR from the fixture, so its
    // changes are visible to the lookups here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(clsidFromProgId("ComTest.Counter"), kCounterClsid);
    ASSERT_EQ(std::system((std::string(VALTO_REGSVR) + " -u " + COM_TEST_SERVER).c_str()), 0);
    EXPECT_EQ(clsidFromProgId("ComTest.Counter"), std::nullopt);
    // realpath finds no such file, so the tool exits with 1 before it loads anything; its message
    // is discarded.
    EXPECT_NE(std::system((std::string(VALTO_REGSVR) + " /nonexistent.so 2>/dev/null").c_str()), 0);
}

// As a limited user's registration fails: for a user who may only read the
// machine's registry, the server's entry points and the tool give
// E_ACCESSDENIED, and the registration stays as it was.
TEST_F(ComActivation, AUserWhoMayOnlyReadTheMachineRegistryIsDeniedTheRegistration) {
    namespace ts = platform::test_support;
    // Other users need to enter and read the folder, since the lookups further down run without
    // privileges.
    ASSERT_EQ(::chmod(registry.dir().c_str(), 0755), 0);
    ASSERT_EQ(registerModule(COM_TEST_SERVER), S_OK);
    if (!ts::runsAsRoot()) { // as root's files are to everyone else
        ASSERT_EQ(::chmod((registry.dir() + "/local_machine.db").c_str(), 0444), 0);
        // The folder is closed to writing as well, because a read-only file in a writable folder
        // could still be replaced.
        ASSERT_EQ(::chmod(registry.dir().c_str(), 0555), 0);
    }
    ts::runUnprivileged([&](const std::string& folder) {
        // Keeps the library calls and the tool started below on the registry that was just made
        // read-only.
        const ts::ScopedEnv machine{"VALTO_REGISTRY_DIR", registry.dir()};
        EXPECT_EQ(registerModule(COM_TEST_SERVER), E_ACCESSDENIED);
        EXPECT_EQ(unregisterModule(COM_TEST_SERVER), E_ACCESSDENIED);
        // The tool's error output goes to a file in the folder handed to this callback, so that
        // its wording can be checked.
        const std::string told = folder + "/told";
        EXPECT_NE(
            std::system(
                (std::string(VALTO_REGSVR) + " -u " + COM_TEST_SERVER + " 2>" + told).c_str()),
            0);
        std::stringstream text;
        text << std::ifstream(told).rdbuf();
        EXPECT_NE(text.str().find("unregistration failed (0x80070005): access denied"),
                  std::string::npos)
            << text.str();
        EXPECT_EQ(clsidFromProgId("ComTest.Counter"), kCounterClsid) << "still read";
    });
    EXPECT_EQ(clsidFromProgId("ComTest.Counter"), kCounterClsid);
    // The server registers the path that realpath gives, so this holds only while COM_TEST_SERVER
    // is itself free of symbolic links.
    EXPECT_EQ(inprocServerPath(kCounterClsid), std::string(COM_TEST_SERVER));
}

TEST_F(ComActivation, ReferencesMoveBetweenThreads) {
    ASSERT_EQ(registerModule(COM_TEST_SERVER), S_OK);
    ComPtr<ICounter> shared;
    ASSERT_EQ(createInstance(kCounterClsid, shared), S_OK);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The capture is by value, so each thread owns a reference of its own while the loop takes
        // and drops further ones.
        threads.emplace_back([shared] {
            for (int i = 0; i < 1000; ++i) {
                ComPtr<ICounter> copy = shared;
                ComPtr<INamed> named;
                copy.as(named);
                copy->Add(1);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    // 8 threads each add 1 a thousand times, and adding 0 reads the total without changing it.
    EXPECT_EQ(shared->Add(0), 8000);
    // The object must still be alive, held by shared alone now that the threads have ended.
    EXPECT_EQ(shared->LiveObjects(), 1);
}

} // namespace
