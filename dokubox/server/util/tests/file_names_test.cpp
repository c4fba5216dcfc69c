/*
 * Runs ValidateFileName over a table of names and checks both the result and the message, which
 * differs between a forbidden character and the other reasons for refusal.
 */
#include "dokubox/server/util/file_names.h"

#include "platform/text.h"

#include <gtest/gtest.h>

using platform::sjis;

namespace dokubox {
namespace {

TEST(ValidateFileNameTest, Table) {
    const std::string invalid = sjis("ファイル名が無効かまたは長すぎます。");
    const std::string badChars = sjis("ファイル名に \\/:,;*?\"<>| は使えません。");
    struct Case {
        std::string name;
        int valid;
        const std::string* message;
    };
    // The limit of 215 counts bytes, not characters. Device names are refused in either case and
    // with a bare trailing dot, but pass with an extension.
    const Case cases[] = {
        {std::string(215, 'a'), 1, nullptr},
        {std::string(216, 'a'), 0, &invalid},
        {"", 0, &invalid},
        {"a:b", 0, &badChars},
        {"a|b", 0, &badChars},
        {"a\\b", 0, &badChars},
        {"CON", 0, &invalid},
        {"nul.", 0, &invalid},
        {"AUX", 0, &invalid},
        {"prn.", 0, &invalid},
        {"con.txt", 1, nullptr},
        {"prn.txt", 1, nullptr},
        {"auxiliary", 1, nullptr},
        {".profile", 0, &invalid},
        {sjis("表.txt"), 1, nullptr},                     // 95 5C
        {sjis("ソフト"), 1, nullptr},                     // 83 5C
        {sjis("ポ"), 1, nullptr},                         // 83 7C
        {std::string(213, 'a') + sjis("表"), 1, nullptr}, // exactly 215 bytes
    };
    for (const Case& c : cases) {
        // Starts with old text to show that a valid name clears the message.
        std::string message = "stale";
        EXPECT_EQ(ValidateFileName(c.name, message), c.valid) << c.name;
        EXPECT_EQ(message, c.message ? *c.message : std::string()) << c.name;
    }
    // The 11 forbidden characters must take one byte each after the conversion.
    EXPECT_EQ(badChars.size(), sjis("ファイル名に ").size() + 11 + sjis(" は使えません。").size());
}

} // namespace
} // namespace dokubox
