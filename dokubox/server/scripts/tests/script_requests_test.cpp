// The request families end to end: real cipher component, real Apache with
// the school's script stand-ins; the owner runs jobs and server calls on a
// worker thread, as the shell's waiting dialogs do.

#include "dokubox/server/scripts/home_folder_request.h"
#include "dokubox/server/scripts/resource_room_request.h"
#include "dokubox/server/scripts/retrieve_request.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "dokubox/server/scripts/user_directory_request.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/server/wait/testing/job_progress_script.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "outside/school-scripts/testing/school_scripts_fixture.h"
#include "outside/school-server/loopback_proxy.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace dokubox {
namespace {

using outside::SchoolScript;
using outside::SchoolServer;
using platform::sjis;

// The owner: its boxes are recorded (their texts), its jobs and server calls
// run on a thread of their own while the caller waits.
class TestOwner : public IScriptRequestOwner, public IClientBoxes {
public:
    explicit TestOwner(const SchoolServer& server)
        : resourceRoomUrl(outside::SchoolScriptUrl(server, SchoolScript::ResourceRoom)),
          userUrl(outside::SchoolScriptUrl(server, SchoolScript::UserDirectory)),
          homeUrl(outside::SchoolScriptUrl(server, SchoolScript::HomeFolder)),
          serverAddress(*service::ServerAddress::Parse("http://" + server.HostPort())) {}
    IClientBoxes& GetBoxes() override { return *this; }
    void ShowInfo(const std::string& text) override { boxes.push_back(text); }
    void ShowWarning(const std::string& text) override { boxes.push_back(text); }
    int Confirm(const std::string&, int, const std::string& text) override {
        boxes.push_back(text);
        return 7;
    }
    CDebugLog& GetLog() override { return log; }
    const service::ServerAddress& GetServer() const override { return serverAddress; }
    void GetLoginCredentials(std::string& user, std::string& pass) const override {
        user = userName;
        pass = password;
    }
    int GetSchoolId() const override { return 12; }
    int GetKadaiId() const override { return 0; }
    std::string GetResourceRoomScriptUrl() const override { return resourceRoomUrl; }
    std::string GetUserScriptUrl() const override { return userUrl; }
    std::string GetHomeScriptUrl() const override { return homeUrl; }
    service::ProxySettings GetScriptProxy() const override { return proxy; }
    int RunJob(const std::string& caption, int, const Job& job) override {
        jobCaptions.push_back(caption);
        test::ScriptedJobProgress progress;
        return OnWorker([&] { return job(progress); });
    }
    int RunServerCall(const std::string& message, int animationId,
                      const ServerCall& call) override {
        callMessages.push_back(message);
        EXPECT_EQ(animationId, 215);
        return OnWorker(call);
    }

    std::vector<std::string> boxes;
    std::vector<std::string> jobCaptions;
    std::vector<std::string> callMessages;
    CDebugLog log{"scripts test log"};
    std::string userName = SchoolServer::kTeacher;
    std::string password = SchoolServer::kTeacherPassword;
    std::string resourceRoomUrl, userUrl, homeUrl;
    service::ServerAddress serverAddress;
    service::ProxySettings proxy;

private:
    static int OnWorker(const std::function<int()>& work) {
        int result = 0;
        std::thread worker([&] { result = work(); });
        worker.join();
        return result != 0 ? 1 : 2;
    }
};

class ScriptRequests : public outside::SharedSchoolScriptsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        SharedSchoolScriptsTest::SetUp();
        owner = std::make_unique<TestOwner>(Server());
    }
    void TearDown() override { owner.reset(); }
    size_t ReceivedCount() { return outside::ReceivedRequests(Server()).size(); }

    std::unique_ptr<TestOwner> owner;
};

