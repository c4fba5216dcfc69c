// The folder client's WebDAV session on every server a school may run:
// Apache, nginx with dav-ext, lighttpd, rclone and sabre/dav. Each lists a
// folder of Japanese names and a 3 GB file as its disk holds it, downloads,
// uploads, copies, moves, makes and deletes folders and files; the client's
// marks (dead properties) are kept where the server keeps them, and
// refused, with the file as it was, where it does not (nginx, rclone).

#include "dokubox/server/dav/dav_session.h"
#include "outside/school-server/dav_servers.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using outside::DavServer;
using outside::DavServerKind;

std::string ReadLocal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What a listing shows of one member.
struct Listed {
    std::string name; // UTF-8
    bool folder = false;
    std::int64_t size = 0;
    std::uint32_t modified = 0;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& l) {
    return out << l.name << (l.folder ? "/" : "") << " " << l.size << " bytes, " << l.modified;
}

class DavServersTest : public ::testing::TestWithParam<DavServerKind> {
protected:
    void SetUp() override {
        server = DavServer::Start(GetParam());
        session.SetServerHost(server->HostPort());
        session.SetCredentials(outside::SchoolServer::kTeacher,
                               outside::SchoolServer::kTeacherPassword);
    }

    std::string Url(std::string_view utf8Path) const {
        return server->DavUrl(platform::utf8ToCp932(utf8Path));
    }

    // The folder's members as its disk holds them (what the server serves),
    // in the listing's order.
    std::vector<Listed> OnDisk(const std::string& folder) const {
        std::vector<Listed> members;
        for (const auto& entry : fs::directory_iterator(fs::path(server->DavRoot()) / folder)) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') {
                continue; // sabre/dav's store of properties, which it does not list
            }
            struct stat st {};
            ::stat(entry.path().c_str(), &st);
            const bool folderEntry = entry.is_directory();
            members.push_back(
                {name, folderEntry, folderEntry ? 0 : st.st_size,
                 static_cast<std::uint32_t>(st.st_mtime) + dokubox::CDavSession::kTimeShift});
        }
        std::sort(members.begin(), members.end(), [](const Listed& a, const Listed& b) {
            return dokubox::DavListingOrder(a.folder, platform::utf8ToCp932(a.name).c_str(),
                                            b.folder, platform::utf8ToCp932(b.name).c_str());
        });
        return members;
    }

    std::vector<Listed> Listing(const std::string& folder) {
        dokubox::DavEntryList list;
        EXPECT_EQ(session.ListFolder(Url(folder), list), dokubox::kDavOk) << server->LogTail();
        std::vector<Listed> members;
        for (const dokubox::DavEntry& e : list) {
            // Servers give a folder's own size or none: the client shows none.
            members.push_back({platform::cp932ToUtf8(e.name), e.IsCollection() != 0,
                               e.IsCollection() != 0 ? 0 : e.size, e.modifiedTime});
            EXPECT_NE(e.creationTime, 0u) << e.name;
        }
        return members;
    }

    const dokubox::DavEntry* Entry(const dokubox::DavEntryList& list, const char* utf8Name) {
        for (const dokubox::DavEntry& e : list) {
            if (std::string(e.name) == platform::utf8ToCp932(utf8Name)) {
                return &e;
            }
        }
        return nullptr;
    }

    std::unique_ptr<DavServer> server;
    dokubox::CDavSession session{nullptr};
};

