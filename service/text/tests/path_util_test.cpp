/*
 * Runs the path and URL helpers on fixed texts and on real folders on disk. The text cases mix
 * UTF-8 paths with code page 932 texts whose second byte is a backslash, and compare whole
 * results. Output parameters start with a junk value, so a helper that leaves one unset fails its
 * test. The disk cases share a fixture that gives each test its own temporary folder; they build a
 * small tree there, then check both the return value and what is left.
 */
#include "service/text/path_util.h"

#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "platform/text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::sjis;

namespace service {
namespace {

namespace fs = std::filesystem;

// Adding to an empty text must give an empty text, otherwise a missing folder name would turn into
// the root folder "/".
TEST(TrailingSeparatorTest, SlashHelpers) {
    EXPECT_EQ(AddTrailingSlash(""), "");
    EXPECT_EQ(AddTrailingSlash("a"), "a/");
    EXPECT_EQ(AddTrailingSlash("a/"), "a/");
    EXPECT_EQ(StripTrailingSlash("a//"), "a/");
    EXPECT_EQ(StripTrailingSlash("a"), "a");
    EXPECT_EQ(StripTrailingSlash(""), "");
}

TEST(TrailingSeparatorTest, BackslashHelpersSeeWholeCharacters) {
    // "表" and "ソ" end in the byte 5C but not in a backslash.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash(sjis("表")), sjis("表") + "\\");
    EXPECT_EQ(AddTrailingBackslash("a\\"), "a\\");
    EXPECT_EQ(StripTrailingBackslash(sjis("ソ")), sjis("ソ"));
    // The input is 83 5C 5C 5C. One backslash goes and 83 5C 5C stays, so the 5C that belongs to
    // the character is not counted as a separator.
    EXPECT_EQ(StripTrailingBackslash(sjis("ソ") + "\\\\"), sjis("ソ") + "\\");
}

TEST(SplitLocalPathTest, SplitsAtTheLastSlash) {
    struct Case {
        std::string path;
        std::string folder;
        std::string name;
    };
    // In each row folder + name gives the path again, so a split loses no byte, not even the
    // slash.
    const Case cases[] = {
        {"http://host/a/" + sjis("表") + ".doc", "http://host/a/", sjis("表") + ".doc"},
        {"http://host/a/", "http://host/a/", ""},
        {"/tmp/VTDX_TMP1/資料.txt", "/tmp/VTDX_TMP1/", "資料.txt"},
        {"name", "", "name"},
        {"a\\b", "", "a\\b"}, // a backslash is part of a Linux name
    };
    for (const Case& c : cases) {
        std::string folder = "x";
        std::string name = "x";
        SplitLocalPath(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(GetFileExtensionTest, LastElementOnly) {
    EXPECT_EQ(GetFileExtension("/a/b.QVX"), "QVX");
    // The only dot lies in the folder part, so it must not be taken for the start of an extension.
    EXPECT_EQ(GetFileExtension("/a.d/b"), "");
    EXPECT_EQ(GetFileExtension("b.tar.gz"), "gz");
    EXPECT_EQ(GetFileExtension(sjis("表.txt")), "txt");
    EXPECT_EQ(GetFileExtension(""), "");
}

TEST(UrlTest, IsHttpUrl) {
    EXPECT_TRUE(IsHttpUrl("http://host/"));
    EXPECT_FALSE(IsHttpUrl("https://host/"));
    EXPECT_FALSE(IsHttpUrl("HTTP://host/"));
    // This text is shorter than the prefix it is compared with.
    EXPECT_FALSE(IsHttpUrl("http:/"));
}

TEST(UrlTest, CommonUrlPrefix) {
    struct Case {
        std::string a;
        std::string b;
        std::string prefix;
        // Only zero or non-zero is compared, since the header fixes no exact value for URLs that
        // differ.
        bool zero;
    };
    const Case cases[] = {
        {"http://h/x/a/", "http://h/x/b/", "http://h/x/", false},
        {"http://h/x/", "http://h/x/y/z", "http://h/x/", true},
        {"http://h/x", "http://h/xy/", "http://h/", false},
        {"http://h/X/", "http://h/x/", "http://h/", false},
        {"http://h/" + sjis("表") + "/a", "http://h/" + sjis("表") + "/b",
         "http://h/" + sjis("表") + "/", false},
        {"http://h/a", "http://h/a", "http://h/a/", true},
    };
    for (const Case& c : cases) {
        std::string prefix = "stale";
        const int result = CommonUrlPrefix(c.a, c.b, prefix);
        EXPECT_EQ(prefix, c.prefix) << c.a << " " << c.b;
        EXPECT_EQ(result == 0, c.zero) << c.a << " " << c.b;
    }
    std::string prefix = "stale";
    EXPECT_EQ(CommonUrlPrefix("https://h/", "http://h/", prefix), -1);
    EXPECT_EQ(prefix, "");
}

class LocalTreeTest : public ::testing::Test {
protected:
    // The stream is a temporary, so the file is closed and on disk when the function returns.
    // Being static, it can also be called from the lambda below, which captures nothing.
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    platform::test_support::TempDir temp{"dokubox-util"};
    // Must stay declared after temp: members are initialised in the order of declaration, and root
    // reads temp.
    const fs::path root = temp.path();
};

TEST_F(LocalTreeTest, LocalPathExists) {
    Touch(root / "f");
    // 7 is neither answer, so the 0 below proves that isFolder was written. Before the call for
    // the missing path it holds 1, which shows the reset there too.
    int isFolder = 7;
    EXPECT_EQ(LocalPathExists((root / "f").string(), isFolder), 1);
    EXPECT_EQ(isFolder, 0);
    EXPECT_EQ(LocalPathExists(root.string(), isFolder), 1);
    EXPECT_EQ(isFolder, 1);
    EXPECT_EQ(LocalPathExists((root / "missing").string(), isFolder), 0);
    EXPECT_EQ(isFolder, 0);
}

TEST_F(LocalTreeTest, DeletesTreeWithReadOnlyEntries) {
    const fs::path tree = root / "tree";
    fs::create_directories(tree / "sub" / "deeper");
    Touch(tree / "a.txt");
    Touch(tree / "sub" / "deeper" / "b.txt");
    fs::permissions(tree / "a.txt", fs::perms::owner_read);
    // Without write permission on "sub" an ordinary user cannot remove "deeper" from it. The
    // permission goes last because the tree inside has to be built first.
    fs::permissions(tree / "sub", fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_EQ(DeleteLocalFolderTree(tree.string(), 1), 1);
    EXPECT_FALSE(fs::exists(tree));
}

// Root ignores permissions: the body runs as an ordinary user there.
TEST_F(LocalTreeTest, ReadOnlyFolderStaysWithoutClearing) {
    platform::test_support::runUnprivileged([](const std::string& folder) {
        const fs::path tree = fs::path(folder) / "tree";
        fs::create_directories(tree / "sub");
        Touch(tree / "sub" / "b.txt");
        fs::permissions(tree / "sub", fs::perms::owner_read | fs::perms::owner_exec);

        // "b.txt" cannot be removed from the read-only "sub", so "sub" and "tree" are not empty
        // and stay, hence 0. The next call works on this same tree and differs only in
        // clearReadOnly.
        EXPECT_EQ(DeleteLocalFolderTree(tree.string(), 0), 0);
        EXPECT_TRUE(fs::exists(tree / "sub" / "b.txt"));
        EXPECT_EQ(DeleteLocalFolderTree(tree.string(), 1), 1);
        EXPECT_FALSE(fs::exists(tree));
    });
}

TEST_F(LocalTreeTest, NeverFollowsSymbolicLinks) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    Touch(outside / "keep.txt");
    const fs::path tree = root / "tree";
    fs::create_directories(tree);
    fs::create_directory_symlink(outside, tree / "link");

    // The link goes as an entry of the tree, while its target keeps its content.
    EXPECT_EQ(DeleteLocalFolderTree(tree.string(), 1), 1);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    // A link given as the folder itself is not walked either.
    fs::create_directory_symlink(outside, root / "top-link");
    EXPECT_EQ(DeleteLocalFolderTree((root / "top-link").string(), 1), 0);
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(LocalTreeTest, MissingFolderRemovesNothing) {
    EXPECT_EQ(DeleteLocalFolderTree((root / "missing").string(), 1), 0);
}

} // namespace
} // namespace service
