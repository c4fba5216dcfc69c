/*
 * Checks the cipher component through COM: its registration and removal, its agreement with the
 * cipher library, and its refusal of bad input. The fixture registers the component in a private
 * registry before each test body and creates the instance by class id, so no test relies on
 * another's registration.
 */
#include "outside/cipher/testing/cipher_registration.h"
#include "platform/com/activation.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "service/cipher/cipher_contract.h"
#include "support/vcrypt/vcrypt.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::com;
using service::IValtoCrypt;

class CipherComponent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        ASSERT_EQ(createInstance(service::kValtoCryptClsid, cipher), S_OK);
        ASSERT_TRUE(cipher);
    }
    // Declared before the instance, so it exists before SetUp registers anything and outlives the
    // release of the cipher.
    const outside::test_support::ScopedPrivateRegistry registry;
    ComPtr<IValtoCrypt> cipher;
};

TEST_F(CipherComponent, IsRegisteredByClassIdAndProgIdAndMarkedInstalled) {
    EXPECT_EQ(clsidFromProgId(service::kValtoCryptProgId), service::kValtoCryptClsid);
    EXPECT_EQ(inprocServerPath(service::kValtoCryptClsid),
              outside::test_support::cipherComponentPath());
    EXPECT_TRUE(platform::RegistryKey::open(platform::Hive::LocalMachine,
                                            "SOFTWARE\\OrbenValto\\ValtoCrypt"));
    ASSERT_TRUE(outside::test_support::unregisterCipherComponentForTests());
    EXPECT_FALSE(platform::RegistryKey::open(platform::Hive::LocalMachine,
                                             "SOFTWARE\\OrbenValto\\ValtoCrypt"));
    // The fixture still holds its own instance here; removing the registration is enough to make a
    // new creation fail.
    ComPtr<IValtoCrypt> none;
    EXPECT_EQ(createInstance(service::kValtoCryptClsid, none), REGDB_E_CLASSNOTREG);
}

TEST_F(CipherComponent, EnciphersLikeTheCipherLibrary) {
    const std::string texts[] = {"", "a", "Mode=\"3\",", platform::sjis("ServerURL=\"サーバー\","),
                                 std::string(1021, 'x')};
    for (const std::string& plain : texts) {
        std::u16string out = u"untouched";
        // The library takes code page 932 bytes and the component UTF-16, so the text is converted
        // on the way in and back again after decryption.
        ASSERT_EQ(cipher->Encrypt(platform::cp932ToUtf16(plain), &out), S_OK);
        const std::string expected = support::vcrypt::encrypt(plain);
        // Widens each byte of the library's result to one UTF-16 unit, without a code page
        // conversion.
        EXPECT_EQ(out, std::u16string(expected.begin(), expected.end()));

        std::u16string back;
        ASSERT_EQ(cipher->Decrypt(out, &back), S_OK);
        EXPECT_EQ(platform::utf16ToCp932(back), plain);
    }
}

TEST_F(CipherComponent, RefusesWhatIsNoCipherTextAndLeavesTheOutput) {
    for (const std::u16string bad : {u"abc", u"w*==", u"=w==", u"ww=\u00e9"}) {
        std::u16string out = u"untouched";
        EXPECT_EQ(cipher->Decrypt(bad, &out), E_INVALIDARG);
        EXPECT_EQ(out, u"untouched");
    }
    EXPECT_EQ(cipher->Encrypt(u"a", nullptr), E_POINTER);
    EXPECT_EQ(cipher->Decrypt(u"ww==", nullptr), E_POINTER);
}

} // namespace
