// The folder-dialog library as the binder calls it, against the school
// server: the stand-in of the program folder, loaded by name.

#include "folvane/app/server/folder_dialog_client.h"

#include "outside/school-server/school_server.h"
#include "platform/base64.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "service/dav/client_properties.h"
#include "service/dav/http_exchange.h"
#include "service/dav/session_pool.h"
#include "service/dav/testing/client_property.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace folvane {
namespace {

using outside::SchoolServer;
using platform::sjis;
using platform::test_support::readFile;
using platform::test_support::TempDir;

class FolderDialogClientTest : public outside::SharedSchoolServerTest {
protected:
    void SetUp() override {
        outside::SharedSchoolServerTest::SetUp();
        ASSERT_TRUE(library.Load());
        std::ofstream(local.file("a.qvx"), std::ios::binary) << "binder bytes";
        Server().MakeFolder("teacher");
    }

    std::string Url(std::string_view utf8Path) { return Server().DavUrl(sjis(utf8Path)); }

    // The raw value of one of the service's properties, as the server holds it.
    std::optional<std::string> Property(const std::string& url, const char* name) {
        return service::test_support::ReadClientProperty(
            Server().HostPort(), SchoolServer::kTeacher, SchoolServer::kTeacherPassword, url, name);
    }

    int Upload(const std::string& url, const char* password = SchoolServer::kTeacherPassword) {
        return library.Upload(Server().ServerUrl(), url, SchoolServer::kTeacher, password,
                              local.file("a.qvx"));
    }

