// Single-resource operations against the real school server: stat, look-up
// in the parent listing, download with the server's time, copy and move,
// the template mark, and a resource locked by another client.

#include "dav_test_support.h"
#include "platform/testing/temp_dir.h"

#include <ne_auth.h>
#include <ne_basic.h>
#include <ne_locks.h>
#include <ne_session.h>

#include <fcntl.h>
#include <ne_props.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace dav_test {
namespace {

// Opened as binary so the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadLocal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(DavServerTest, StatOfAFileAFolderAndAMissingResource) {
    Server().PutFile("s/file.txt", "12345678");
    dokubox::DavEntry entry;
    ASSERT_EQ(session.StatPath(Url("s/file.txt"), entry), 0);
    EXPECT_STREQ(entry.name, "file.txt");
    EXPECT_EQ(entry.size, 8);
    EXPECT_EQ(entry.IsCollection(), 0);

    ASSERT_EQ(session.StatPath(Url("s/"), entry), 0);
    // The URL of a folder ends in a slash, and the entry then has an empty name; callers cannot
    // take the folder's name from it.
    EXPECT_STREQ(entry.name, "");
    EXPECT_EQ(entry.IsCollection(), 1);

    // A marker value: a failed StatPath has to leave the caller's entry as it was.
    std::strcpy(entry.name, "untouched");
    EXPECT_EQ(session.StatPath(Url("s/missing.txt"), entry), dokubox::kDavNotFound);
    EXPECT_STREQ(entry.name, "untouched");
}

TEST_F(DavServerTest, FindsFilesAndFoldersInTheParentListingIgnoringOnlyAsciiCase) {
    Server().PutFile("a/b.txt", "b");
    Server().PutFile("a/a b.doc", "with blank");
    Server().PutFile("a/ab.doc", "without blank");
    Server().MakeFolder("a/sub");
    dokubox::DavEntry entry;
    // The entry carries the server's spelling of the name, not the one asked for.
    ASSERT_EQ(session.FindInParentListing(Url("a/B.TXT"), entry), 0);
    EXPECT_STREQ(entry.name, "b.txt");
    // Two names differ only by a blank. AB.doc must find ab.doc and not "a b.doc", so blanks count
    // in the comparison while ASCII case does not.
    ASSERT_EQ(session.FindInParentListing(Url("a/AB.doc"), entry), 0);
    EXPECT_STREQ(entry.name, "ab.doc");
    ASSERT_EQ(session.FindInParentListing(Url("a/a b.doc"), entry), 0);
    EXPECT_STREQ(entry.name, "a b.doc");
    // Names that only collate equal are other files on the server.
    Server().PutFile("a/アップ ロード.txt", "kana");
    EXPECT_EQ(session.FindInParentListing(Url("a/ｱｯﾌﾟ ﾛｰﾄﾞ.txt"), entry), dokubox::kDavNotFound);
    EXPECT_EQ(session.FindInParentListing(Url("a/a-b.doc"), entry), dokubox::kDavNotFound);
    // The slash at the end is not part of the name looked for: the search runs in a/ and finds the
    // member sub.
    ASSERT_EQ(session.FindInParentListing(Url("a/sub/"), entry), 0);
    EXPECT_STREQ(entry.name, "sub");
    EXPECT_EQ(entry.IsCollection(), 1);
    EXPECT_EQ(session.FindInParentListing(Url("a/c.txt"), entry), dokubox::kDavNotFound);
    // A missing parent folder gives the same status as a missing member, so the caller cannot tell
    // the two apart.
    EXPECT_EQ(session.FindInParentListing(Url("gone/c.txt"), entry), dokubox::kDavNotFound);
}

TEST_F(DavServerTest, GetFileWritesTheContentWithTheServersModificationTime) {
    Server().PutFile("資料 1/a b.doc", "document body");
    const std::string serverFile = Server().DavRoot() + "/資料 1/a b.doc";
    // A fixed time far in the past for both access and modification. If the download kept the time
    // of its own writing, the check of st_mtime below would fail.
    const timespec old[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, serverFile.c_str(), old, 0), 0);

    platform::test_support::TempDir local{"dav-get"};
    const std::string target = local.path() + "/a b.doc";
    ASSERT_EQ(session.GetFile(target, Url("資料 1/a b.doc")), 0);
    EXPECT_EQ(ReadLocal(target), "document body");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1600000000);
}

