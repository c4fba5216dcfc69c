/*
 * Checks the text cipher on two levels: through the exports of the shared library, loaded at run
 * time as an outside caller would, and through the C++ functions beneath them. Fixed cipher texts
 * pin the format, so a change that still round-trips but breaks old files is noticed. One test
 * needs MD5 disabled and therefore runs in a process of its own.
 */
#include "support/vcrypt/vcrypt.h"

#include "platform/base64.h"
#include "platform/testing/fresh_process.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace support::vcrypt {

namespace {

// The first four samples run through the lengths 0 to 3, and so through each form of Base64
// padding. They share a beginning because the keystream restarts for each text: "a" is 0x61, its
// cipher byte 0xC3, in "ww==" as in "w9UC".
struct Sample {
    const char* plain;
    const char* cipher;
};

// Cipher texts written by deployed programs; they must never change.
constexpr Sample kSamples[] = {
    {"", ""}, {"a", "ww=="}, {"ab", "w9U="}, {"abc", "w9UC"}, {"Mode=\"3\",", "79gFP/rvBSCD"},
};

using CipherFn = bool (*)(const char*, char*);

// The function pointers are valid only while the object lives, since its handle closes the
// library. If loading fails they stay null, so a test asserts on them before the first call.
struct Library {
    std::unique_ptr<void, int (*)(void*)> handle{dlopen(VCRYPT_LIBRARY, RTLD_NOW | RTLD_LOCAL),
                                                 dlclose};
    CipherFn encrypt = nullptr;
    CipherFn decrypt = nullptr;
    Library() {
        if (handle) {
            encrypt = reinterpret_cast<CipherFn>(dlsym(handle.get(), "Encrypt"));
            decrypt = reinterpret_cast<CipherFn>(dlsym(handle.get(), "Decrypt"));
        }
    }
};

// Room for the Base64 text and its terminating zero: 3 bytes need 4 + 1 = 5, 4 bytes need 8 + 1 =
// 9.
std::size_t encryptedSize(std::size_t n) {
    return 4 * ((n + 2) / 3) + 1;
}

TEST(VCryptLibrary, ExportsPlainNamesThatGiveTheDeployedCipherTexts) {
    const Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    ASSERT_NE(lib.encrypt, nullptr);
    ASSERT_NE(lib.decrypt, nullptr);
    for (const Sample& s : kSamples) {
        const std::string plain = s.plain;
        // Exactly the documented sizes, so an overrun shows under sanitizers.
        std::vector<char> out(encryptedSize(plain.size()), 'X');
        EXPECT_TRUE(lib.encrypt(s.plain, out.data()));
        EXPECT_EQ(std::string(out.data()), s.cipher) << plain;

        std::vector<char> back(plain.size() + 1, 'X');
        EXPECT_TRUE(lib.decrypt(s.cipher, back.data()));
        EXPECT_EQ(std::string(back.data()), plain);
    }
}

// A rejected text is told by the empty result alone; false is kept for a cipher without its key.
// The buffer starts full of "X", so the empty text shows that the terminator was written.
TEST(VCryptLibrary, RejectedCipherTextGivesEmptyTextAndTrue) {
    const Library lib;
    ASSERT_NE(lib.decrypt, nullptr);
    for (const char* bad : {"", "abc", "w*==", "=w==", "w=ww"}) {
        char out[8] = "XXXXXXX";
        EXPECT_TRUE(lib.decrypt(bad, out)) << bad;
        EXPECT_STREQ(out, "") << bad;
    }
}

TEST(VCryptCore, BuildingBlocksMatchTheirStandards) {
    // RFC 1321 and the classic RC4 test vector.
    EXPECT_EQ(platform::base64Encode(vcrypt::md5("").value_or("")), "1B2M2Y8AsgTpgAmY7PhCfg==");
    std::string data = "Plaintext";
    vcrypt::rc4("Key", data);
    EXPECT_EQ(data, "\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3");
}

TEST(VCryptCore, DecipheringUsesTheDeployedDecodingRules) {
    // An "=" inside the text ends the decoding ("ww==" is "a"); the size
    // still comes from the last group, and the bytes left out are deciphered
    // as zeros: there the plain text is the bare keystream.
    std::string keystream(6, '\0');
    // Enciphering zeros yields the keystream itself, as a byte XORed with zero is unchanged.
    vcrypt::rc4(vcrypt::md5("zarqu").value_or(""), keystream);
    // Two groups, the last without padding, make six bytes: the first comes from "ww", the other
    // five stay zero and turn into keystream bytes 1 to 5. The "!!!!" below shows that nothing
    // after the "=" is looked at.
    EXPECT_EQ(vcrypt::decrypt("ww==Zm9v"), "a" + keystream.substr(1));
    EXPECT_EQ(vcrypt::decrypt("ww==!!!!"), "a" + keystream.substr(1));
    // Here the bad character stands before any "=", so it is reached and the text is rejected.
    EXPECT_EQ(vcrypt::decrypt("w*=="), std::nullopt);
}

TEST(VCryptCore, RoundTripsEveryByteAndEveryLength) {
    std::string all;
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    // The lengths are 0, 7, 14 and so on up to 252. As 7 leaves 1 when divided by 3, they take the
    // three padding cases in turn.
    for (std::size_t n = 0; n <= all.size(); n += 7) {
        const std::string plain = all.substr(0, n);
        const std::string cipher = vcrypt::encrypt(plain);
        // The helper counts the terminating zero, which a std::string's size does not.
        EXPECT_EQ(cipher.size(), encryptedSize(n) - 1);
        EXPECT_EQ(cipher.find_first_of("\r\n"), std::string::npos);
        // The same text must give the same cipher text again: no state is carried from one call to
        // the next.
        EXPECT_EQ(vcrypt::encrypt(plain), cipher);
        // The empty cipher text is rejected by the decoder; the export
        // writes the empty text for it, which keeps the round trip.
        if (n > 0) {
            EXPECT_EQ(vcrypt::decrypt(cipher), plain);
        }
    }
}

TEST(VCryptCore, PassPhraseComesFromTheSettingWithTheDeployedDefault) {
    const std::string deployed = vcrypt::encrypt("abc");
    ASSERT_EQ(setenv("VALTO_VCRYPT_PASSPHRASE", "another", 1), 0);
    const std::string other = vcrypt::encrypt("abc");
    EXPECT_NE(other, deployed);
    EXPECT_EQ(other, vcrypt::encrypt("abc", "another"));
    EXPECT_EQ(vcrypt::decrypt(other), "abc");
    // A variable that is set but empty counts as not set.
    ASSERT_EQ(setenv("VALTO_VCRYPT_PASSPHRASE", "", 1), 0);
    EXPECT_EQ(vcrypt::encrypt("abc"), deployed);
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow.
    ASSERT_EQ(unsetenv("VALTO_VCRYPT_PASSPHRASE"), 0);
    EXPECT_EQ(vcrypt::encrypt("abc"), "w9UC");
}

TEST(VCryptLibrary, CallsFromManyThreadsAgree) {
    const Library lib;
    ASSERT_NE(lib.encrypt, nullptr);
    std::vector<std::thread> threads;
    // Each thread counts in its own slot and the vector never grows meanwhile, so no lock is
    // needed. The counts are read only after the joins.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                for (const Sample& s : kSamples) {
                    // Enough for the longest sample: 12 cipher characters and the zero.
                    char out[32];
                    lib.encrypt(s.plain, out);
                    if (std::string(out) != s.cipher)
                        ++failures[t];
                    lib.decrypt(s.cipher, out);
                    if (std::string(out) != s.plain)
                        ++failures[t];
                }
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}

} // namespace

