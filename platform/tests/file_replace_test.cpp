/*
 * Replaces files and checks what readers, links, modes and owners see of it, then checks temporary
 * files and the sweeps that clear what killed processes left. A replacement collects its content
 * in a separate file, reached by fd() or path(), and commit() puts it in place: by a rename, or
 * inside the existing file where a rename would split hard links, lose the owner or is not
 * permitted. Destroying it without a commit drops the content. Results are error codes, so
 * ASSERT_FALSE means success. Killed writers run in forked children, and the tests judge them by
 * listing the folder afterwards.
 */
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// also shows that the file exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stream is a temporary that closes at the end of its statement, so the bytes are written
// before the chmod. The chmod sets the mode exactly, whatever the umask. An existing file is
// truncated and keeps its inode and links.
void writeRaw(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

// Sorted, because a directory is listed in no fixed order and the tests compare whole lists. Names
// beginning with a dot are included, so a leftover temporary file shows up.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The umask can only be read by setting it, so the second call puts the old one back. No other
// thread should create files in between, as they would get the mask 022.
mode_t processUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Null when there is no such user. The result lies in static storage that a later lookup may
// overwrite, so take the ids from it at once.
const passwd* nobody() {
    return ::getpwnam("nobody");
}

// Runs steps where permissions apply: as root (where they do not) in a child
// process that has become "nobody", else here as ourselves. 0 when every
// step passed, else the number of the step that failed.
int unprivileged(const std::function<int()>& steps) {
    if (::geteuid() != 0)
        return steps();
    const passwd* user = nobody();
    if (user == nullptr)
        return -1;
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    const pid_t pid = ::fork();
    // The child ends in _exit, which skips the exit handlers and the flushing of buffers copied
    // from the parent. Only the exit status gets back, not a test failure recorded in the child,
    // so steps report by number; keep those below 100, since 100 means the change of user failed
    // and 101 that the child did not exit normally.
    if (pid == 0) {
        // Groups first, then the group id, then the user id: once setuid has given up root, the
        // other two are no longer permitted.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        ::_exit(steps());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A folder the unprivileged steps own (when run as root: chowned to nobody).
void handOver(const std::string& path) {
    // Without root the folder already belongs to the user who will run the steps, so there is
    // nothing to do.
    if (::geteuid() == 0 && nobody() != nullptr)
        (void)!::chown(path.c_str(), nobody()->pw_uid, nobody()->pw_gid);
}

class FileReplaceTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with an empty folder
    // path.
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        ::chmod(dir_.path().c_str(), 0755); // reachable by the unprivileged steps
    }
    test_support::TempDir dir_{"replace-test"};
    // Built from dir_, which must therefore be declared first. The file itself does not exist
    // until a test writes it.
    std::string target_ = dir_.file("a.ini");
};

} // namespace

TEST_F(FileReplaceTest, NewFileGetsTheRequestedModeAndAnExistingOneKeepsItsOwn) {
    ReplaceOptions options;
    options.newFileMode = 0640;
    ASSERT_FALSE(replaceFile(target_, "first", options));
    EXPECT_EQ(readAll(target_), "first");
    // The umask applies to a new file as with open: 0640 stays 0640 under 022 but becomes 0600
    // under 077. The mask 07777 would also reveal a stray setuid, setgid or sticky bit.
    EXPECT_EQ(test_support::statOf(target_).st_mode & 07777, 0640 & ~processUmask());

    // Here the umask must have no say: each mode is set on the existing file and has to come back
    // unchanged.
    for (const mode_t mode : {0600, 0640, 0604, 0700}) {
        ::chmod(target_.c_str(), mode);
        FileReplacement replacement(target_, options);
        ASSERT_FALSE(replacement.error());
        // The new content is private to the writer exactly as the old one was.
        const std::string temp = replacement.path();
        EXPECT_EQ(test_support::statOf(temp).st_mode & 07777, mode);
        EXPECT_TRUE(S_ISREG(test_support::statOf(temp).st_mode));
        // The temporary file lies in the target's own folder, as a rename cannot cross file
        // systems, and its leading dot marks it as hidden.
        EXPECT_EQ(temp.substr(0, dir_.folder().size() + 1), dir_.folder() + ".");
        ASSERT_EQ(::write(replacement.fd(), "next", 4), 4);
        EXPECT_EQ(readAll(target_), "first"); // nothing visible before the commit
        ASSERT_FALSE(replacement.commit());
        EXPECT_EQ(readAll(target_), "next");
        EXPECT_EQ(test_support::statOf(target_).st_mode & 07777, mode) << std::oct << mode;
        // The 0666 must be ignored because the file exists. This call also restores the content
        // "first" that the next round expects to find.
        ASSERT_FALSE(replaceFile(target_, "first", {.newFileMode = 0666, .durable = true}));
        EXPECT_EQ(test_support::statOf(target_).st_mode & 07777, mode) << std::oct << mode;
    }
    EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{"a.ini"});
}

