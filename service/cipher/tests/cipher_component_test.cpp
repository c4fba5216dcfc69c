/*
 * Checks the wrapper against a component registered in a private registry for each test. The cases
 * cover the way there and back, the behaviour without a registration, and calls from several
 * threads. Order matters in all of them: the component must be registered before a wrapper is
 * constructed, since construction is when it is looked up.
 */
#include "service/cipher/cipher_component.h"

#include "outside/cipher/testing/cipher_registration.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using outside::test_support::registerCipherComponentForTests;
using outside::test_support::ScopedPrivateRegistry;

// Covers a single character, a whole entry, double-byte text, a long text and control characters.
// Both round-trip tests use it.
std::vector<std::string> sampleTexts() {
    return {"a", "Mode=\"3\",", platform::sjis("SchoolName=\"ヴァルト小学校\","),
            std::string(700, 'z'), "tab\tand\x7f bytes"};
}

TEST(CipherComponent, EnciphersAndBack) {
    const ScopedPrivateRegistry registry;
    ASSERT_TRUE(registerCipherComponentForTests());
    const service::CipherComponent crypt;
    for (const std::string& plain : sampleTexts()) {
        std::string cipher;
        ASSERT_TRUE(crypt.Encrypt(plain, cipher));
        // Without this check a component that hands its input back unchanged would pass.
        EXPECT_NE(cipher, plain);
        std::string back;
        ASSERT_TRUE(crypt.Decrypt(cipher, back));
        EXPECT_EQ(back, plain);
    }
    // A preset text shows that a failed call does not even clear its output.
    std::string out = "untouched";
    EXPECT_FALSE(crypt.Decrypt("not base64!", out));
    EXPECT_EQ(out, "untouched");
}

TEST(CipherComponent, WithoutTheComponentEveryCallFailsAndLeavesItsOutput) {
    const ScopedPrivateRegistry registry; // nothing registered
    service::CipherComponent crypt;
    std::string out = "untouched";
    EXPECT_FALSE(crypt.Encrypt("a", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(crypt.Decrypt("ww==", out));
    EXPECT_EQ(out, "untouched");

    // The constructor tries once; the calls themselves never retry.
    ASSERT_TRUE(registerCipherComponentForTests());
    // Still fails although the component is now registered, because the null pointer from
    // construction stays until CreateInstance is called.
    EXPECT_FALSE(crypt.Encrypt("a", out));
    EXPECT_TRUE(crypt.CreateInstance());
    EXPECT_TRUE(crypt.Encrypt("a", out));
    EXPECT_EQ(out, "ww==");
}

// Results made on one thread are the reference; each worker must reproduce them 300 times over in
// both directions.
TEST(CipherComponent, CallsFromEightThreadsAgreeWithOneThread) {
    const ScopedPrivateRegistry registry;
    ASSERT_TRUE(registerCipherComponentForTests());
    const service::CipherComponent crypt; // made here, called from the workers
    const std::vector<std::string> texts = sampleTexts();
    std::vector<std::string> expected;
    for (const std::string& t : texts) {
        std::string cipher;
        ASSERT_TRUE(crypt.Encrypt(t, cipher));
        expected.push_back(cipher);
    }
    // Each worker counts in its own element, so no lock is needed, and the main thread reads the
    // counts only after the joins.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        // w is copied because the loop goes on changing it; everything else is taken by reference
        // and outlives the workers, which are joined below.
        workers.emplace_back([&, w] {
            const service::CipherComponent own; // and one made on the worker itself
            for (int round = 0; round < 300; ++round) {
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    std::string cipher;
                    std::string plain;
                    // Even rounds use the wrapper shared by all workers, odd rounds the worker's
                    // own.
                    const service::CipherComponent& c = round % 2 == 0 ? crypt : own;
                    if (!c.Encrypt(texts[i], cipher) || cipher != expected[i])
                        ++mismatches[w];
                    if (!c.Decrypt(expected[i], plain) || plain != texts[i])
                        ++mismatches[w];
                }
            }
        });
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

} // namespace
