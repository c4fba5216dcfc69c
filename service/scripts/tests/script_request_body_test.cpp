// The form body of the server-script requests.

#include "service/scripts/script_request_body.h"

#include <gtest/gtest.h>

namespace service {
namespace {

TEST(ScriptRequestBody, PairsAndBody) {
    std::string plain;
    AppendScriptPair(plain, "func", 1);
    AppendScriptPair(plain, "home", "a b");
    EXPECT_EQ(plain, "func\x0C"
                     "1\x09home\x0C"
                     "a b\x09");
    EXPECT_EQ(ScriptRequestBody("ab+/="), "crypt=ab%2B%2F%3D");
    EXPECT_EQ(ScriptRequestBody(""), "crypt=");
}

TEST(ScriptRequestBody, SeparatorsInTypedValues) {
    EXPECT_FALSE(HasScriptSeparator("普通の題名 (1)"));
    EXPECT_TRUE(HasScriptSeparator("T\x09sid\x0C"
                                   "99"));
    EXPECT_TRUE(HasScriptSeparator("a\x0C"));
    EXPECT_FALSE(HasScriptSeparator("a\x0B"));
    EXPECT_TRUE(HasScriptSeparator("a\x0B", true));
}

} // namespace
} // namespace service