TEST_F(FileReplaceTest, FailuresAreReportedAndLeaveNothingBehind) {
    std::filesystem::create_directory(dir_.file("sub"));
    ::symlink("loop2", dir_.file("loop1").c_str());
    ::symlink("loop1", dir_.file("loop2").c_str());
    struct Case {
        const char* name;
        std::string path;
        std::errc expected;
    };
    // Each path fails for a reason of its own. loop1 leads to loop2 and back, so following the
    // links never arrives anywhere; the trailing slash asks for a folder even though no a.ini
    // exists.
    const Case cases[] = {
        {"missing folder", dir_.file("missing/a.ini"), std::errc::no_such_file_or_directory},
        {"a folder", dir_.file("sub"), std::errc::is_a_directory},
        {"a trailing slash", dir_.file("a.ini/"), std::errc::is_a_directory},
        {"a loop of links", dir_.file("loop1"), std::errc::too_many_symbolic_link_levels},
    };
    for (const Case& c : cases) {
        FileReplacement replacement(c.path);
        EXPECT_EQ(replacement.error(), c.expected) << c.name;
        // A replacement that failed to start keeps its error: commit() returns the same one and
        // must not report success.
        EXPECT_EQ(replacement.commit(), c.expected) << c.name;
        EXPECT_EQ(replaceFile(c.path, "x"), c.expected) << c.name;
    }
    // No a.ini in the list: the path with the trailing slash did not create the file either.
    EXPECT_EQ(entries(dir_.path()), (std::vector<std::string>{"loop1", "loop2", "sub"}));
    EXPECT_TRUE(entries(dir_.file("sub")).empty());

    FileReplacement once(target_);
    ASSERT_FALSE(once.commit());
    EXPECT_TRUE(once.commit()) << "a second commit is not a success";
}

TEST_F(FileReplaceTest, WritesThroughSymbolicLinksWhichStayLinks) {
    std::filesystem::create_directory(dir_.file("data"));
    const std::string real = dir_.file("data/real.ini");
    const std::string made = dir_.file("data/made.ini");
    struct Case {
        const char* name;
        std::string link;
        std::string pointsAt;
        std::string written;
    };
    // A relative link counts from the folder that holds it, not from the working directory.
    // chain.ini leads to rel.ini, that to data/real.ini, so two steps have to be followed.
    const Case cases[] = {
        {"absolute", dir_.file("abs.ini"), real, real},
        {"relative", dir_.file("rel.ini"), "data/real.ini", real},
        {"a link to a link", dir_.file("chain.ini"), "rel.ini", real},
        {"dangling: the file is made where it points", dir_.file("new.ini"), "data/made.ini", made},
    };
    for (const Case& c : cases)
        ASSERT_EQ(::symlink(c.pointsAt.c_str(), c.link.c_str()), 0) << c.name;
    for (const Case& c : cases) {
        // Reset before each case, so that content from the previous one cannot pass for a success.
        // The case's name serves as the new content and differs each time.
        writeRaw(real, "old", 0600);
        ASSERT_FALSE(replaceFile(c.link, c.name)) << c.name;
        EXPECT_TRUE(S_ISLNK(test_support::statOf(c.link).st_mode)) << c.name;
        EXPECT_EQ(readAll(c.written), c.name);
        EXPECT_EQ(test_support::statOf(real).st_mode & 07777, 0600u) << c.name;
    }
    // The listing of the real files' folder shows that no temporary file stayed beside them.
    EXPECT_EQ(entries(dir_.file("data")), (std::vector<std::string>{"made.ini", "real.ini"}));
}

