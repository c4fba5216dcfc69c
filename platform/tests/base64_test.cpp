#include "platform/base64.h"

#include <gtest/gtest.h>

namespace platform {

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
        EXPECT_EQ(base64EncodedLength(c.bytes.size()), c.text.size());
        char buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), 'X');
        EXPECT_EQ(base64Encode(c.bytes.data(), c.bytes.size(), buffer), c.text.size());
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        if (!c.text.empty()) { // an empty text is refused by the decoder
            EXPECT_EQ(base64Decode(c.text).value_or("?"), c.bytes) << c.text;
            EXPECT_EQ(base64Decode(c.text, Base64Decoding::Lenient).value_or("?"), c.bytes);
        }
    }
}

TEST(Base64Test, DecodeBufferForm) {
    unsigned char out[8] = {};
    EXPECT_EQ(base64DecodedSize("QQ=="), 1u);
    EXPECT_EQ(base64Decode("QQ==", out), 1u);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(base64DecodedSize("QUI="), 2u);
    EXPECT_EQ(base64DecodedSize("QUJD"), 3u);
    // The size comes from the length and the last group alone.
    EXPECT_EQ(base64DecodedSize("!!!!!!!="), 5u);
}

TEST(Base64Test, DecodeErrors) {
    unsigned char out[8];
    for (const char* text : {"QQ=", "Q===", "=QQQ", "QQ!=", "Q", ""}) {
        EXPECT_FALSE(base64Decode(text, out).has_value()) << text;
        EXPECT_FALSE(base64Decode(std::string(text)).has_value()) << text;
        EXPECT_FALSE(base64Decode(text, Base64Decoding::Lenient).has_value()) << text;
    }
    EXPECT_FALSE(base64DecodedSize("QQ=").has_value());
    EXPECT_FALSE(base64Decode(std::string("QQ==\0AAA", 8)).has_value());
}

TEST(Base64Test, PaddingEndsTheDecoding) {
    unsigned char out[8] = {};
    // Whatever follows the first "=" is not decoded.
    EXPECT_EQ(base64Decode("QQ==QUJD", out), 1u);
    EXPECT_EQ(base64Decode("QUI=QUJD", out), 2u);
    EXPECT_EQ(base64Decode("QQ==QUJD"), "A");
}

// The deployed cipher library's rules, which its existing files rely on.
TEST(Base64Test, LenientDecodingKeepsTheSizeOfTheLastGroup) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"length not a multiple of four", "Zm9vY", std::nullopt},
        {"character outside the alphabet", "Zm9v-mFy", std::nullopt},
        {"padding in the first place", "=m9v", std::nullopt},
        {"padding in the second place", "Z=9v", std::nullopt},
        {"one pad", "Zm8=", std::string("fo")},
        // "=" in the third place of an inner group ends the decoding: the
        // size still comes from the last group, the rest stays zero.
        {"early end", "Zg==Zm9v", std::string("f\0\0\0\0\0", 6)},
        {"nothing looked at after the end", "Zg==!!!!", std::string("f\0\0\0\0\0", 6)},
        {"a NUL after the end", std::string("Zg==\0\0\0\0", 8), std::string("f\0\0\0\0\0", 6)},
        {"pad then data in the last group", "Zm=v", std::string("f\0", 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base64Decode(c.text, Base64Decoding::Lenient), c.expected) << c.name;
}

} // namespace

} // namespace platform