TEST_F(ScriptRequests, FindStudentsPostsExactlyThePartsOfItsRequest) {
    CUserDirectoryRequest request(owner.get());
    std::vector<StudentRecord> pupils{{"old", "entry"}};
    ASSERT_TRUE(request.FindStudents(2009, 4, pupils)) << Server().ErrorLogTail();
    EXPECT_EQ(pupils, (std::vector<StudentRecord>{{"s0401", sjis("青木 一郎")},
                                                  {"s0402", sjis("石井 花子")}}));
    const auto received = outside::ReceivedRequests(Server());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].plain, "func\x0C"
                                 "3\x09sid\x0C"
                                 "12\x09nendoid\x0C"
                                 "2009\x09"
                                 "classid\x0C"
                                 "4\x09");
    EXPECT_EQ(received[0].script, "user");
    EXPECT_EQ(received[0].userAgent, "VALTO CONTENTS FOLVANE");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].login, SchoolServer::kTeacher);
}

TEST_F(ScriptRequests, BrowseYearsGradesClassesAndPupils) {
    CUserDirectoryRequest request(owner.get());
    int loaded = 0;
    std::vector<IdNameRecord> years;
    ASSERT_TRUE(request.FindYears(&loaded, years));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(years,
              (std::vector<IdNameRecord>{{2009, sjis("平成21年度")}, {2010, sjis("平成22年度")}}));
    std::vector<IdNameRecord> grades;
    ASSERT_TRUE(request.FindGrades(2009, grades));
    EXPECT_EQ(grades, (std::vector<IdNameRecord>{{1, sjis("1年")}, {2, sjis("2年")}}));
    std::vector<IdNameRecord> classes{{9, "old"}};
    ASSERT_TRUE(request.FindClasses(2009, 1, classes));
    EXPECT_EQ(classes, (std::vector<IdNameRecord>{{3, sjis("1年1組")}, {4, sjis("1年2組")}}));
    std::vector<StudentRecord> pupils;
    ASSERT_TRUE(request.FindStudents(2009, 3, pupils));
    EXPECT_EQ(pupils, (std::vector<StudentRecord>{{"s0301", sjis("上田 次郎")}}));
}