TEST_F(FileReplaceTest, HardLinksStayOneFile) {
    const std::string other = dir_.file("b.ini");
    writeRaw(target_, "a much longer old content than the new one", 0640);
    ASSERT_EQ(::link(target_.c_str(), other.c_str()), 0);
    // A rename would put a new inode at a.ini and leave b.ini with the old content. The same inode
    // and a link count of 2 at the end show that the file was written in place.
    const ino_t inode = test_support::statOf(target_).st_ino;

    // 3 bytes over 42: without cutting the file to its new length, the tail of the old content
    // would remain. The second write then goes the other way, from 3 bytes to 28.
    ASSERT_FALSE(replaceFile(target_, "new"));
    EXPECT_EQ(readAll(other), "new");
    ASSERT_FALSE(replaceFile(other, "newer and longer than before"));
    EXPECT_EQ(readAll(target_), "newer and longer than before");
    EXPECT_EQ(test_support::statOf(target_).st_ino, inode);
    EXPECT_EQ(test_support::statOf(target_).st_nlink, 2u);
    EXPECT_EQ(test_support::statOf(target_).st_mode & 07777, 0640u);
}

TEST_F(FileReplaceTest, StreamingWritersMayOpenThePathAndUncommittedContentIsDropped) {
    // Both ways of committing must look alike from outside: the second link forces the write in
    // place, which also may not touch the target before commit().
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "written in place" : "renamed");
        writeRaw(target_, "old content", 0600);
        if (hardLinked) {
            ASSERT_EQ(::link(target_.c_str(), dir_.file("b.ini").c_str()), 0);
        }
        {
            // The end of this scope destroys the replacement without a commit, and the byte
            // written to it goes with it.
            FileReplacement dropped(target_);
            ASSERT_FALSE(dropped.error());
            ASSERT_EQ(::write(dropped.fd(), "x", 1), 1);
        }
        EXPECT_EQ(readAll(target_), "old content");

        FileReplacement replacement(target_);
        ASSERT_FALSE(replacement.error());
        // Opened a second time by its name, as a library that takes only a path would do. What
        // counts at the commit is the content of that file, not what went through fd(). The stream
        // must be closed first, or buffered bytes would be missing.
        std::FILE* out = std::fopen(replacement.path().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("streamed", out);
        ASSERT_EQ(std::fclose(out), 0);
        EXPECT_EQ(readAll(target_), "old content");
        ASSERT_FALSE(replacement.commit());
        EXPECT_EQ(readAll(target_), "streamed");
        // After the commit there is no temporary file left to name.
        EXPECT_TRUE(replacement.path().empty());

        const auto expected = hardLinked ? std::vector<std::string>{"a.ini", "b.ini"}
                                         : std::vector<std::string>{"a.ini"};
        EXPECT_EQ(entries(dir_.path()), expected);
        // In the first round there is no b.ini, and remove then just returns false.
        std::filesystem::remove(dir_.file("b.ini"));
    }
}