    FolderDialogClient library;
    TempDir local;
};

TEST_F(FolderDialogClientTest, UploadsDownloadsAndMarksAServerFile) {
    const std::string url = Url("teacher/算数.qvx");
    ASSERT_NE(Upload(url), 0);
    EXPECT_EQ(Server().ReadFile("teacher/算数.qvx"), "binder bytes");

    const std::string server = Server().ServerUrl();
    ASSERT_NE(library.SetAuther(server, url, SchoolServer::kTeacher, SchoolServer::kTeacherPassword,
                                sjis("山田 先生")),
              0);
    EXPECT_EQ(platform::base64Decode(Property(url, service::kAuthorProperty).value_or("")),
              sjis("山田 先生"));

    int flag = 7;
    ASSERT_NE(library.GetTemplate(server, url, SchoolServer::kTeacher,
                                  SchoolServer::kTeacherPassword, flag),
              0);
    EXPECT_EQ(flag, 0);
    for (const int mark : {1, 0, 1}) {
        ASSERT_NE(library.SetTemplate(server, url, SchoolServer::kTeacher,
                                      SchoolServer::kTeacherPassword, mark),
                  0);
        ASSERT_NE(library.GetTemplate(server, url, SchoolServer::kTeacher,
                                      SchoolServer::kTeacherPassword, flag),
                  0);
        EXPECT_EQ(flag, mark);
        EXPECT_EQ(Property(url, service::kTemplateProperty),
                  mark ? std::optional<std::string>("1") : std::nullopt);
    }

    // A path on the server does as well as its URL.
    const std::string copy = local.file("copy.qvx");
    ASSERT_NE(library.Download(server, sjis("/dav/teacher/算数.qvx"), SchoolServer::kTeacher,
                               SchoolServer::kTeacherPassword, copy),
              0);
    EXPECT_EQ(readFile(copy), "binder bytes");
}

// The process's own request of the server, as the binder's material
// download makes it: its status.
int GetOfTheBinder(const SchoolServer& server, const std::string& path) {
    service::ServerLogin login;
    login.SetServer(server.HostPort());
    login.SetCredentials(SchoolServer::kTeacher, SchoolServer::kTeacherPassword);
    service::SessionOptions options;
    options.login = &login;
    const auto session = service::SessionPool::Shared().Take(
        *service::ParseDavUrl(server.ServerUrl() + path), options);
    service::HttpExchange::Request request;
    request.target = path;
    service::HttpExchange exchange(session.get(), request, {});
    return exchange.Begin() && exchange.ReadBody([](const char*, std::size_t) { return true; })
               ? exchange.Status()
               : 0;
}

// Every call of the library used to open a session of its own and meet the
// server's challenge: the library loaded by the binder shares the binder's
// sessions, so the process meets it once. In a process of its own, which
// has not met the server yet.
TEST_F(FolderDialogClientTest, TheBinderAndItsLibraryMeetTheServersChallengeOnce) {
    if (!platform::test_support::inFreshProcess({})) {
        return;
    }
    Server().PutKyozaiFile("12/12345678/exec.html", "<HTML>");
    ASSERT_EQ(GetOfTheBinder(Server(), "/sw/kyozai/12/12345678/exec.html"), 200);
    const std::string server = Server().ServerUrl();
    const std::string url = Url("teacher/算数.qvx");
    const char* user = SchoolServer::kTeacher;
    const char* password = SchoolServer::kTeacherPassword;
    int flag = 0;
    ASSERT_NE(Upload(url), 0);
    ASSERT_NE(library.SetAuther(server, url, user, password, sjis("山田 先生")), 0);
    ASSERT_NE(library.SetTemplate(server, url, user, password, 1), 0);
    ASSERT_NE(library.GetTemplate(server, url, user, password, flag), 0);
    ASSERT_NE(library.Download(server, url, user, password, local.file("copy.qvx")), 0);
    const std::vector<std::string> lines = Server().AccessLog();
    EXPECT_EQ(lines.size(), 7u) << outside::LogText(lines);
    EXPECT_EQ(outside::ChallengesLogged(lines), 1u) << outside::LogText(lines);
}

TEST_F(FolderDialogClientTest, AFailedCallChangesNothing) {
    const std::string server = Server().ServerUrl();
    EXPECT_EQ(Upload(Url("teacher/a.qvx"), "wrong"), 0);
    EXPECT_FALSE(Server().Exists("teacher/a.qvx"));
    EXPECT_EQ(Upload(Url("no/such/folder/a.qvx")), 0);

    // A missing file leaves the local one whole, and the flag as it was.
    const std::string kept = local.file("kept.qvx");
    std::ofstream(kept, std::ios::binary) << "kept";
    EXPECT_EQ(library.Download(server, Url("teacher/missing.qvx"), SchoolServer::kTeacher,
                               SchoolServer::kTeacherPassword, kept),
              0);
    EXPECT_EQ(readFile(kept), "kept");
    int flag = 7;
    EXPECT_EQ(library.GetTemplate(server, Url("teacher/missing.qvx"), SchoolServer::kTeacher,
                                  SchoolServer::kTeacherPassword, flag),
              0);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(library.SetAuther(server, Url("teacher/missing.qvx"), SchoolServer::kTeacher,
                                SchoolServer::kTeacherPassword, "x"),
              0);

    // A location on another server gets no request, so never the login.
    platform::test_support::FakeHttpPeer other;
    EXPECT_EQ(Upload(other.url("/dav/teacher/a.qvx")), 0);
    EXPECT_EQ(library.Download(server, other.url("/dav/a.qvx"), SchoolServer::kTeacher,
                               SchoolServer::kTeacherPassword, kept),
              0);
    EXPECT_EQ(other.connections(), 0u);
    EXPECT_EQ(readFile(kept), "kept");
}

// The binder's library: nothing is loaded before the first call, which
// loads it and goes through.
TEST_F(FolderDialogClientTest, LoadedAtItsFirstCall) {
    FolderDialogClient binders;
    binders.LoadAtFirstCall();
    EXPECT_FALSE(binders.IsLoaded());
    EXPECT_NE(binders.Upload(Server().ServerUrl(), Url("teacher/b.qvx"), SchoolServer::kTeacher,
                             SchoolServer::kTeacherPassword, local.file("a.qvx")),
              0);
    EXPECT_TRUE(binders.IsLoaded());
    EXPECT_EQ(Server().ReadFile("teacher/b.qvx"), "binder bytes");
}

TEST_F(FolderDialogClientTest, WithoutTheLibraryOrAnExportEveryCallFails) {
    FolderDialogClient none;
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_FALSE(none.LoadFrom(local.file("libVADuriva.so")));
    EXPECT_EQ(none.Upload(Server().ServerUrl(), Url("teacher/a.qvx"), SchoolServer::kTeacher,
                          SchoolServer::kTeacherPassword, local.file("a.qvx")),
              0);
    // A library without the exports (the cipher library) loads; its calls fail.
    FolderDialogClient other;
    ASSERT_TRUE(other.LoadFrom(VCRYPT_LIBRARY));
    int flag = 7;
    EXPECT_EQ(other.GetTemplate(Server().ServerUrl(), Url("teacher/a.qvx"), SchoolServer::kTeacher,
                                SchoolServer::kTeacherPassword, flag),
              0);
    EXPECT_EQ(flag, 7);
    EXPECT_FALSE(Server().Exists("teacher/a.qvx"));
}

} // namespace
} // namespace folvane