TEST_F(ScriptRequests, ResourceRoomFolderAndItemLifeCycle) {
    Server().MakeFolder("12/typ/school");
    const std::string room = Server().DavUrl("12/typ/school");
    const std::string folder = sjis("教材");
    CResourceRoomRequest request(owner.get());
    ASSERT_TRUE(request.CreateFolder(room, folder)) << Server().ErrorLogTail();
    EXPECT_EQ(request.GetPath(), room + "/");
    EXPECT_TRUE(Server().Exists("12/typ/school/教材"));

    std::vector<ResourceRoomItem> rows;
    ASSERT_TRUE(request.Search(room, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].isFolder, 1);
    EXPECT_EQ(rows[0].folder, folder);

    const std::string folderUrl = room + "/" + folder + "/";
    std::string name;
    ASSERT_TRUE(request.RequestRegistrationNow(folderUrl, name));
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(Server().Exists("12/typ/school/教材/.!" + name));
    Server().PutFile("12/typ/school/教材/.!" + name + "/a.qvx", "binder");
    const ResourceRoomItem item{0, name, "a.qvx", sjis("漢字の練習"), sjis("山田先生"), 0};
    ASSERT_TRUE(request.RegisterNow(folderUrl, item, sjis("漢字") + "\r" + sjis("ドリル")));

    ASSERT_TRUE(request.SearchNow(folderUrl, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].isFolder, 0);
    EXPECT_EQ(rows[0].folder, ".!" + name);
    EXPECT_EQ(rows[0].file, "a.qvx");
    EXPECT_EQ(rows[0].title, item.title);
    EXPECT_EQ(rows[0].author, item.author);
    EXPECT_GT(rows[0].registered, 0);

    std::vector<std::string> extras;
    ASSERT_TRUE(request.GetDetailNow(folderUrl, ".!" + name, rows, extras));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(extras, (std::vector<std::string>{sjis("漢字"), sjis("ドリル")}));

    ASSERT_TRUE(request.RenameDataTitle(folderUrl, ".!" + name, sjis("新しい題名")));
    ASSERT_TRUE(request.SearchNow(folderUrl, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, sjis("新しい題名"));

    ASSERT_TRUE(request.RenameFolder(room, folder, sjis("資料")));
    const std::string renamedUrl = room + "/" + sjis("資料") + "/";
    ASSERT_TRUE(request.SearchNow(renamedUrl, rows));
    ASSERT_EQ(rows.size(), 1u) << "the item moved with its folder";

    ASSERT_TRUE(request.DeleteData(renamedUrl, ".!" + name));
    EXPECT_FALSE(Server().Exists("12/typ/school/資料/.!" + name));
    ASSERT_TRUE(request.SearchNow(renamedUrl, rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(request.DeleteData(renamedUrl, ".!" + name)) << "a second delete is refused";

    ASSERT_TRUE(request.DeleteFolder(room, sjis("資料")));
    ASSERT_TRUE(request.Search(room, rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(ScriptRequests, TypedSeparatorsAreRefusedBeforeAnythingIsSent) {
    Server().MakeFolder("12/typ/school");
    const std::string room = Server().DavUrl("12/typ/school");
    CResourceRoomRequest request(owner.get());
    EXPECT_FALSE(request.CreateFolder(room, "a\x09sid\x0C"
                                            "99"));
    EXPECT_FALSE(request.RenameFolder(room, "a", "b\x0C"));
    ResourceRoomItem item{0,
                          "r1",
                          "a.qvx",
                          "title\x09keywd\x0C"
                          "x",
                          "author",
                          0};
    EXPECT_FALSE(request.RegisterNow(room, item, "k"));
    CHomeFolderRequest home(owner.get());
    EXPECT_FALSE(home.Save({4,
                            Server().DavUrl("p/\x0B"
                                            "x"),
                            ""}));
    EXPECT_FALSE(home.HasHome());
    EXPECT_EQ(owner->boxes, std::vector<std::string>(4, SeparatorRefusalText()));
    // On a job's worker the refusal goes to the job's boxes, never the
    // owner's window.
    test::ScriptedJobProgress job;
    request.SetBoxes(&job.Boxes());
    std::vector<std::string> jobBoxes;
    platform::ScopedMessageBoxHandler handler([&](const platform::MessageBoxRequest& box) {
        jobBoxes.push_back(box.text);
        return int(platform::BoxOk);
    });
    std::thread worker([&] { EXPECT_FALSE(request.RegisterNow(room, item, "k")); });
    worker.join();
    EXPECT_EQ(jobBoxes, std::vector<std::string>(1, SeparatorRefusalText()));
    EXPECT_EQ(owner->boxes.size(), 4u);
    EXPECT_EQ(ReceivedCount(), 0u);
}

TEST_F(ScriptRequests, HomeIsStoredAndLoadedAndKeptOnlyWhenConfirmed) {
    const HomeFolderInfo saved{4, Server().DavUrl(sjis("教材/国語/")), "key"};
    CHomeFolderRequest request(owner.get());
    EXPECT_FALSE(request.HasHome());
    ASSERT_TRUE(request.Save(saved)) << Server().ErrorLogTail();
    EXPECT_TRUE(request.HasHome());

    CHomeFolderRequest other(owner.get());
    HomeFolderInfo loaded;
    ASSERT_TRUE(other.Load(loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(other.GetInfo(), saved);

    owner->homeUrl += ".missing"; // the server answers with an error page
    ASSERT_FALSE(request.Save({5, Server().DavUrl("other/"), ""}));
    EXPECT_EQ(request.GetInfo(), saved);
    HomeFolderInfo untouched{1, "x", "y"};
    EXPECT_FALSE(other.Load(untouched));
    EXPECT_EQ(untouched, (HomeFolderInfo{1, "x", "y"}));
}

TEST_F(ScriptRequests, TheRetrieveScriptGetsTheChoiceAndItsRefusalIsAFailure) {
    const std::string url = outside::SchoolScriptUrl(Server(), SchoolScript::Retrieve);
    RetrieveChoice choice{1, "T0001", "77", Server().DavUrl(sjis("12/typ/school/れい.qvx")),
                          sjis("れい.qvx")};
    CRetrieveRequest request(*owner, url);
    ASSERT_TRUE(request.Send(choice));
    EXPECT_EQ(owner->callMessages, std::vector<std::string>{sjis("検索結果を送信しています。...")});
    auto received = outside::ReceivedRequests(Server());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].script, "retrv");
    EXPECT_EQ(received[0].plain, "func\x0C"
                                 "0\x09UserType\x0C"
                                 "1\x09UserID\x0C"
                                 "T0001\x09RequestID\x0C"
                                 "77\x09PathName\x0C" +
                                     choice.pathName + "\x09" + "FileName\x0C" + choice.fileName +
                                     "\x09");

    // Answered "NG": not taken.
    choice.requestId = "x1";
    EXPECT_FALSE(request.Send(choice));
    EXPECT_EQ(ReceivedCount(), 2u);
    // A name that would add a field of its own is never sent.
    choice.requestId = "77";
    choice.fileName = "a\x09RequestID\x0C"
                      "99";
    EXPECT_FALSE(request.Send(choice));
    EXPECT_EQ(ReceivedCount(), 2u);
    // No script there: the post fails.
    CRetrieveRequest missing(*owner, url + "-missing");
    choice.fileName = "a.qvx";
    EXPECT_FALSE(missing.Send(choice));
}

TEST_F(ScriptRequests, PostsGoThroughTheDetectedProxy) {
    outside::LoopbackProxy proxy;
    owner->proxy.enabled = 1;
    owner->proxy.port = proxy.Port();
    std::strcpy(owner->proxy.hostName, "127.0.0.1");
    CUserDirectoryRequest request(owner.get());
    int loaded = 0;
    std::vector<IdNameRecord> years;
    ASSERT_TRUE(request.FindYears(&loaded, years));
    EXPECT_EQ(years.size(), 2u);
    bool viaProxy = false;
    for (const std::string& line : proxy.RequestLines())
        viaProxy = viaProxy || line.rfind("POST " + owner->userUrl + " ", 0) == 0;
    EXPECT_TRUE(viaProxy);
}

TEST_F(ScriptRequests, UrlSchemePortAndLoginAreHonoured) {
    CUserDirectoryRequest request(owner.get());
    int loaded = 0;
    std::vector<IdNameRecord> years;
    // https is spoken as TLS: the plain server cannot answer it, and the
    // password never crosses in the clear.
    owner->userUrl = "https://" + Server().HostPort() + "/scripts/user.cgi";
    EXPECT_FALSE(request.FindYears(&loaded, years));
    owner->userUrl =
        "http://127.0.0.1:" + std::to_string(outside::FreeLoopbackPort()) + "/scripts/user.cgi";
    EXPECT_FALSE(request.FindYears(&loaded, years)) << "the URL's port, not port 80";
    owner->userUrl = outside::SchoolScriptUrl(Server(), SchoolScript::UserDirectory);
    owner->password = "wrong";
    EXPECT_FALSE(request.FindYears(&loaded, years));
    EXPECT_EQ(ReceivedCount(), 0u);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(years.empty());
}

TEST_F(ScriptRequests, DebugLogGetsTheRequestButNeverThePassword) {
    ::setenv("VALTO_DEBUG_LOG", "2", 1);
    auto logged = std::make_unique<CDebugLog>("scripts test trace");
    ::unsetenv("VALTO_DEBUG_LOG");
    std::remove(logged->OutputPath().c_str());
    struct LoggingOwner : TestOwner {
        using TestOwner::TestOwner;
        CDebugLog* traced = nullptr;
        CDebugLog& GetLog() override { return *traced; }
    } tracing(Server());
    tracing.traced = logged.get();
    CUserDirectoryRequest request(&tracing);
    std::vector<IdNameRecord> grades;
    ASSERT_TRUE(request.FindGrades(2009, grades));
    std::ifstream in(logged->OutputPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[gakyu send]\r\nfunc\x0C"
                              "1\x09sid"),
              std::string::npos);
    EXPECT_NE(text.str().find("[rcv]\r\nDX2_USER\nOK\n1\n"), std::string::npos);
    EXPECT_EQ(text.str().find(SchoolServer::kTeacherPassword), std::string::npos);
    std::remove(logged->OutputPath().c_str());
}

} // namespace
} // namespace dokubox
