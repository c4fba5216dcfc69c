/*
 * Checks how a holder opens, closes and hands over a file descriptor, using real files in a
 * temporary folder. Each test has its own fixture object and so its own folder, which is why names
 * such as "f" start out absent. An empty holder gives -1 from Get.
 */
#include "dokubox/server/util/file_handle.h"

#include "platform/testing/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dokubox {
namespace {

namespace fs = std::filesystem;

class FileHandleTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return temp.file(name); }

    platform::test_support::TempDir temp{"dokubox-util"};
};

TEST_F(FileHandleTest, FailureLeavesTheHolderEmpty) {
    CFileHandle file;
    // The parent folder does not exist, so even CreateAlways cannot make the file.
    EXPECT_FALSE(file.Create(Path("missing/x"), CFileHandle::AccessWrite,
                             CFileHandle::Disposition::CreateAlways));
    EXPECT_FALSE(file.IsValid());
    file.Close(); // nothing to close
    EXPECT_EQ(file.Get(), -1);
}

TEST_F(FileHandleTest, DispositionsFollowTheCreateRules) {
    CFileHandle file;
    EXPECT_FALSE(
        file.Create(Path("f"), CFileHandle::AccessRead, CFileHandle::Disposition::OpenExisting));
    ASSERT_TRUE(
        file.Create(Path("f"), CFileHandle::AccessWrite, CFileHandle::Disposition::CreateNew));
    // Three bytes on disk tell the later openings apart: OpenAlways keeps them, CreateAlways cuts
    // the file to 0.
    ASSERT_EQ(::write(file.Get(), "abc", 3), 3);
    file.Close();
    EXPECT_FALSE(
        file.Create(Path("f"), CFileHandle::AccessWrite, CFileHandle::Disposition::CreateNew));
    EXPECT_TRUE(
        file.Create(Path("f"), CFileHandle::AccessReadWrite, CFileHandle::Disposition::OpenAlways));
    EXPECT_EQ(fs::file_size(Path("f")), 3u);
    // Create runs here on a holder that is still open from OpenAlways.
    EXPECT_TRUE(
        file.Create(Path("f"), CFileHandle::AccessWrite, CFileHandle::Disposition::CreateAlways));
    EXPECT_EQ(fs::file_size(Path("f")), 0u);
}

TEST_F(FileHandleTest, MoveHandsOverOwnership) {
    CFileHandle a;
    ASSERT_TRUE(
        a.Create(Path("f"), CFileHandle::AccessWrite, CFileHandle::Disposition::CreateAlways));
    const int fd = a.Get();
    CFileHandle b(std::move(a));
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(b.Get(), fd);
}

TEST_F(FileHandleTest, AppendRefusesSymbolicLinks) {
    fs::create_symlink(Path("target"), Path("link"));
    CFileHandle file;
    EXPECT_FALSE(file.OpenForAppend(Path("link")));
    // The link dangles, so an open that followed it would have created the target.
    EXPECT_FALSE(fs::exists(Path("target")));
    ASSERT_TRUE(file.OpenForAppend(Path("log")));
    EXPECT_EQ(fs::status(Path("log")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
} // namespace dokubox
