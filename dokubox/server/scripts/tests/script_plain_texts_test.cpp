// The plain texts of the server-script requests.

#include "dokubox/server/scripts/script_plain_texts.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

TEST(ScriptPlainTexts, UserDirectoryTexts) {
    EXPECT_EQ(BuildUserDirectoryPlainText(3, 12, 2009, 4), "func\x0C"
                                                           "3\x09sid\x0C"
                                                           "12\x09nendoid\x0C"
                                                           "2009\x09"
                                                           "classid\x0C"
                                                           "4\x09");
    EXPECT_EQ(BuildUserDirectoryPlainText(2, 12, 2009, 1), "func\x0C"
                                                           "2\x09sid\x0C"
                                                           "12\x09nendoid\x0C"
                                                           "2009\x09gradeid\x0C"
                                                           "1\x09");
    EXPECT_EQ(BuildUserDirectoryPlainText(1, 12, 2009, 7), "func\x0C"
                                                           "1\x09sid\x0C"
                                                           "12\x09nendoid\x0C"
                                                           "2009\x09");
    EXPECT_EQ(BuildUserDirectoryPlainText(0, 12, 5, 7), "func\x0C"
                                                        "0\x09sid\x0C"
                                                        "12\x09");
}

TEST(ScriptPlainTexts, HomeFolderTexts) {
    EXPECT_EQ(BuildHomeFolderPlainText(false, 0, "ignored"), "func\x0C"
                                                             "0\x09kadaiid\x0C"
                                                             "0\x09");
    EXPECT_EQ(BuildHomeFolderPlainText(true, 3, "4\x0Bp\x0B"), "func\x0C"
                                                               "1\x09kadaiid\x0C"
                                                               "3\x09home\x0C"
                                                               "4\x0Bp\x0B\x09");
}

TEST(ScriptPlainTexts, ResourceRoomTexts) {
    const std::string path = "http://h/dav/12/typ/school/";
    const ResourceRoomItem item{0, "r1", "a.qvx", "T", "A", 0};
    struct Case {
        int func;
        std::string expected;
    } cases[] = {
        {RR_SEARCH, "func\x0C"
                    "0\x09path\x0C" +
                        path},
        {RR_REQUEST_REGISTRATION, "func\x0C"
                                  "1\x09path\x0C" +
                                      path},
        {RR_REGISTER, "func\x0C"
                      "2\x09path\x0C" +
                          path +
                          "\x09sid\x0C"
                          "12\x09title\x0C"
                          "T\x09"
                          "author\x0C"
                          "A\x09"
                          "file\x0C"
                          "a.qvx\x09"
                          "folder\x0C"
                          "r1\x09"
                          "keywd\x0C"
                          "k\x09"},
        {RR_CREATE_FOLDER, "func\x0C"
                           "5\x09sid\x0C"
                           "12\x09path\x0C" +
                               path +
                               "\x09"
                               "folder\x0C"
                               "k"},
        {RR_RENAME_FOLDER, "func\x0C"
                           "8\x09sid\x0C"
                           "12\x09path\x0C" +
                               path +
                               "\x09"
                               "folder\x0C"
                               "k\x09newname\x0C"
                               "N"},
    };
    for (const Case& c : cases) {
        std::string plain;
        ASSERT_TRUE(BuildResourceRoomPlainText(c.func, path, 12, &item, "k", "N", plain)) << c.func;
        EXPECT_EQ(plain, c.expected) << c.func;
    }
    std::string plain = "x";
    EXPECT_FALSE(BuildResourceRoomPlainText(9, path, 12, &item, "k", "N", plain));
    EXPECT_FALSE(BuildResourceRoomPlainText(-1, path, 12, &item, "k", "N", plain));
    EXPECT_FALSE(BuildResourceRoomPlainText(RR_REGISTER, path, 12, nullptr, "k", "N", plain));
    EXPECT_TRUE(plain.empty());
}

} // namespace
} // namespace dokubox
