#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/core/instance_area.h"
#include "dokubox/model/testing/test_support.h"
#include "dokubox/server/dav/dav_session.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/unprivileged.h"
#include "service/dav/testing/dav_replies.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dokubox {
namespace {

namespace fs = std::filesystem;
using test::PrivateFolders;

// Another process holding an instance mutex until the test lets it go.
class MutexHolder {
public:
    explicit MutexHolder(int number) {
        int ready[2];
        int release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(release[1]);
            platform::NamedMutex mutex;
            const char ok = mutex.tryAcquire(CInstanceArea::MutexName(number)) ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            char byte;
            (void)!read(release[0], &byte, 1); // returns when the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        releaseFd = release[1];
        char ok = '0';
        EXPECT_EQ(read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, '1');
        close(ready[0]);
    }
    ~MutexHolder() {
        close(releaseFd);
        int status = 0;
        waitpid(pid, &status, 0);
    }

private:
    pid_t pid = -1;
    int releaseFd = -1;
};

TEST(InstanceArea, FolderNamesAreRecognisedExactly) {
    const struct {
        const char* name;
        bool ok;
        int number;
    } cases[] = {
        {"VTDX_TMP0", true, 0},   {"VTDX_TMP12", true, 12},          {"VTDX_TMP007", true, 7},
        {"VTDX_TMP", false, 0},   {"VTDX_TMP1a", false, 0},          {"vtdx_tmp3", false, 0},
        {"xVTDX_TMP1", false, 0}, {"VTDX_TMP99999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int number = -5;
        EXPECT_EQ(CInstanceArea::ParseFolderName(c.name, &number), c.ok);
        EXPECT_EQ(number, c.ok ? c.number : -5);
    }
}

// The read-only folder proves nothing under root: the body runs as an
// ordinary user there.
TEST(InstanceArea, TakesTheFreeNumberAndSweepsOnlyStaleInstanceFolders) {
    platform::test_support::runUnprivileged([](const std::string&) {
        PrivateFolders folders;
        const std::string base = *CInstanceArea::UserBaseFolder();
        struct stat st {};
        ASSERT_EQ(stat(base.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        // A stale folder of number 1 with a read-only subfolder, folders that
        // are no instance folders, a file named like one, a link to elsewhere.
        fs::create_directories(base + "/VTDX_TMP1/sub");
        std::ofstream(base + "/VTDX_TMP1/sub/old.txt") << "old";
        fs::permissions(base + "/VTDX_TMP1/sub", fs::perms::owner_read | fs::perms::owner_exec);
        fs::create_directories(base + "/VTDX_TMP");
        fs::create_directories(base + "/VTDX_TMP1a");
        fs::create_directories(base + "/vtdx_tmp4");
        std::ofstream(base + "/VTDX_TMP5") << "file";
        fs::create_directories(folders.root + "/elsewhere");
        std::ofstream(folders.root + "/elsewhere/keep.txt") << "keep";
        fs::create_directory_symlink(folders.root + "/elsewhere", base + "/VTDX_TMP6");
        // The folders of running instances stay.
        fs::create_directories(base + "/VTDX_TMP0");
        std::ofstream(base + "/VTDX_TMP0/mine.txt") << "busy";

        MutexHolder zero(0);
        MutexHolder two(2);
        CInstanceArea area;
        ASSERT_TRUE(area.Claim(base));
        EXPECT_EQ(area.Number(), 1);
        EXPECT_EQ(area.Folder(), base + "/VTDX_TMP1");
        EXPECT_TRUE(fs::is_directory(area.Folder()));
        EXPECT_TRUE(fs::is_empty(area.Folder()));

        EXPECT_TRUE(fs::exists(base + "/VTDX_TMP"));
        EXPECT_TRUE(fs::exists(base + "/VTDX_TMP1a"));
        EXPECT_TRUE(fs::exists(base + "/vtdx_tmp4"));
        EXPECT_TRUE(fs::is_regular_file(base + "/VTDX_TMP5"));
        EXPECT_TRUE(fs::is_symlink(base + "/VTDX_TMP6"));
        EXPECT_TRUE(fs::exists(folders.root + "/elsewhere/keep.txt"));
        EXPECT_TRUE(fs::exists(base + "/VTDX_TMP0/mine.txt"));

        // The number is ours now: the next instance takes 3.
        CInstanceArea next;
        ASSERT_TRUE(next.Claim(base));
        EXPECT_EQ(next.Number(), 3);
    });
}

std::size_t EntriesIn(const std::string& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Downloads "a.doc" into the folder from a server that trickles it, and ends
// the process without a word once the download's temporary file is there, as
// a killed client does.
[[noreturn]] void DownloadAndDie(const std::string& folder) {
    using platform::test_support::PeerScript;
    platform::test_support::FakeHttpPeer server(PeerScript::trickle(
        "7 bytes", std::chrono::seconds(1), "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n"));
    server.then(PeerScript::reply(service::test_support::XmlReply(
        207, service::test_support::Multistatus(service::test_support::Member("/dav/a.doc")))));
    CDavSession session(nullptr);
    std::thread download([&] { session.GetFile(folder + "/a.doc", server.url("/dav/a.doc")); });
    // Once the first bytes are in the temporary file, the file is noted for
    // removal too (that comes before any write).
    const auto begun = [&] {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "a.doc" && entry.file_size() > 0)
                return true;
        return false;
    };
    for (int i = 0; i < 2000 && !begun(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _exit(begun() ? 0 : 1);
}

// A download a killed client left half-written in a place the user chose
// used to stay there for good, since nothing wrote that file again.
TEST(InstanceArea, TheNextClientRemovesWhatAKilledOnesDownloadLeft) {
    if (const char* folder = std::getenv("VALTO_SAVE_FOLDER")) {
        DownloadAndDie(folder); // in the copy
    }
    PrivateFolders folders;
    const std::string saved = folders.root + "/documents";
    fs::create_directories(saved);
    std::ofstream(saved + "/a.doc") << "old content";
    platform::test_support::inFreshProcess({{"VALTO_SAVE_FOLDER", saved}});
    ASSERT_EQ(EntriesIn(saved), 2u) << "the copy left its temporary file";

    CInstanceArea next;
    ASSERT_TRUE(next.Claim(*CInstanceArea::UserBaseFolder()));
    EXPECT_EQ(EntriesIn(saved), 1u);
    std::ifstream in(saved + "/a.doc");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old content");
}

// A base folder that another user made first in the shared temporary folder
// used to leave the client without its instance folder.
TEST(InstanceArea, ABaseFolderThatIsNotTheUsersOwnIsPassedOver) {
    PrivateFolders folders;
    const platform::test_support::ScopedEnv data("VALTO_DATA_DIR", folders.root + "/data");
    const std::string shared = folders.root + "/tmp/dokubox-" + std::to_string(geteuid());
    fs::create_directories(folders.root + "/elsewhere");
    fs::create_directory_symlink(folders.root + "/elsewhere", shared);
    EXPECT_EQ(CInstanceArea::UserBaseFolder(), folders.root + "/data/dokubox-temp");
    if (platform::test_support::runsAsRoot()) {
        fs::remove(shared);
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0); // nobody
        EXPECT_EQ(CInstanceArea::UserBaseFolder(), folders.root + "/data/dokubox-temp");
    }
    fs::remove(shared);
    EXPECT_EQ(CInstanceArea::UserBaseFolder(), shared);
}

TEST(InstanceArea, NumberWhoseNameIsTakenByAFileIsSkipped) {
    PrivateFolders folders;
    const std::string base = *CInstanceArea::UserBaseFolder();
    std::ofstream(base + "/VTDX_TMP0") << "not a folder";
    CInstanceArea area;
    ASSERT_TRUE(area.Claim(base));
    EXPECT_EQ(area.Number(), 1);
    EXPECT_TRUE(fs::is_regular_file(base + "/VTDX_TMP0"));
}

// What an instance fetched leaves with it; a folder kept for the updater
// stays for the sweep of the next instance.
TEST(InstanceArea, TheFolderGoesWithItsInstanceUnlessKept) {
    platform::test_support::runUnprivileged([](const std::string&) {
        PrivateFolders folders;
        const std::string base = *CInstanceArea::UserBaseFolder();
        fs::create_directories(folders.root + "/elsewhere");
        std::ofstream(folders.root + "/elsewhere/keep.txt") << "keep";
        std::string gone;
        {
            CInstanceArea area;
            ASSERT_TRUE(area.Claim(base));
            gone = area.Folder();
            std::ofstream(gone + "/a.docx") << "fetched";
            fs::create_directories(gone + "/tree/sub");
            std::ofstream(gone + "/tree/sub/b.txt") << "fetched";
            fs::permissions(gone + "/tree/sub", fs::perms::owner_read | fs::perms::owner_exec);
            fs::create_directory_symlink(folders.root + "/elsewhere", gone + "/link");
        }
        EXPECT_FALSE(fs::exists(gone));
        EXPECT_TRUE(fs::exists(folders.root + "/elsewhere/keep.txt")) << "links are not followed";

        std::string kept;
        {
            CInstanceArea area;
            ASSERT_TRUE(area.Claim(base));
            kept = area.Folder();
            std::ofstream(kept + "/Version.txt") << "for the updater";
            area.KeepFolder();
        }
        EXPECT_TRUE(fs::exists(kept + "/Version.txt"));
        CInstanceArea next;
        ASSERT_TRUE(next.Claim(base));
        EXPECT_FALSE(fs::exists(kept + "/Version.txt")) << "swept as stale";
    });
}

TEST(InstanceArea, ControllerSetsUpItsFolderAndKindList) {
    PrivateFolders folders;
    CFolderController controller;
    EXPECT_TRUE(controller.GetInstanceTempFolder().empty());
    ASSERT_TRUE(controller.Initialize());
    EXPECT_EQ(fs::path(controller.GetInstanceTempFolder()).filename(), "VTDX_TMP0");
    EXPECT_TRUE(fs::is_directory(controller.GetInstanceTempFolder()));
    EXPECT_EQ(controller.GetFolderKinds().All().size(), 13u);

    StartValues binder;
    binder.mode = 3;
    CFolderController forBinder;
    forBinder.SetStartValues(binder);
    ASSERT_TRUE(forBinder.Initialize());
    EXPECT_EQ(fs::path(forBinder.GetInstanceTempFolder()).filename(), "VTDX_TMP1");
    EXPECT_EQ(forBinder.GetFolderKinds().All().size(), 6u);
}

TEST(InstanceArea, ControllerWithoutATemporaryFolderStillLoadsItsKindList) {
    PrivateFolders folders;
    const platform::test_support::ScopedEnv missing("TMPDIR", folders.root + "/no-such-folder");
    CFolderController controller;
    controller.Initialize(); // whether a folder is found elsewhere is not asked here
    EXPECT_EQ(controller.GetFolderKinds().All().size(), 13u);
}

} // namespace
} // namespace dokubox
