/*
 * Checks the Base64 encoder and both decoder forms against fixed texts. The buffer forms take a
 * null output to ask for a size, while the string form of the decoder returns an optional.
 * Malformed input gives -1 from the one and no value from the other.
 */
#include "dokubox/server/util/base64.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

TEST(Base64Test, EncodeTableAndSizes) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"A", "QQ=="},
        {"AB", "QUI="},
        {"ABC", "QUJD"},
        {"ABCD", "QUJDRA=="},
        {std::string("\xff\xfe\x00", 3), "//4A"},
        {"\xe5\xb1\xb1", "5bGx"},
    };
    for (const Case& c : cases) {
        // With no buffer the result is the size to allocate, terminating NUL included: "AB" gives
        // 5 here and 4 once written.
        EXPECT_EQ(Base64Encode(c.bytes.data(), c.bytes.size(), nullptr), c.text.size() + 1);
        char buffer[32];
        EXPECT_EQ(Base64Encode(c.bytes.data(), c.bytes.size(), buffer), c.text.size());
        EXPECT_EQ(std::string(buffer), c.text);
        if (!c.text.empty()) { // an empty text is refused by the decoder
            EXPECT_EQ(Base64Decode(c.text).value_or("?"), c.bytes) << c.text;
        }
    }
}

TEST(Base64Test, DecodeBufferForm) {
    unsigned char out[8] = {};
    EXPECT_EQ(Base64Decode("QQ==", nullptr), 1);
    EXPECT_EQ(Base64Decode("QQ==", out), 1);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(Base64Decode("QUI=", nullptr), 2);
    EXPECT_EQ(Base64Decode("QUJD", nullptr), 3);
}

TEST(Base64Test, DecodeErrors) {
    unsigned char out[8];
    for (const char* text : {"QQ=", "Q===", "=QQQ", "QQ!=", "Q", ""}) {
        EXPECT_EQ(Base64Decode(text, out), -1) << text;
        EXPECT_FALSE(Base64Decode(std::string(text)).has_value()) << text;
    }
    EXPECT_EQ(Base64Decode(nullptr, out), -1);
    EXPECT_EQ(Base64Decode(nullptr, nullptr), -1);
    // The explicit length keeps the NUL and the three letters after it in the string, so this
    // checks that a NUL is not taken for the end.
    EXPECT_FALSE(Base64Decode(std::string("QQ==\0AAA", 8)).has_value());
}

TEST(Base64Test, PaddingEndsTheDecoding) {
    unsigned char out[8] = {};
    // Whatever follows the first "=" is not decoded.
    EXPECT_EQ(Base64Decode("QQ==QUJD", out), 1);
    EXPECT_EQ(Base64Decode("QUI=QUJD", out), 2);
}

} // namespace
} // namespace dokubox