TEST_F(FileReplaceTest, AWritableFileInAFolderClosedToUsIsWrittenInPlace) {
    const std::string folder = dir_.file("closed");
    const std::string file = folder + "/a.ini";
    std::filesystem::create_directory(folder);
    writeRaw(file, "the old content, longer than the new", 0600);
    handOver(folder);
    handOver(file);
    ::chmod(folder.c_str(), 0500);
    const ino_t inode = test_support::statOf(file).st_ino;

    // Mode 0500 lets the owner list and enter the folder but not create or rename in it, so the
    // only way left is to write the file itself. Root would not be stopped by this, hence the
    // change of user.
    const int failed = unprivileged([&] {
        // Here success is the failure: if a new file could be made, the folder would not be closed
        // and the later steps would show nothing.
        if (!replaceFile(file + ".new", "x"))
            return 1; // no file can be made there
        {
            FileReplacement dropped(file);
            if (dropped.error() || ::write(dropped.fd(), "partial", 7) != 7)
                return 2;
        }
        if (readAll(file) != "the old content, longer than the new")
            return 3; // nothing was touched before the commit
        // A shorter text and then a longer one, so both the cutting and the growing of the file in
        // place are covered.
        if (replaceFile(file, "short"))
            return 4;
        if (readAll(file) != "short")
            return 5;
        return replaceFile(file, "now longer than it was") ? 6 : 0;
    });
    EXPECT_EQ(failed, 0);
    // Under root the steps ran in a child process, so the parent checks the outcome through the
    // file system.
    EXPECT_EQ(readAll(file), "now longer than it was");
    EXPECT_EQ(test_support::statOf(file).st_ino, inode);
    EXPECT_EQ(test_support::statOf(file).st_mode & 07777, 0600u);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"a.ini"});
}

TEST_F(FileReplaceTest, OwnerAndGroupAreKept) {
    if (::geteuid() != 0 || nobody() == nullptr)
        GTEST_SKIP() << "needs root and the user nobody";
    const uid_t uid = nobody()->pw_uid;
    const gid_t gid = nobody()->pw_gid;

    // We may give the file away again: it is replaced by a rename.
    writeRaw(target_, "old", 0640);
    ASSERT_EQ(::chown(target_.c_str(), uid, gid), 0);
    ASSERT_FALSE(replaceFile(target_, "by root"));
    EXPECT_EQ(test_support::statOf(target_).st_uid, uid);
    EXPECT_EQ(test_support::statOf(target_).st_gid, gid);
    EXPECT_EQ(test_support::statOf(target_).st_mode & 07777, 0640u);

    // Nobody may write root's group-writable file in nobody's own folder, but
    // a copy of nobody's would have the wrong owner: it is written in place.
    const std::string folder = dir_.file("own");
    const std::string file = folder + "/shared.ini";
    std::filesystem::create_directory(folder);
    writeRaw(file, "old", 0660);
    ASSERT_EQ(::chown(file.c_str(), 0, gid), 0);
    handOver(folder);
    // The child has dropped its extra groups and kept only nobody's own, which is the one that
    // mode 0660 lets write here.
    EXPECT_EQ(unprivileged([&] { return replaceFile(file, "by nobody") ? 1 : 0; }), 0);
    EXPECT_EQ(readAll(file), "by nobody");
    EXPECT_EQ(test_support::statOf(file).st_uid, 0u);
    EXPECT_EQ(test_support::statOf(file).st_gid, gid);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"shared.ini"});
}

TEST_F(FileReplaceTest, NamesUpToTheLimitOf255BytesWork) {
    std::string kana;
    for (int i = 0; i < 85; ++i)
        kana += "あ"; // 3 bytes each in UTF-8
    // The limit counts bytes, not characters: kana is 85 characters but 255 bytes. A temporary
    // name that simply added to the target's would be too long, as 251 + 5 is already 256, so the
    // shorter lengths test the edge just below the limit.
    for (const std::string& name :
         {std::string(248, 'n'), std::string(251, 'n'), std::string(255, 'n'), kana}) {
        const std::string path = dir_.file(name);
        ASSERT_FALSE(replaceFile(path, "new")) << name.size();
        ASSERT_FALSE(replaceFile(path, "replaced")) << name.size();
        EXPECT_EQ(readAll(path), "replaced");
        EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{name});
        std::filesystem::remove(path);
    }
}

// A replacement of the file killed half way: its temporary file stays.
void killedWriter(const std::string& path) {
    const pid_t pid = ::fork();
    // SIGKILL cannot be caught, so no destructor runs and the temporary file stays. It also keeps
    // the child from returning into the tests.
    if (pid == 0) {
        FileReplacement replacement(path);
        (void)!::write(replacement.fd(), "half", 4);
        ::raise(SIGKILL);
    }
    ::waitpid(pid, nullptr, 0);
}

