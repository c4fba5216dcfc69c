// The viewer's start from a viewer start file: its keys checked with their
// numbered messages, a ".qvx" path opened directly, and a binder of the
// points folder fetched from the school server with the login in the
// request's authentication.

#include "folvane/app/viewer/viewer_start.h"

#include "folvane/app/server/folder_dialog_client.h"
#include "folvane/app/start/valto_crypt.h"
#include "folvane/document/testing/document_fixture.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "outside/school-server/school_server.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/recorded_message_boxes.h"
#include "platform/testing/temp_dir.h"
#include "service/handoff/handoff_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace folvane {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> StartValues(const std::string& server,
                                               const std::string& kyozaiPath) {
    return {{"CgiURL", server + "cgi-bin/x.cgi?study=/cgi-bin/study.cgi"},
            {"ServerURL", server},
            {"AuthID", "auth"},
            {"AuthPass", "auth-pass"},
            {"KyozaiPath", kyozaiPath},
            {"SchoolID", "12"},
            {"UserType", "2"},
            {"UserID", "5"},
            {"LoginID", outside::SchoolServer::kPupil},
            {"LoginPass", outside::SchoolServer::kPupilPassword},
            {"GroupID", "1"},
            {"ServerType", "1"},
            {"SchoolName", "school"},
            {"UserName", "pupil"}};
}

// A document, the application's state and the start of a viewer.
struct StartFixture {
    StartFixture() {
        EXPECT_TRUE(outside::test_support::registerCipherComponentForTests());
        state.places.workFolder = f.folders.workFolder;
        state.places.viewerDownloadFile = scratch.path() + "/$$tmpViewerFile$$.QVX";
    }
    std::string StartFile(const std::map<std::string, std::string>& values) {
        CValtoCrypt file(service::kBinderViewerStartMagic);
        file.values = values;
        const std::string path = scratch.path() + "/start.ksrfvw";
        EXPECT_TRUE(file.Write(path));
        return path;
    }
    // A binder of `pages` pages written by a document of its own.
    std::string Binder(const std::string& path, int pages) {
        DocumentFixture writer;
        for (int i = 1; i < pages; ++i) {
            EXPECT_EQ(writer.document->store().AppendBlankPage(), 0);
        }
        EXPECT_EQ(writer.document->Save(path), 0);
        return path;
    }
    bool Run(const std::string& path) {
        return RunViewerWithParameters(path, {*f.document, state, library, nullptr});
    }

    DocumentFixture f;
    ApplicationState state;
    FolderDialogClient library; // not loaded: the library's route fails
    platform::test_support::TempDir scratch{"viewer-start"};
    platform::test_support::RecordedMessageBoxes messages;
};

