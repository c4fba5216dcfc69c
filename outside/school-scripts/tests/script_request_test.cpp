// Reading the stand-ins' request bodies: form decoding and the fields.

#include "outside/school-scripts/script_request.h"

#include <gtest/gtest.h>

namespace outside::school {
namespace {

TEST(ScriptRequestFields, PairsAndRefusals) {
    // Each pair is key, 0x0C, value, 0x09.
    const auto fields = SplitFields("func\x0C"
                                    "3\x09sid\x0C"
                                    "12\x09nendoid\x0C"
                                    "2009\x09");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->at("func"), "3");
    EXPECT_EQ(fields->at("nendoid"), "2009");
    // The closing 0x09 may be missing from the last pair; the study script is stricter and checks
    // that itself.
    EXPECT_TRUE(SplitFields("func\x0C"
                            "5\x09"
                            "folder\x0C"
                            "a"));
    EXPECT_FALSE(SplitFields("func\x0C"
                             "1\x09"
                             "func\x0C"
                             "2\x09"))
        << "a key given twice";
    // "garbage" has no 0x0C, so it is no pair.
    EXPECT_FALSE(SplitFields("func\x0C"
                             "1\x09garbage\x09"));
    // A key must not be empty.
    EXPECT_FALSE(SplitFields("\x0C"
                             "1\x09"));
}

TEST(ScriptRequestFields, FormDecoding) {
    // "+" is a space while an escaped %2B stays a plus; hex digits may be in either case.
    EXPECT_EQ(FormDecode("a+b%2Bc%3d"), "a b+c=");
    // An escape cut short, or one without hex digits, refuses the whole text.
    EXPECT_FALSE(FormDecode("ab%2"));
    EXPECT_FALSE(FormDecode("ab%zz"));
}

} // namespace
} // namespace outside::school