// The developer log holds code page 932 text: local paths (UTF-8) are
// converted, not written as bytes of another encoding.
TEST_F(DavServerTest, TheTraceNamesLocalPathsInTheLogsEncoding) {
    // The folder and both variables are set up before the log object is made and, as locals go in
    // reverse order, outlive it and the session that points to it.
    platform::test_support::TempDir temp{"dav-log"};
    const platform::test_support::ScopedEnv tmpdir("TMPDIR", temp.path());
    const platform::test_support::ScopedEnv level("VALTO_DEBUG_LOG", "2");
    dokubox::CDebugLog traced("dokubox dav trace");
    dokubox::CDavSession tracing(&traced);
    tracing.SetServerHost(Server().HostPort());
    tracing.SetCredentials(SchoolServer::kTeacher, SchoolServer::kTeacherPassword);
    Server().PutFile("資料/授業メモ.txt", "memo");

    const std::string local = temp.path() + "/授業メモ.txt";
    // The order matters: this download creates the local file that the next line uploads.
    ASSERT_EQ(tracing.GetFile(local, Url("資料/授業メモ.txt")), 0);
    ASSERT_EQ(tracing.PutFile(local, Url("資料/写し.txt")), 0);
    const std::string logged = ReadLocal(traced.OutputPath());
    // The trace of a get names the local path first, the one of a put the URL first. Url() already
    // returns code page 932, so only the local path is converted here.
    EXPECT_NE(logged.find("dav get [" + platform::utf8ToCp932(local) + "] to [" +
                          Url("資料/授業メモ.txt") + "]"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("dav put [" + Url("資料/写し.txt") + "] to [" +
                          platform::utf8ToCp932(local) + "]"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("授業メモ"), std::string::npos) << "UTF-8 bytes in the log";
}

// 64 bits wide, so that the products below do not overflow: 3 * kGiB is 3221225472, more than an
// int holds.
constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// Sizes beyond 2 GB used to wrap in the listing's record: 3 GB were listed
// below zero and 5 GB as 1 GB.
TEST_F(DavServerTest, FilesBeyondTwoGigabytesAreListedAtTheirSize) {
    Server().MakeSparseFile("big/3g.mp4", 3 * kGiB);
    Server().MakeSparseFile("big/5g.mp4", 5 * kGiB);
    Server().PutFile("big/small.txt", "12345");
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("big/"), list), 0);
    // This has to stop the test on a mismatch, since the lines below index the list by position.
    ASSERT_EQ(Names(list), (std::vector<std::string>{"3g.mp4", "5g.mp4", "small.txt"}));
    EXPECT_EQ(list[0].size, 3 * kGiB);
    EXPECT_EQ(list[1].size, 5 * kGiB);
    EXPECT_EQ(list[2].size, 5);
    dokubox::DavEntry entry;
    ASSERT_EQ(session.StatPath(Url("big/5g.mp4"), entry), 0);
    EXPECT_EQ(entry.size, 5 * kGiB);
}

// Whether a file other than `target` in its folder holds more than `bytes`:
// the download's temporary file, as the body arrives.
bool MoreBeside(const std::string& target, std::uintmax_t bytes) {
    const std::filesystem::path path(target);
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::uintmax_t size = file.file_size(error);
        if (file.path() != path && !error && size > bytes) {
            return true;
        }
    }
    return false;
}