TEST(ViewerStartTest, MissingKeysStopWithTheirMessage) {
    StartFixture s;
    struct Case {
        const char* name;
        std::map<std::string, std::string> edit; // "" removes the key
        const char* message;
    };
    const Case cases[] = {
        {"ResultType 2 without ExID", {{"ResultType", "2"}}, "パラメータが不正です(起動時,10)"},
        {"no CgiURL", {{"CgiURL", ""}}, "パラメータが不正です(起動時, 1)"},
        {"CgiURL without study=",
         {{"CgiURL", "http://s/cgi-bin/x.cgi"}},
         "パラメータが不正です(起動時, 1)"},
    };
    for (const Case& c : cases) {
        auto values = StartValues("http://127.0.0.1/", "/dav/12/a.qvx");
        for (const auto& [key, value] : c.edit) {
            if (value.empty()) {
                values.erase(key);
            } else {
                values[key] = value;
            }
        }
        s.messages.boxes.clear();
        EXPECT_FALSE(s.Run(s.StartFile(values))) << c.name;
        EXPECT_EQ(s.messages.texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_FALSE(s.state.standAlone) << c.name;
    }
    // A file that cannot be read has no keys at all.
    s.messages.boxes.clear();
    EXPECT_FALSE(s.Run(s.scratch.path() + "/none.ksrfvw"));
    EXPECT_EQ(s.messages.texts(), std::vector<std::string>{"パラメータが不正です(起動時, 1)"});
    // Another path goes to the folder-dialog library, which is not there.
    s.messages.boxes.clear();
    EXPECT_FALSE(s.Run(s.StartFile(StartValues("http://127.0.0.1/", "/dav/12/a.qvx"))));
    EXPECT_EQ(s.messages.texts(), std::vector<std::string>{"ダウンロードに失敗しました"});
}

TEST(ViewerStartTest, AQvxPathOpensDirectlyWithoutReadingKeys) {
    StartFixture s;
    const std::string path = s.Binder(s.scratch.path() + "/MATH.QVX", 3);
    EXPECT_TRUE(IsViewerStartFile(s.StartFile({{"CgiURL", "x"}})));
    EXPECT_FALSE(IsViewerStartFile(path));
    ASSERT_TRUE(s.Run("\"" + path + "\""));
    EXPECT_TRUE(s.messages.boxes.empty());
    EXPECT_EQ(s.f.document->pageCount(), 3);
    EXPECT_TRUE(s.state.standAlone);
    EXPECT_TRUE(s.state.startCommand->values.empty());
    EXPECT_EQ(s.f.context.outputFlag, 1);
}

class ViewerDownloadTest : public outside::SharedSchoolServerTest {
protected:
    // The points folder of the server, behind Basic authentication.
    outside::SchoolServerOptions ServerOptions() const override {
        outside::SchoolServerOptions options;
        options.snippets["point_fvln.conf"] = R"(Alias /sw/point_fvln "@DOC_ROOT@/kyozai/pf"
<Directory "@DOC_ROOT@/kyozai/pf">
    AuthName "@REALM@"
    AuthType Basic
    AuthBasicProvider file
    AuthUserFile "@AUTH_FILE@"
    Require valid-user
</Directory>
)";
        return options;
    }

    // The binder on the server below the points folder; its address.
    std::string PutPointsBinder(const std::string& binder) {
        std::ifstream in(binder, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        Server().PutKyozaiFile("pf/kyozai/12/a.qvx", bytes.str());
        return Server().ServerUrl() + "/sw/point_fvln/kyozai/12/a.qvx";
    }
};

TEST_F(ViewerDownloadTest, APointsBinderIsFetchedWithTheLoginInTheHeader) {
    StartFixture s;
    const std::string url = PutPointsBinder(s.Binder(s.scratch.path() + "/source.qvx", 2));

    ASSERT_TRUE(s.Run(s.StartFile(StartValues(Server().ServerUrl() + "/", url))))
        << ::testing::PrintToString(s.messages.texts());
    EXPECT_EQ(s.f.document->pageCount(), 2);
    EXPECT_FALSE(s.state.standAlone);
    EXPECT_EQ(s.state.session.StudyCgi, "/cgi-bin/study.cgi");
    EXPECT_FALSE(fs::exists(s.state.places.viewerDownloadFile));
    // The login went with the request, never in the address.
    bool fetched = false;
    for (const std::string& line : Server().AccessLog()) {
        EXPECT_EQ(line.find(outside::SchoolServer::kPupilPassword), std::string::npos) << line;
        fetched = fetched || line.find("GET /sw/point_fvln/kyozai/12/a.qvx HTTP/1.1\" 200") !=
                                 std::string::npos;
    }
    EXPECT_TRUE(fetched);

    // A wrong password: the download fails and says so.
    auto values = StartValues(Server().ServerUrl() + "/", url);
    values["LoginPass"] = "wrong";
    s.messages.boxes.clear();
    EXPECT_FALSE(s.Run(s.StartFile(values)));
    EXPECT_EQ(s.messages.texts(), std::vector<std::string>{"ダウンロードに失敗しました"});
}

// The pupil's login goes to the school server only: a binder of the points
// folder on another server (another port of the same host here) is fetched
// without it, and where that server asks for a login it gets none.
TEST_F(ViewerDownloadTest, ABinderOnAnotherServerIsFetchedWithoutTheLogin) {
    StartFixture s;
    std::ifstream in(s.Binder(s.scratch.path() + "/source.qvx", 2), std::ios::binary);
    std::stringstream binder;
    binder << in.rdbuf();
    const std::string served = platform::test_support::httpResponse(200, binder.str());
    const std::string challenge = platform::test_support::httpResponse(
        401, "", "WWW-Authenticate: Basic realm=\"other\"\r\n");
    const struct {
        const char* name;
        bool challenged;
    } cases[] = {{"a server that asks for no login", false},
                 {"a server that asks for a login", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::test_support::FakeHttpPeer other{
            platform::test_support::PeerScript::reply(served)};
        if (c.challenged) {
            other.then(platform::test_support::PeerScript::reply(challenge));
        }
        s.messages.boxes.clear();
        const bool opened = s.Run(s.StartFile(
            StartValues(Server().ServerUrl() + "/", other.url("/sw/point_fvln/kyozai/12/a.qvx"))));
        EXPECT_EQ(opened, !c.challenged);
        EXPECT_EQ(s.messages.texts(), c.challenged
                                          ? std::vector<std::string>{"ダウンロードに失敗しました"}
                                          : std::vector<std::string>{});
        ASSERT_EQ(other.requests().size(), 1u);
        EXPECT_FALSE(other.requests()[0].header("Authorization")) << other.requests()[0].head;
    }
}

// The ids of a session, as a study record carries them.
std::vector<std::string> SessionIds(const SessionParameters& session) {
    return {session.SchoolID, session.UserID, session.ExID,    session.KyozaiID,
            session.ResultID, session.Grade,  session.ClassID, std::to_string(session.ResultType)};
}

// A viewer restarted onto another start keeps nothing of the session before:
// a plain binder plays without one (nothing is reported, and the log says
// so), a start file gives only its own keys, a start that fails leaves none.
TEST_F(ViewerDownloadTest, ARestartKeepsNoSessionOfTheStartBefore) {
    StartFixture s;
    const std::string binder = s.Binder(s.scratch.path() + "/source.qvx", 2);
    const std::string url = PutPointsBinder(binder);
    const std::string server = Server().ServerUrl() + "/";
    auto reported = StartValues(server, url);
    reported.insert({{"ResultType", "3"},
                     {"ExID", "21"},
                     {"KyozaiID", "34"},
                     {"ResultID", "55"},
                     {"Grade", "4"},
                     {"ClassID", "2"}});
    struct Case {
        const char* name;
        std::map<std::string, std::string> start; // empty: the plain binder
        bool opens;
        std::vector<std::string> ids;
    };
    auto unreported = StartValues(server, url);
    unreported["SchoolID"] = "13";
    unreported["UserID"] = "6";
    auto refused = reported;
    refused["LoginPass"] = "wrong";
    const Case cases[] = {
        {"a plain binder", {}, true, {"", "", "", "", "", "", "", "0"}},
        {"a start without result keys", unreported, true, {"13", "6", "", "", "", "", "", "0"}},
        {"a start whose binder is refused", refused, false, {"", "", "", "", "", "", "", "0"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s.Run(s.StartFile(reported))) << ::testing::PrintToString(s.messages.texts());
        ASSERT_EQ(SessionIds(s.state.session),
                  (std::vector<std::string>{"12", "5", "21", "34", "55", "4", "2", "3"}));
        s.messages.boxes.clear();
        ::testing::internal::CaptureStderr();
        const bool opened = s.Run(c.start.empty() ? binder : s.StartFile(c.start));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened, c.opens) << c.name;
        EXPECT_EQ(SessionIds(s.state.session), c.ids) << c.name;
        EXPECT_EQ(log.find(binder) != std::string::npos, c.start.empty()) << c.name << ": " << log;
    }
}

} // namespace
} // namespace folvane
