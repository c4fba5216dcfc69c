/*
 * Pins down the binder's text, folder and window helpers by exact results. The text cases use code
 * page 932 strings, because a character's second byte there can equal the backslash and byte-wise
 * code would misread it. The folder case builds a real tree on disk and checks what is left of it.
 * The window case opens two hosts and searches them by title, with the search object carrying its
 * find from one call to the next.
 */
#include "folvane/app/util/binder_utils.h"

#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "platform/text.h"
#include "platform/window_directory/window_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace folvane {
namespace {

using platform::sjis;

TEST(BinderUtils, UrlEncodeKeepsTheFormSafeCharacters) {
    std::string text = "a b~";
    UrlEncode(text);
    EXPECT_EQ(text, "a+b%7E");
    text = "AZaz09!$'()*,-._";
    UrlEncode(text);
    EXPECT_EQ(text, "AZaz09!$'()*,-._");
    // The character is the bytes 95 5C: both are escaped, the second one too although it equals an
    // ASCII backslash.
    text = sjis("表") + "/=&";
    UrlEncode(text);
    EXPECT_EQ(text, "%95%5C%2F%3D%26");
}

TEST(BinderUtils, TrimSpacesMbcsTakesHalfAndFullWidthSpaces) {
    EXPECT_EQ(TrimSpacesMbcs(sjis("　abc　")), "abc");
    EXPECT_EQ(TrimSpacesMbcs(sjis(" 　a b　 ")), "a b");
    // A text of nothing but full-width spaces comes back unchanged, not empty.
    EXPECT_EQ(TrimSpacesMbcs(sjis("　　")), sjis("　　"));
    EXPECT_EQ(TrimSpacesMbcs(""), "");
}

TEST(BinderUtils, DeleteFolderTreeTakesAReadOnlyFolderOnlyWhenAsked) {
    // Root ignores permission bits, so the 0500 folder below would protect nothing if this ran as
    // root.
    platform::test_support::runUnprivileged([](const std::string& base) {
        namespace fs = std::filesystem;
        const std::string folder = base + "/work";
        fs::create_directories(folder + "/sub");
        std::ofstream(folder + "/sub/page.dat") << "x";
        std::ofstream(folder + "/a.dat") << "x";
        ::chmod((folder + "/sub").c_str(), 0500); // its file cannot be deleted
        // With 0 the call still removes what it can, a.dat here, and reports 0 although
        // sub/page.dat stays.
        EXPECT_EQ(DeleteFolderTree(folder, 0), 0);
        EXPECT_TRUE(fs::exists(folder + "/sub/page.dat"));
        EXPECT_FALSE(fs::exists(folder + "/a.dat"));
        EXPECT_NE(DeleteFolderTree(folder, 1), 0);
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_EQ(DeleteFolderTree("", 1), 0);
        EXPECT_EQ(DeleteFolderTree(folder, 1), 0);
    });
}

TEST(BinderUtils, SmallTextHelpers) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is the "03" of the expected name.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 12;
    local.tm_hour = 8;
    local.tm_min = 15;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    EXPECT_EQ(MakeWorkFolderName(std::mktime(&local)), "20240312_081530/");

    EXPECT_EQ(StripTrailingSeparator("a/b/", '/'), "a/b");
    EXPECT_EQ(StripTrailingSeparator("a/b", '/'), "a/b");
    EXPECT_EQ(StripTrailingSeparator("a\\", '\\'), "a");
    // The last byte equals the separator but is half of a character, so it has to stay.
    EXPECT_EQ(StripTrailingSeparator(sjis("表"), '\\'), sjis("表")); // 95 5C
    EXPECT_EQ(StripTrailingBackslash(sjis("表") + "\\"), sjis("表"));
    EXPECT_EQ(IntToText(-42), "-42");
    EXPECT_EQ(FormatText("%s-%d", "a", 7), "a-7");
    EXPECT_EQ(FormatText("%s", std::string(3000, 'x').c_str()).size(), 2047u);
}

TEST(BinderUtils, FindWindowByTitleSkipsTheWindowItHolds) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    platform::WindowHost first;
    platform::WindowHost second;
    ASSERT_TRUE(
        first.open(sjis("ヴァルト カルミナ ソレイユ フォルヴァン ビュアー　Version 4.21- a")));
    ASSERT_TRUE(second.open(sjis("  サーバーへほぞん ")));
    const std::string text = sjis("サーバーへほぞん");
    WindowSearch search{0, text};
    EXPECT_EQ(FindWindowByTitle(search), second.handle());
    // The search holding that window finds no other.
    EXPECT_EQ(FindWindowByTitle(search), 0);

    const std::string viewer =
        sjis("ヴァルト カルミナ ソレイユ フォルヴァン ビュアー　Version 4.21-");
    WindowSearch byViewer{0, viewer};
    // False means the window matched and its handle was stored; true means go on. The same window
    // passed again gives true, because the search already holds it.
    EXPECT_FALSE(FindWindowByTitleProc({first.handle(), 1, first.title()}, byViewer));
    EXPECT_EQ(byViewer.found, first.handle());
    EXPECT_TRUE(FindWindowByTitleProc({first.handle(), 1, first.title()}, byViewer));
    EXPECT_TRUE(FindWindowByTitleProc({77, 1, sjis("別の窓")}, byViewer));
}

} // namespace
} // namespace folvane
