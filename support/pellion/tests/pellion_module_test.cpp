// The self-test's class as the page reaches it: registered by the module,
// created by ProgID, its interfaces, and its one method by name.

#include "support/pellion/dav_test.h"

#include "platform/com/activation.h"
#include "platform/com/registration.h"
#include "platform/com/testing/scoped_registry.h"
#include "platform/registry.h"
#include "service/install/version_note.h"

#include <gtest/gtest.h>

namespace support::pellion {
namespace {

using namespace platform::com;

class PellionModule : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(succeeded(registerModule(PELLION_MODULE))); }
    test_support::ScopedPrivateRegistry registry;
};

TEST_F(PellionModule, RegistersTheClassUnderBothProgIds) {
    EXPECT_EQ(clsidFromProgId("Pellion.DavTest"), kDavTestClsid);
    EXPECT_EQ(clsidFromProgId("Pellion.DavTest.1"), kDavTestClsid);
    const auto key = platform::RegistryKey::open(platform::Hive::LocalMachine,
                                                 "Software\\Classes\\CLSID\\" +
                                                     kDavTestClsid.toString() + "\\InprocServer32");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readText("ThreadingModel"), "Apartment");
    EXPECT_TRUE(platform::RegistryKey::open(platform::Hive::LocalMachine,
                                            "Software\\Classes\\CLSID\\" +
                                                kDavTestClsid.toString() + "\\Programmable"));
    EXPECT_TRUE(succeeded(unregisterModule(PELLION_MODULE)));
    EXPECT_FALSE(clsidFromProgId("Pellion.DavTest"));
}

TEST_F(PellionModule, InterfacesAndTheMethodByName) {
    ComPtr<IDispatch> object;
    ASSERT_TRUE(succeeded(createInstance(*clsidFromProgId("Pellion.DavTest"), object)));
    ComPtr<IDavTest> test;
    EXPECT_TRUE(succeeded(object.as(test)));
    ComPtr<ISupportErrorInfo> errors;
    ASSERT_TRUE(succeeded(object.as(errors)));
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDavTest::iid), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);

    DispId id = 0;
    EXPECT_EQ(object->GetIDsOfNames(u"pellion", &id), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(object->GetIDsOfNames(u"Run", &id), DISP_E_UNKNOWNNAME);
    Variant result;
    EXPECT_EQ(object->Invoke(1, {u"x", u"y"}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(object->Invoke(1, {u"x", std::int32_t{3}, u"z"}, &result), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(object->Invoke(2, {}, &result), DISP_E_MEMBERNOTFOUND);
    // Null texts count as empty ones: no server anywhere, the access fails.
    ASSERT_EQ(object->Invoke(1, {Variant{}, Variant{}, Variant{}}, &result), S_OK);
    EXPECT_EQ(std::get<std::u16string>(result),
              u"初期化スクリプトへのアクセスに失敗しました。\r\n");
    EXPECT_EQ(test->Pellion(u"", u"", u"", nullptr), E_POINTER);
}

TEST(PellionVersion, TheModuleCarriesItsVersion) {
    const auto info = service::install::ReadVersionNote(PELLION_MODULE);
    ASSERT_TRUE(info);
    EXPECT_EQ(service::install::FormatVersion(info->file), "1.0.0.2");
    EXPECT_EQ(service::install::FormatVersion(info->product), "1.0.0.2");
}

} // namespace
} // namespace support::pellion