// The temporary files of the folder (names beginning with a dot).
std::vector<std::string> hiddenEntries(const std::string& folder) {
    std::vector<std::string> names = entries(folder);
    // A directory entry never has an empty name, so front() is valid.
    std::erase_if(names, [](const std::string& name) { return name.front() != '.'; });
    return names;
}

TEST_F(FileReplaceTest, AKilledWritersLeftoverGoesButALiveWritersFileStays) {
    const std::string other = dir_.file("b.ini");
    writeRaw(target_, "old");
    writeRaw(other, "other");
    killedWriter(target_);
    killedWriter(other);
    // The two files and one leftover for each of them.
    ASSERT_EQ(entries(dir_.path()).size(), 4u);
    std::string otherLeftover;
    // The random part of a leftover's name is not known here, but the name contains its target's,
    // which tells the two leftovers apart.
    for (const std::string& name : entries(dir_.path())) {
        if (name.find("b.ini") != std::string::npos && name != "b.ini")
            otherLeftover = name;
    }

    FileReplacement live(target_);
    ASSERT_FALSE(live.error());
    // After this the leftover of a.ini must be gone, while that of b.ini stays, being another
    // target's, and so does the file that live still holds open.
    ASSERT_FALSE(replaceFile(target_, "new"));
    const std::string liveName = std::filesystem::path(live.path()).filename().string();
    auto expected = std::vector<std::string>{liveName, otherLeftover, "a.ini", "b.ini"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir_.path()), expected);
    ASSERT_EQ(::write(live.fd(), "live", 4), 4);
    // The earlier replacement commits last and wins: its content replaces "new".
    ASSERT_FALSE(live.commit());
    EXPECT_EQ(readAll(target_), "live");
}

// A killed save of one binder used to leave its copy until that binder was
// saved again; any of its folder's binders sweeps it now, and only what
// replacements of binders left.
TEST_F(FileReplaceTest, AFoldersSweepTakesWhatKilledReplacementsOfItsFilesLeft) {
    const std::string longName = "単元のまとめ・第一回の問題.qvx"; // over 24 bytes
    // c_str() keeps the list to one type, const char*, which the braces need; each element then
    // becomes a string.
    for (const std::string name : {"a.qvx", "B.QVX", "a.ini", longName.c_str()})
        writeRaw(dir_.file(name), "old");
    const struct {
        std::string target;
        bool swept;
    } cases[] = {
        {"a.qvx", true},
        {"B.QVX", true},
        {longName, true},
        {"new.qvx", true},                       // never put in place, short name
        {"新しい単元のまとめの問題.qvx", false}, // never put in place: not known
        {"a.ini", false},                        // no binder
    };
    std::vector<std::string> kept;
    // A leftover's name cannot be predicted, so the listings before and after the kill are
    // compared, and the one name that is new is the leftover. The size check also shows that
    // starting a replacement did not sweep another case's leftover.
    for (const auto& c : cases) {
        const std::vector<std::string> before = hiddenEntries(dir_.path());
        killedWriter(dir_.file(c.target));
        const std::vector<std::string> now = hiddenEntries(dir_.path());
        ASSERT_EQ(now.size(), before.size() + 1) << c.target;
        if (!c.swept) {
            for (const std::string& name : now) {
                if (std::find(before.begin(), before.end(), name) == before.end())
                    kept.push_back(name);
            }
        }
    }
    // A binder being saved right now, and a file of the user's in the
    // pattern's shape: both stay.
    FileReplacement live(dir_.file("a.qvx"));
    ASSERT_FALSE(live.error());
    kept.push_back(std::filesystem::path(live.path()).filename());
    writeRaw(dir_.file(".a.qvx~00000000.abcdef"), "mine");
    kept.push_back(".a.qvx~00000000.abcdef");
    // hiddenEntries() returns its names sorted, so the expected list has to be in the same order.
    std::sort(kept.begin(), kept.end());

    // The suffix is given in lower case, yet the leftover of B.QVX has to go too: the match
    // ignores case.
    removeAbandonedReplacements(dir_.path(), ".qvx");
    EXPECT_EQ(hiddenEntries(dir_.path()), kept);
    EXPECT_EQ(readAll(dir_.file("a.qvx")), "old");
    ASSERT_EQ(::write(live.fd(), "live", 4), 4);
    ASSERT_FALSE(live.commit());
    EXPECT_EQ(readAll(dir_.file("a.qvx")), "live");
}