// A download is bounded by the listed size, which was cut to 32 bits: a file
// of 4 GB and 1000 bytes was refused after 1000 bytes (a 5 GB one after
// 1 GB). The test stops the download once a megabyte is on the disk.
TEST_F(DavServerTest, TheDownloadOfAFileBeyondFourGigabytesIsBoundedByItsWholeSize) {
    Server().MakeSparseFile("big/4g.bin", 4 * kGiB + 1000);
    platform::test_support::TempDir local{"dav-get"};
    const std::string target = local.path() + "/4g.bin";
    // An earlier file at the target, to show at the end that a stopped download does not replace
    // it.
    std::ofstream(target) << "old content";
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    // Not atomic: the thread writes it and the test reads it only after the join.
    int status = dokubox::kDavOk;
    std::thread download([&] {
        // Ties the stop flag to the session for as long as the thread's function runs, so setting
        // the flag from outside ends GetFile.
        const dokubox::CDavSession::CancelScope scope(session, &stop);
        status = session.GetFile(target, Url("big/4g.bin"));
        // Set last, so that the wait below also ends when GetFile fails before a megabyte came.
        ended = true;
    });
    bool arrived = false;
    // The assignment inside the condition keeps the result for the check below. A megabyte is well
    // past the 1000 bytes that the low 32 bits of the size amount to, so reaching it shows that
    // the bound was not cut.
    while (!ended && !(arrived = MoreBeside(target, 1 << 20))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    download.join();
    EXPECT_TRUE(arrived) << "the download ended before a megabyte came";
    // A cancelled download has no status of its own here; it reports the same one as a missing
    // resource.
    EXPECT_EQ(status, dokubox::kDavNotFound);
    EXPECT_EQ(ReadLocal(target), "old content");
}

TEST_F(DavServerTest, GetFileOfAMissingUrlOrIntoAMissingFolderGivesOne) {
    Server().PutFile("g/x.txt", "x");
    platform::test_support::TempDir local{"dav-get"};
    const std::string missing = local.path() + "/missing.txt";
    EXPECT_EQ(session.GetFile(missing, Url("g/missing.txt")), dokubox::kDavNotFound);
    // A failed download leaves no empty file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The resource exists this time and the local folder does not, yet the status is the same as
    // for a missing URL.
    EXPECT_EQ(session.GetFile(local.path() + "/no/such/x.txt", Url("g/x.txt")),
              dokubox::kDavNotFound);
    // Comes last because the session keeps these credentials for whatever follows in this test.
    session.SetCredentials(SchoolServer::kTeacher, "wrong");
    EXPECT_EQ(session.GetFile(local.path() + "/x.txt", Url("g/x.txt")), dokubox::kDavAuthRefused);
}

// The last argument selects the operation: 1 copies and leaves the source, 0 moves and removes it.
// In both cases an existing destination is replaced without asking.
TEST_F(DavServerTest, CopyAndMoveOverwriteTheirDestination) {
    Server().PutFile("c/src.txt", "new");
    Server().PutFile("c/dst.txt", "old");
    Server().PutFile("c/tree/inner/leaf.txt", "leaf");
    EXPECT_EQ(session.CopyOrMove(Url("c/src.txt"), Url("c/dst.txt"), 1), 0);
    EXPECT_EQ(Server().ReadFile("c/dst.txt"), "new");
    EXPECT_TRUE(Server().Exists("c/src.txt"));

    // After the copy both files hold "new". The old content is put back so that the next check can
    // tell whether the move really wrote the destination.
    Server().PutFile("c/dst.txt", "old");
    EXPECT_EQ(session.CopyOrMove(Url("c/src.txt"), Url("c/dst.txt"), 0), 0);
    EXPECT_EQ(Server().ReadFile("c/dst.txt"), "new");
    EXPECT_FALSE(Server().Exists("c/src.txt"));

    // A folder is copied with its whole tree, down to the file in inner.
    EXPECT_EQ(session.CopyOrMove(Url("c/tree/"), Url("c/コピー/"), 1), 0);
    EXPECT_EQ(Server().ReadFile("c/コピー/inner/leaf.txt"), "leaf");
    EXPECT_EQ(session.CopyOrMove(Url("c/gone.txt"), Url("c/x.txt"), 0), dokubox::kDavNotFound);
    EXPECT_EQ(session.CopyOrMove("not a url", Url("c/x.txt"), 0), dokubox::kDavBadUrl);
}

// The mark is read back through StatPath into the same entry both times, so clearing counts only
// if StatPath also resets a flag that was 1 before.
TEST_F(DavServerTest, TemplateMarkIsSetAndCleared) {
    Server().PutFile("m/x.txt", "x");
    dokubox::DavEntry entry;
    // Removing a property the resource never had is accepted.
    EXPECT_EQ(session.SetTemplateProperty(Url("m/x.txt"), 0), 0);
    ASSERT_EQ(session.SetTemplateProperty(Url("m/x.txt"), 1), 0);
    ASSERT_EQ(session.StatPath(Url("m/x.txt"), entry), 0);
    EXPECT_EQ(entry.IsTemplate(), 1);
    ASSERT_EQ(session.SetTemplateProperty(Url("m/x.txt"), 0), 0);
    ASSERT_EQ(session.StatPath(Url("m/x.txt"), entry), 0);
    EXPECT_EQ(entry.IsTemplate(), 0);
}

TEST_F(DavServerTest, AResourceLockedByAnotherClientGivesLocked) {
    Server().PutFile("l/locked.txt", "x");
    Server().PutFile("l/free.txt", "y");
    // Another client: a session of its own with the pupil's login.
    service::ServerLogin pupil;
    pupil.SetServer(Server().HostPort());
    pupil.SetCredentials(SchoolServer::kPupil, SchoolServer::kPupilPassword);
    service::SessionOptions options;
    // The options hold a pointer to the login. pupil is declared before the session and so is
    // destroyed after it.
    options.login = &pupil;
    const service::NeSessionPtr otherSession =
        service::OpenHttpSession(*service::ParseDavUrl(Server().DavUrl("l/")), options);
    ne_session* other = otherSession.get();
    struct ne_lock* lock = ne_lock_create();
    // Fills in scheme, host and port of the session only; the path has to be added by hand.
    ne_fill_server_uri(other, &lock->uri);
    // A heap copy, because ne_lock_destroy frees the path together with the lock.
    lock->uri.path = ne_strdup("/dav/l/locked.txt");
    // Depth zero locks this one file and not its neighbours, so l/free.txt stays usable as a
    // source below.
    lock->depth = NE_DEPTH_ZERO;
    lock->timeout = 60;
    // On success neon stores the lock token in the structure, and ne_unlock needs it later.
    ASSERT_EQ(ne_lock(other, lock), NE_OK) << ne_get_error(other);

    EXPECT_EQ(session.SetTemplateProperty(Url("l/locked.txt"), 1), dokubox::kDavLocked);
    EXPECT_EQ(session.CopyOrMove(Url("l/locked.txt"), Url("l/moved.txt"), 0), dokubox::kDavLocked);
    // The source is free here, so the status can only come from the locked destination. The two
    // calls before this one change the locked file itself and try to move it away.
    EXPECT_EQ(session.CopyOrMove(Url("l/free.txt"), Url("l/locked.txt"), 1), dokubox::kDavLocked);
    EXPECT_EQ(Server().ReadFile("l/locked.txt"), "x");

    ne_unlock(other, lock);
    ne_lock_destroy(lock);
}

TEST_F(DavServerTest, SendRequestServesTheOtherMethods) {
    EXPECT_EQ(session.SendRequest(Url("新しいフォルダ/"), "MKCOL", "dav mkcol", "[dav mkcol]"), 0);
    EXPECT_TRUE(Server().Exists("新しいフォルダ"));
    const std::string body = "uploaded";
    // neon keeps only the pointer to the buffer, so body must live until SendRequest returns; it
    // is captured by reference for that reason.
    EXPECT_EQ(session.SendRequest(Url("新しいフォルダ/a b.txt"), "PUT", {}, "[dav put]",
                                  [&](ne_request* r) {
                                      ne_set_request_body_buffer(r, body.data(), body.size());
                                      return true;
                                  }),
              0);
    EXPECT_EQ(Server().ReadFile("新しいフォルダ/a b.txt"), "uploaded");
    // The folder still holds a b.txt: one DELETE removes it with its content, and the same request
    // again finds nothing.
    EXPECT_EQ(session.SendRequest(Url("新しいフォルダ/"), "DELETE", {}, "[dav delete]"), 0);
    EXPECT_FALSE(Server().Exists("新しいフォルダ"));
    EXPECT_EQ(session.SendRequest(Url("新しいフォルダ/"), "DELETE", {}, "[dav delete]"),
              dokubox::kDavNotFound);
    EXPECT_EQ(session.SendRequest("not a url", "MKCOL", {}, "[dav mkcol]"), dokubox::kDavBadUrl);
}

// A school server named by an IPv6 literal: its brackets stay wherever the
// host goes on the wire (Apache answers "Host: ::1:port" with 400).
class DavIpv6Test : public outside::Ipv6SchoolServer<DavServerTest> {
protected:
    // Unlike Url(), this does not convert the path to code page 932, so it suits ASCII paths only.
    std::string Url6(const std::string& path) {
        return "http://" + Server().Ipv6HostPort() + "/dav/" + path;
    }
};

TEST_F(DavIpv6Test, EveryRequestReachesAServerNamedByItsIpv6Literal) {
    // Replaces the host that SetUp gave the session, so that URLs with the IPv6 literal count as
    // the school server's.
    session.SetServerHost(Server().Ipv6HostPort());
    Server().PutFile("a/b.txt", "12345");
    ASSERT_TRUE(session.IsSchoolServerUrl(Url6("a/")));
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url6("a/"), list), dokubox::kDavOk);
    EXPECT_EQ(Names(list), std::vector<std::string>{"b.txt"});
    // b.txt is copied to c.txt, which is then moved to d.txt. Both methods also name the server in
    // their Destination header, so the literal has to be right there as well.
    EXPECT_EQ(session.CopyOrMove(Url6("a/b.txt"), Url6("a/c.txt"), 1), dokubox::kDavOk);
    EXPECT_EQ(session.CopyOrMove(Url6("a/c.txt"), Url6("a/d.txt"), 0), dokubox::kDavOk);
    EXPECT_EQ(Server().ReadFile("a/d.txt"), "12345");
    EXPECT_FALSE(Server().Exists("a/c.txt"));
    EXPECT_EQ(session.SetTemplateProperty(Url6("a/d.txt"), 1), dokubox::kDavOk);
    platform::test_support::TempDir local;
    ASSERT_EQ(session.GetFile(local.path() + "/d.txt", Url6("a/d.txt")), dokubox::kDavOk);
    EXPECT_EQ(ReadLocal(local.path() + "/d.txt"), "12345");
    EXPECT_EQ(session.PutFile(local.path() + "/d.txt", Url6("a/e.txt")), dokubox::kDavOk);
    EXPECT_EQ(Server().ReadFile("a/e.txt"), "12345");
}

} // namespace
} // namespace dav_test