// OpenSSL reads its configuration once per process: the checks run in a
// fresh copy of this program started with that configuration.
TEST(VCryptWithoutMd5, FailsInsteadOfGivingTheTextReadable) {
    // md5Algorithm() keeps its first fetch for the life of the process, so MD5 cannot be switched
    // off once another test has used it.
    if (!platform::test_support::inFreshProcess(
            {{"OPENSSL_CONF", platform::test_support::opensslConfigWithoutMd5()}})) {
        return;
    }
    ASSERT_FALSE(vcrypt::md5("zarqu").has_value()) << "the configuration did not disable MD5";
    EXPECT_THROW(vcrypt::encrypt("Password=\"secret\","), vcrypt::CipherUnavailable);
    // The key is made before the text is looked at, so even the empty text throws.
    EXPECT_THROW(vcrypt::encrypt("", "zarqu"), vcrypt::CipherUnavailable);
    EXPECT_THROW(vcrypt::decrypt("w9UC"), vcrypt::CipherUnavailable);

    const Library lib;
    ASSERT_NE(lib.encrypt, nullptr) << dlerror();
    char out[64];
    std::fill(std::begin(out), std::end(out), 'X');
    EXPECT_FALSE(lib.encrypt("Password=\"secret\",", out));
    EXPECT_STREQ(out, "");
    std::fill(std::begin(out), std::end(out), 'X');
    EXPECT_FALSE(lib.decrypt("w9UC", out));
    EXPECT_STREQ(out, "");
}

} // namespace support::vcrypt