TEST_F(FileReplaceTest, ReadersSeeTheOldOrTheNewContentNeverAMix) {
    // Different letters and different lengths, so a mix of the two or a text cut short equals
    // neither.
    const std::string first(65536, 'A');
    const std::string second(100000, 'B');
    ASSERT_FALSE(replaceFile(target_, first));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Starts with second at i = 0, since first is already in place, and alternates so that
        // each write changes the content.
        for (int i = 0; i < 300; ++i)
            (void)replaceFile(target_, i % 2 ? first : second);
        done = true;
    });
    int mixed = 0;
    int reads = 0;
    // Only done and the file are shared with the writer; mixed and reads belong to this thread and
    // need no lock.
    while (!done) {
        const std::string seen = readAll(target_);
        ++reads;
        if (seen != first && seen != second)
            ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

} // namespace platform

namespace platform {

TEST(TemporaryFileTest, APrivateFileOfItsOwnGoneWithTheObject) {
    const test_support::TempDir folder("scratch-test");
    std::string kept;
    {
        const TemporaryFile a(folder.path(), "scratch-");
        const TemporaryFile b(folder.path(), "scratch-");
        ASSERT_FALSE(a.error());
        ASSERT_FALSE(b.error());
        EXPECT_NE(a.path(), b.path());
        // rfind with position 0 can only match at the very start, so this tests for a prefix.
        EXPECT_EQ(a.path().rfind(folder.path() + "/scratch-", 0), 0u) << a.path();
        EXPECT_EQ(test_support::statOf(a.path()).st_mode & 0777, 0600u);
        ASSERT_EQ(::write(a.fd(), "bytes", 5), 5);
        EXPECT_EQ(readAll(a.path()), "bytes");
        kept = a.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_TRUE(entries(folder.path()).empty());

    // Without a folder the file goes to tempDir(). When creation fails, as below in a missing
    // folder, fd() is -1 and path() is empty.
    const TemporaryFile inTemp;
    EXPECT_EQ(std::filesystem::path(inTemp.path()).parent_path(), tempDir());
    const TemporaryFile nowhere(folder.file("missing"));
    EXPECT_TRUE(nowhere.error());
    EXPECT_EQ(nowhere.fd(), -1);
    EXPECT_EQ(nowhere.path(), "");
}

// A killed downloader's half-written file used to stay where it was written
// until the same file was written again, which a download to a place the
// user chose may never be.
TEST_F(FileReplaceTest, TheNextSweepRemovesWhatKilledWritersNotedAndKeepsLiveOnes) {
    ReplaceOptions noted;
    noted.noteTemporary = true;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only the replacement has to ask to be noted; the scratch file takes no such option and
        // must be found by the sweep all the same.
        FileReplacement replacement(target_, noted);
        (void)!::write(replacement.fd(), "half", 4);
        const TemporaryFile scratch(dir_.path(), "scratch-");
        ::raise(SIGKILL);
    }
    ::waitpid(pid, nullptr, 0);
    ASSERT_EQ(entries(dir_.path()).size(), 2u); // both left behind

    FileReplacement live(dir_.file("b.ini"), noted);
    const TemporaryFile liveScratch(dir_.path(), "live-");
    ASSERT_FALSE(live.error());
    // The sweep is given no folder: it finds the files by the notes kept under the user's data
    // folder, so it reaches any place that was written to.
    removeAbandonedTemporaries();
    auto expected = std::vector<std::string>{std::filesystem::path(live.path()).filename(),
                                             std::filesystem::path(liveScratch.path()).filename()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir_.path()), expected);
    ASSERT_FALSE(live.commit());
    // The sweep dropped the notes of the dead writer, and the commit dropped the one of live.
    EXPECT_EQ(entries(userDataDir() + "/temporaries").size(), 1u); // the live scratch file's
}

} // namespace platform