TEST_P(DavServersTest, TheFolderClientsSessionOnTheServer) {
    server->PutFile("教材/かっこう.txt", "こんにちは、かっこう");
    server->PutFile("教材/ガッコウ.txt", "ガッコウ");
    server->PutFile("教材/a b.txt", "a b");
    server->MakeSparseFile("教材/授業の動画.mp4", 3ull << 30);
    server->PutFile("教材/サブ/中身.txt", "中身");
    server->MakeFolder("教材/空のフォルダ");
    // Characters that an address escapes or gives a meaning of its own.
    for (const char* name : {"100% 資料#1.txt", "Q&A+メモ;版=2.txt", "[案]~'なぜ?'@,.txt"}) {
        server->PutFile(std::string("教材/記号/") + name, name);
    }

    SCOPED_TRACE(server->Name());
    EXPECT_EQ(Listing("教材/記号/"), OnDisk("教材/記号"));
    // The same members the disk has, with their sizes and times.
    EXPECT_EQ(Listing("教材/"), OnDisk("教材"));

    // Download, with the server's time.
    platform::test_support::TempDir local;
    const std::string fetched = local.path() + "/かっこう.txt";
    ASSERT_EQ(session.GetFile(fetched, Url("教材/かっこう.txt")), dokubox::kDavOk);
    EXPECT_EQ(ReadLocal(fetched), "こんにちは、かっこう");
    struct stat got {};
    struct stat held {};
    ASSERT_EQ(::stat(fetched.c_str(), &got), 0);
    ASSERT_EQ(::stat((server->DavRoot() + "/教材/かっこう.txt").c_str(), &held), 0);
    EXPECT_EQ(got.st_mtime, held.st_mtime);
    const std::string marks = local.path() + "/marks.txt";
    ASSERT_EQ(session.GetFile(marks, Url("教材/記号/100% 資料#1.txt")), dokubox::kDavOk);
    EXPECT_EQ(ReadLocal(marks), "100% 資料#1.txt");

    // Upload.
    const std::string report = local.path() + "/report.txt";
    std::ofstream(report) << "報告です";
    ASSERT_EQ(session.PutFile(report, Url("教材/報告書 ２.txt")), dokubox::kDavOk);
    EXPECT_EQ(server->ReadFile("教材/報告書 ２.txt"), "報告です");
    ASSERT_EQ(session.PutFile(report, Url("教材/記号/?#%25 & +.txt")), dokubox::kDavOk);
    EXPECT_EQ(server->ReadFile("教材/記号/?#%25 & +.txt"), "報告です");

    // Copy of a folder, and of a file over another.
    ASSERT_EQ(session.CopyOrMove(Url("教材/サブ/"), Url("教材/サブのコピー/"), 1), dokubox::kDavOk);
    EXPECT_EQ(server->ReadFile("教材/サブのコピー/中身.txt"), "中身");
    ASSERT_EQ(session.CopyOrMove(Url("教材/ガッコウ.txt"), Url("教材/a b.txt"), 1),
              dokubox::kDavOk);
    EXPECT_EQ(server->ReadFile("教材/a b.txt"), "ガッコウ");

    // Moves: a rename of a file, a folder into another.
    ASSERT_EQ(session.CopyOrMove(Url("教材/報告書 ２.txt"), Url("教材/報告書（最終）.txt"), 0),
              dokubox::kDavOk);
    EXPECT_FALSE(server->Exists("教材/報告書 ２.txt"));
    EXPECT_EQ(server->ReadFile("教材/報告書（最終）.txt"), "報告です");
    ASSERT_EQ(session.CopyOrMove(Url("教材/サブのコピー/"), Url("教材/空のフォルダ/移動/"), 0),
              dokubox::kDavOk);
    EXPECT_EQ(server->ReadFile("教材/空のフォルダ/移動/中身.txt"), "中身");

    // A new folder and deletes, with the URLs the folder nodes send.
    EXPECT_EQ(session.SendRequest(Url("教材/新しいフォルダ/"), "MKCOL", {}, "[test]"),
              dokubox::kDavOk);
    EXPECT_TRUE(fs::is_directory(fs::path(server->DavRoot()) / "教材/新しいフォルダ"));
    EXPECT_EQ(session.SendRequest(Url("教材/かっこう.txt"), "DELETE", {}, "[test]"),
              dokubox::kDavOk);
    EXPECT_EQ(session.SendRequest(Url("教材/空のフォルダ/"), "DELETE", {}, "[test]"),
              dokubox::kDavOk);
    EXPECT_FALSE(server->Exists("教材/かっこう.txt"));
    EXPECT_FALSE(server->Exists("教材/空のフォルダ"));
    EXPECT_EQ(Listing("教材/"), OnDisk("教材"));
}

// The template and author marks are dead properties: a server that keeps
// none refuses them as a failed request, and the file stays as it was.
TEST_P(DavServersTest, TheMarksAreKeptOrRefusedWithTheFileAsItWas) {
    server->PutFile("教材/本.qvx", "binder");
    SCOPED_TRACE(server->Name());
    const std::string book = Url("教材/本.qvx");
    const int setTemplate = session.SetTemplateProperty(book, 1);
    const int setAuthor = session.SetAuthorProperty(book, platform::sjis("山田 先生"));
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("教材/"), list), dokubox::kDavOk);
    const dokubox::DavEntry* entry = Entry(list, "本.qvx");
    ASSERT_NE(entry, nullptr);
    if (server->KeepsDeadProperties()) {
        EXPECT_EQ(setTemplate, dokubox::kDavOk);
        EXPECT_EQ(setAuthor, dokubox::kDavOk);
        EXPECT_EQ(entry->IsTemplate(), 1);
        EXPECT_EQ(std::string(entry->author), platform::sjis("山田 先生"));
        EXPECT_EQ(session.SetTemplateProperty(book, 0), dokubox::kDavOk);
        ASSERT_EQ(session.ListFolder(Url("教材/"), list), dokubox::kDavOk);
        EXPECT_EQ(Entry(list, "本.qvx")->IsTemplate(), 0);
    } else {
        EXPECT_EQ(setTemplate, dokubox::kDavFailed) << server->Name() << " keeps no marks";
        EXPECT_EQ(setAuthor, dokubox::kDavFailed);
        EXPECT_EQ(entry->IsTemplate(), 0);
        EXPECT_STREQ(entry->author, "");
    }
    EXPECT_EQ(server->ReadFile("教材/本.qvx"), "binder");
}

INSTANTIATE_TEST_SUITE_P(Servers, DavServersTest, ::testing::ValuesIn(outside::kDavServerKinds),
                         [](const auto& info) { return std::string(DavServerName(info.param)); });

} // namespace
