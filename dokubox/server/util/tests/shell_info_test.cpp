/*
 * Checks that icons and type names are chosen from the file name alone, without the files
 * existing. The icon tests compare indexes with each other rather than with fixed numbers, and the
 * type names are compared as code page 932 bytes. The last test changes the process's default
 * locale, since the names follow it, and puts it back.
 */
#include "dokubox/server/util/shell_info.h"

#include "platform/text.h"

#include <QLocale>
#include <cstring>
#include <gtest/gtest.h>

using platform::sjis;

namespace dokubox {
namespace {

TEST(ShellIconIndexTest, OneIndexPerTypeByNameOnly) {
    const int folder = GetShellIconIndex(true, "anything");
    EXPECT_EQ(GetShellIconIndex(true, ""), folder);
    // Names that do not exist anywhere: only the extension counts.
    const int pdf = GetShellIconIndex(false, "/no/such/dir/a.pdf");
    // The second byte of "表" is 5C, the same as a backslash, and must not upset the search for the
    // extension; the upper-case extension must find the same type.
    EXPECT_EQ(GetShellIconIndex(false, sjis("表.PDF")), pdf);
    const int text = GetShellIconIndex(false, "b.txt");
    EXPECT_NE(pdf, folder);
    EXPECT_NE(pdf, text);
    EXPECT_EQ(GetShellIconIndex(false, "noextension"), GetShellIconIndex(false, "x.zzzqqq"));

    const CSystemImageList* small = GetSystemImageList(false);
    const CSystemImageList* large = GetSystemImageList(true);
    EXPECT_EQ(small->IconSize(), 16);
    EXPECT_EQ(large->IconSize(), 32);
    EXPECT_GT(small->Count(), pdf);
    EXPECT_EQ(small->Count(), large->Count());
    EXPECT_TRUE(small->Icon(-1).isNull());
    // Count itself is the first index past the end.
    EXPECT_TRUE(small->Icon(small->Count()).isNull());
}

TEST(ShellTypeNameTest, FolderUnknownAndKnownTypes) {
    char buffer[64];
    EXPECT_EQ(GetShellTypeName(true, "x", buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), sjis("ファイル フォルダー"));
    EXPECT_EQ(GetShellTypeName(false, "a.zzzqqq", buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), sjis("ZZZQQQ ファイル"));
    // "ヂ" is 83 61: its second byte is "a" and must not be upper-cased.
    EXPECT_EQ(GetShellTypeName(false, "a.b" + sjis("ヂ"), buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), "B" + sjis("ヂ ファイル"));
    EXPECT_EQ(GetShellTypeName(false, "noextension", buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), sjis("ファイル"));
    EXPECT_EQ(GetShellTypeName(false, "a.pdf", buffer, sizeof buffer), 1);
    // The exact name depends on the locale in force, so only a non-empty text is required here.
    EXPECT_GT(std::strlen(buffer), 0u);
    // A size of 0 leaves no room even for the terminating NUL, so the call reports 0.
    EXPECT_EQ(GetShellTypeName(false, "a.pdf", buffer, 0), 0);
}

// The programs' start makes Japanese the default locale
// (platform::setUpJapaneseUi); the type names follow it.
TEST(ShellTypeNameTest, TypeNamesAreJapanese) {
    // A default-built QLocale is a copy of the current default, kept for the restore at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const struct {
        const char* fileName;
        const char* typeName;
    } cases[] = {
        {"a.txt", "平文テキストドキュメント"},
        {"b.PDF", "PDF ドキュメント"},
        {"c.jpg", "JPEG 画像"},
        // The database names TOML files in English only.
        {"d.toml", "TOML ファイル"},
    };
    for (const auto& c : cases) {
        char buffer[1024];
        EXPECT_EQ(GetShellTypeName(false, c.fileName, buffer, sizeof buffer), 1);
        EXPECT_EQ(std::string(buffer), sjis(c.typeName)) << c.fileName;
    }
    QLocale::setDefault(previous);
}

} // namespace
} // namespace dokubox
