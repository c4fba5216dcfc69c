// Saving a binder over an existing file keeps the file itself: links,
// owner, group and mode; it works where only the file may be written, for
// the longest names, and it clears what killed saves left behind.

#include "folvane/document/file/xfile.h"
#include "folvane/document/page/page_document.h"
#include "platform/file_replace.h"

#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace folvane {
namespace {

constexpr uid_t kOtherUser = 65534; // nobody

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A document whose save differs from the bytes "old".
struct SaveFixture : DocumentFixture {
    SaveFixture() { document->page().SetName(u"新しい"); }
    std::string file(const std::string& name) { return base.file(name); }
    int hiddenFiles(const std::string& folder) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            n += e.path().filename().string().front() == '.' ? 1 : 0;
        }
        return n;
    }
};

TEST(BinderSaveTest, ThroughASymbolicLinkIntoItsTarget) {
    SaveFixture f;
    const std::string real = f.file("real.qvx");
    const std::string link = f.file("link.qvx");
    writeAll(real, {'o', 'l', 'd'});
    ASSERT_EQ(::symlink("real.qvx", link.c_str()), 0);
    ASSERT_EQ(f.document->Save(link), XFILE_STATUS_OK);
    EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
    EXPECT_EQ(fs::read_symlink(link), "real.qvx");
    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(real, 200), XFILE_STATUS_OK);
    EXPECT_EQ(reader.document->page().Name(), u"新しい");
}

TEST(BinderSaveTest, HardLinksStayOneFile) {
    SaveFixture f;
    const std::string one = f.file("one.qvx");
    const std::string two = f.file("two.qvx");
    writeAll(one, {'o', 'l', 'd'});
    ASSERT_EQ(::link(one.c_str(), two.c_str()), 0);
    const ino_t inode = statOf(one).st_ino;
    ASSERT_EQ(f.document->Save(one), XFILE_STATUS_OK);
    EXPECT_EQ(statOf(one).st_ino, inode);
    EXPECT_EQ(statOf(two).st_ino, inode);
    EXPECT_EQ(statOf(one).st_nlink, 2u);
    EXPECT_NE(readAll(two), (std::vector<char>{'o', 'l', 'd'}));
}

TEST(BinderSaveTest, OwnerAndGroupStay) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    SaveFixture f;
    const std::string path = f.file("theirs.qvx");
    writeAll(path, {'o', 'l', 'd'});
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    EXPECT_EQ(statOf(path).st_uid, kOtherUser);
    EXPECT_EQ(statOf(path).st_gid, kOtherUser);
    EXPECT_NE(readAll(path), (std::vector<char>{'o', 'l', 'd'}));
}

// Runs save in a child process without the right to create files in the
// target's folder (as another user when we are root, who may create files
// anywhere); returns its status.
int saveWhereNoFileCanBeMade(SaveFixture& f, const std::string& folder, const std::string& path) {
    const bool root = ::geteuid() == 0;
    if (root) {
        // The other user reaches the work folders, may write the file and
        // may not create files beside it.
        fs::permissions(f.base.path(), fs::perms::all, fs::perm_options::add);
        for (const auto& e : fs::recursive_directory_iterator(f.base.path())) {
            fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
        }
        ::chown(path.c_str(), kOtherUser, kOtherUser);
        ::chmod(folder.c_str(), 0755);
    } else {
        ::chmod(folder.c_str(), 0555);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (root && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) {
            ::_exit(100);
        }
        ::_exit(f.document->Save(path));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BinderSaveTest, AWritableFileInAFolderClosedToNewFiles) {
    SaveFixture f;
    const std::string folder = f.file("closed");
    fs::create_directory(folder);
    const std::string path = folder + "/binder.qvx";
    writeAll(path, {'o', 'l', 'd'});
    EXPECT_EQ(saveWhereNoFileCanBeMade(f, folder, path), XFILE_STATUS_OK);
    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(path, 200), XFILE_STATUS_OK);
    EXPECT_EQ(reader.document->page().Name(), u"新しい");
    EXPECT_EQ(f.hiddenFiles(folder), 0);
}

TEST(BinderSaveTest, NamesUpToTheLongestAFolderHolds) {
    SaveFixture f;
    for (const std::size_t length : {248u, 251u, 255u}) {
        SCOPED_TRACE(length);
        const std::string path = f.file(std::string(length - 4, 'a') + ".qvx");
        ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
        ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK); // over itself
        EXPECT_GT(fs::file_size(path), 0u);
        fs::remove(path);
    }
}

TEST(BinderSaveTest, LeftoversOfKilledSavesGoWithTheNextSave) {
    SaveFixture f;
    const std::string path = f.file("binder.qvx");
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    // Saves that died half-way leave their unfinished replacement (each new
    // one clears the one before).
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        if (child == 0) {
            platform::FileReplacement replacement(path);
            const char part[] = "e_data__0015";
            ::_exit(::write(replacement.fd(), part, sizeof part) > 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ASSERT_EQ(f.hiddenFiles(f.base.path()), 1);
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    EXPECT_EQ(f.hiddenFiles(f.base.path()), 0);

    // One in progress in another process is left alone.
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        platform::FileReplacement replacement(path);
        char c = 1;
        ::write(toParent[1], &c, 1);
        ::read(toChild[0], &c, 1);
        ::_exit(replacement.path().empty() || fs::exists(replacement.path()) ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(f.document->Save(path), XFILE_STATUS_OK);
    EXPECT_EQ(f.hiddenFiles(f.base.path()), 1);
    ::write(toChild[1], &c, 1);
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) {
        ::close(fd);
    }
}

} // namespace
} // namespace folvane
