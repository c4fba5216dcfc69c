// The server hand-off in two processes: the binder in this one, the
// program the registry names for ".ksrkdb" in its own (a scripted folder
// client, or the real one), the files moved through the folder-dialog
// library against the test school server.

#include "folvane/app/tests/file_fixture.h"

#include "folvane/app/files/server_handoff.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/server/folder_dialog_client.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/editor/rules/command_ids.h"
#include "outside/school-server/school_server_core.h"
#include "platform/base64.h"
#include "platform/window_directory/window_messages.h"
#include "service/dav/client_properties.h"
#include "service/dav/testing/client_property.h"

#include <QProcess>

#include <csignal>
#include <fstream>
#include <memory>

namespace folvane::test {
namespace {

using outside::SchoolServer;
using platform::test_support::readFile;

class ServerHandOffTest : public BinderAppTest {
public:
    static void TearDownTestSuite() { server.reset(); }

protected:
    void SetUp() override {
        BinderAppTest::SetUp();
        if (!server) {
            server = std::make_unique<SchoolServer>();
        }
        server->Reset();
        server->MakeFolder("teacher");
        // The suite shares its process and so its registry.
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                          "Software\\Classes\\.ksrkdb");
    }
    void TearDown() override {
        if (binder) {
            binder->ExitInstance();
        }
    }
    std::map<std::string, std::string> Values(bool pupil = false) {
        return {
            {"ServerURL", server->ServerUrl()},
            {"CgiURL", "dr=D,user=U,retrv=R,study=S"},
            {"SchoolName", sjis("みどり小学校")},
            {"UserType", pupil ? "2" : "1"},
            {"UserName", sjis(pupil ? "佐藤" : "山田 先生")},
            {"LoginID", "t1"},
            {"LoginPass", "pw"},
            {"AuthID", pupil ? SchoolServer::kPupil : SchoolServer::kTeacher},
            {"AuthPass", pupil ? SchoolServer::kPupilPassword : SchoolServer::kTeacherPassword},
            {"SchoolID", "1"},
            {"ServerType", "0"},
            {"GroupID", "0"},
            {"UserID", "T0001"},
        };
    }
    void Start(bool pupil = false) {
        binder.emplace(Probe());
        ASSERT_TRUE(binder->InitInstance(StartFile(Values(pupil))));
        frame = binder->MainFrame();
        document = binder->Document();
        handOff = &binder->Files()->HandOff();
    }
    // The scripted folder client answers so when the binder starts it.
    void Script(const std::string& lines) {
        AssociateFolderClient(FOLDER_CLIENT_PEER);
        script.emplace("FOLDER_CLIENT_PEER_SCRIPT", lines);
    }
    std::string Url(const char* utf8) { return server->DavUrl(sjis(utf8)); }
    std::optional<std::string> Property(const std::string& url, const char* name) {
        return service::test_support::ReadClientProperty(server->HostPort(), SchoolServer::kTeacher,
                                                         SchoolServer::kTeacherPassword, url, name);
    }
    int TemplateFlag(const std::string& url) {
        int flag = -1;
        EXPECT_NE(binder->FolderDialog().GetTemplate(server->ServerUrl(), url,
                                                     SchoolServer::kTeacher,
                                                     SchoolServer::kTeacherPassword, flag),
                  0);
        return flag;
    }
    const SaveLocation& Location() { return binder->State().saveLocation; }
    // Run inside the binder's wait: whether the wait ends by itself within
    // the deadline. Where it does not, it is ended here, as given up.
    bool WaitEndsWithin(int milliseconds) {
        if (WaitUntil([&] { return handOff->WaitDialog().m_waiting == 0; }, milliseconds)) {
            return true;
        }
        handOff->WaitDialog().m_waiting = 0;
        handOff->WaitDialog().EndDialog(2);
        return false;
    }

    static std::unique_ptr<SchoolServer> server;
    std::string recordPath = scratch.file("client.record");
    ScopedEnv record{"FOLDER_CLIENT_PEER_RECORD", recordPath};
    std::optional<ScopedEnv> script;
    std::optional<Ce_fovinaApp> binder;
    CMainFrame* frame = nullptr;
    CPageDocument* document = nullptr;
    ServerHandOff* handOff = nullptr;
};

std::unique_ptr<SchoolServer> ServerHandOffTest::server;

TEST_F(ServerHandOffTest, ATeacherSavesATemplateThroughTheFolderClient) {
    Start();
    ASSERT_TRUE(document->page().AddShape({100, 100, 80, 60}, 4));
    document->SetModified(true);
    const std::string url = Url("teacher/算数.qvx");
    Script("@hwnd\nTEMPLATE=ON;" + platform::cp932ToUtf8(url));
    ASSERT_TRUE(frame->OnCommand(kCmdSaveServer));

    // The client got the file's path as its one argument, a file of the
    // user's alone, with the start values and what the hand-off asks.
    const std::string got = readFile(recordPath);
    const std::string handOffFile = handOff->HandOffFile();
    EXPECT_NE(got.find("argc 2\narg " + handOffFile + "\nmode 600\n"), std::string::npos) << got;
    for (const std::string& entry : std::vector<std::string>{
             "Mode=3", "SaveLoad=Save", "OriginalPath=", "UserName=山田 先生", "AuthID=teacher",
             "HWND=" + std::to_string(frame->WindowHandle())}) {
        EXPECT_NE(got.find("\n" + entry + "\n"), std::string::npos) << entry << "\n" << got;
    }
    EXPECT_FALSE(std::filesystem::exists(handOffFile)) << "removed after the answer";

    // Uploaded with the author and the template mark; the client's window
    // hidden while it waited for the binder to take the location; only the
    // success told.
    EXPECT_NE(got.find("\nend\nshow 0\n"), std::string::npos) << got;
    EXPECT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"});
    EXPECT_TRUE(server->Exists("teacher/算数.qvx"));
    EXPECT_EQ(platform::base64Decode(Property(url, service::kAuthorProperty).value_or("")),
              sjis("山田 先生"));
    EXPECT_EQ(TemplateFlag(url), 1);
    EXPECT_EQ(Location().documentPath.Cp932(), url);
    EXPECT_TRUE(Location().documentPath.IsServerLocation());
    EXPECT_TRUE(Location().hasSaveLocation);
    EXPECT_NE(Location().folderClientWindow, 0);
    EXPECT_FALSE(document->modified());

    // Any other flag field is no template.
    for (const char* flag : {"TEMPLATE=OFF;", "TEMPLATE=on;", ""}) {
        boxes.clear();
        Script("@hwnd\n" + std::string(flag) + platform::cp932ToUtf8(url));
        frame->OnCommand(kCmdSaveServer);
        EXPECT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"}) << flag;
        EXPECT_EQ(TemplateFlag(url), 0) << flag;
        server->Reset();
        server->MakeFolder("teacher");
        ASSERT_NE(binder->FolderDialog().Upload(server->ServerUrl(), url, SchoolServer::kTeacher,
                                                SchoolServer::kTeacherPassword,
                                                scratch.file("client.record")),
                  0);
        ASSERT_NE(binder->FolderDialog().SetTemplate(server->ServerUrl(), url,
                                                     SchoolServer::kTeacher,
                                                     SchoolServer::kTeacherPassword, 1),
                  0);
    }
}

// No window of the folder client in its save mode is left to hide: the
// plain "失敗" comes before the success, and the binder counts as saved.
TEST_F(ServerHandOffTest, ASaveWhoseFolderClientWindowIsNotFoundSaysFailedAndCountsAsDone) {
    Start();
    ASSERT_TRUE(document->page().AddShape({100, 100, 80, 60}, 4));
    document->SetModified(true);
    const std::string url = Url("teacher/算数.qvx");
    Script("@hwnd\n@title ドクボックス\nTEMPLATE=OFF;" + platform::cp932ToUtf8(url));
    ASSERT_TRUE(frame->OnCommand(kCmdSaveServer));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"失敗", "ほぞんしました"}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::None);
    EXPECT_EQ(readFile(recordPath).find("\nshow "), std::string::npos);
    EXPECT_TRUE(server->Exists("teacher/算数.qvx"));
    EXPECT_EQ(Location().documentPath.Cp932(), url);
    EXPECT_TRUE(Location().hasSaveLocation);
    EXPECT_FALSE(document->modified());
}

// A failed local open leaves the binder's server location where it was:
// the next save hands it to the client in the client's code page, as it
// came, not converted once more as if it were a local path.
TEST_F(ServerHandOffTest, AfterAFailedLocalOpenTheNextSaveNamesTheServerLocationItCameFrom) {
    Start();
    ASSERT_TRUE(document->page().AddShape({100, 100, 80, 60}, 4));
    const std::string url = Url("teacher/算数.qvx");
    Script("@hwnd\nTEMPLATE=OFF;" + platform::cp932ToUtf8(url));
    ASSERT_TRUE(frame->OnCommand(kCmdSaveServer));
    ASSERT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"});

    const std::string broken = scratch.file("broken.qvx");
    std::ofstream(broken, std::ios::binary) << "not a binder at all";
    {
        WhileModal<QFileDialog> dialog([&](QFileDialog& d) { AnswerFileDialog(d, broken); });
        ASSERT_TRUE(frame->OnCommand(kCmdOpenLocal));
        ASSERT_TRUE(dialog.ran);
    }
    EXPECT_FALSE(Location().hasSaveLocation);

    boxes.clear();
    Script("@hwnd\nTEMPLATE=OFF;" + platform::cp932ToUtf8(url));
    ASSERT_TRUE(frame->OnCommand(kCmdSaveServer));
    const std::string got = readFile(recordPath);
    EXPECT_NE(got.find("\nOriginalPath=" + platform::cp932ToUtf8(url) + "\n"), std::string::npos)
        << got;
    EXPECT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"});
}

// A binder saved on the computer, then a server save that fails: it was not
// saved there, so an overwrite writes the computer's file again.
TEST_F(ServerHandOffTest, AFailedServerSaveLeavesTheOverwriteWhereTheBinderWasSaved) {
    Start();
    ASSERT_TRUE(document->page().AddShape({100, 100, 80, 60}, 4));
    const std::string local = scratch.file("unit1.qvx");
    {
        WhileModal<QFileDialog> dialog([&](QFileDialog& d) { AnswerFileDialog(d, local); });
        ASSERT_TRUE(frame->OnCommand(kCmdSaveLocal));
        ASSERT_TRUE(dialog.ran);
    }
    // A folder the server does not have: the upload is refused.
    Script("@hwnd\nTEMPLATE=OFF;" + platform::cp932ToUtf8(Url("gone/unit1.qvx")));
    ASSERT_TRUE(frame->OnCommand(kCmdSaveServer));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ほぞんしました", "保存に失敗しました(1)"}));
    EXPECT_EQ(Location().documentPath.Utf8(), local);
    EXPECT_FALSE(Location().documentPath.IsServerLocation());

    boxes.clear();
    ASSERT_EQ(document->store().AppendBlankPage(), 0);
    document->SetModified(true);
    ASSERT_TRUE(frame->OnCommand(kCmdOverwrite));
    EXPECT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"});
    EXPECT_FALSE(document->modified());
    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(local, PageStore::kDefaultListWidth), 0);
    EXPECT_EQ(reader.document->pageCount(), 2);
    EXPECT_FALSE(server->Exists("gone/unit1.qvx"));
}

TEST_F(ServerHandOffTest, AnOpenedServerBinderIsOverwrittenOnlyByATeacherWhenATemplate) {
    const std::string url = Url("teacher/a.qvx");
    server->PutFile("teacher/a.qvx", readFile(WriteBinder(scratch.file("a.qvx"), 3)));
    {
        Start(/*pupil=*/true);
        Script("@hwnd\nTEMPLATE=OFF;" + platform::cp932ToUtf8(url));
        ASSERT_TRUE(frame->OnCommand(kCmdOpenServer));
        EXPECT_TRUE(boxes.empty()) << Texts()[0];
        EXPECT_EQ(document->pageCount(), 3);
        EXPECT_TRUE(document->modified()) << "closing asks to save";
        EXPECT_TRUE(Location().hasSaveLocation && Location().documentPath.IsServerLocation());
        EXPECT_TRUE(frame->ThumbnailsPending());

        ASSERT_NE(binder->FolderDialog().SetTemplate(server->ServerUrl(), url,
                                                     SchoolServer::kTeacher,
                                                     SchoolServer::kTeacherPassword, 1),
                  0);
        const std::string before = server->ReadFile("teacher/a.qvx");
        ASSERT_EQ(document->store().AppendBlankPage(), 0);
        frame->OnCommand(kCmdOverwrite);
        EXPECT_EQ(Texts(), std::vector<std::string>{"a.qvxはひな型です、生徒は上書きできません"});
        EXPECT_EQ(server->ReadFile("teacher/a.qvx"), before) << "nothing uploaded";
        binder->ExitInstance();
        binder.reset();
    }
    // A teacher is asked; Yes uploads.
    boxes.clear();
    Start();
    Script("@hwnd\nTEMPLATE=OFF;" + platform::cp932ToUtf8(url));
    ASSERT_TRUE(frame->OnCommand(kCmdOpenServer));
    ASSERT_EQ(document->store().AppendBlankPage(), 0);
    answers = {platform::BoxYes};
    frame->OnCommand(kCmdOverwrite);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a.qvxはひな型です、上書きしてよいですか？",
                                                 "ほぞんしました"}));
    CPageDocument& reread = *document;
    EXPECT_EQ(reread.pageCount(), 4);
    const std::string saved = scratch.file("saved.qvx");
    std::ofstream(saved, std::ios::binary) << server->ReadFile("teacher/a.qvx");
    answers = {platform::BoxYes};
    WhileModal<QFileDialog> open([&](QFileDialog& d) { AnswerFileDialog(d, saved); });
    frame->OnCommand(kCmdOpenLocal);
    EXPECT_EQ(document->pageCount(), 4);
}

TEST_F(ServerHandOffTest, AnswersOfOthersAndLateAnswersAreRefused) {
    Start();
    const std::string url = Url("teacher/b.qvx");
    // Nothing started: the binder's own process is no folder client.
    const platform::SendResult own = platform::sendWindowMessage(
        frame->WindowHandle(), platform::copyDataText("TEMPLATE=OFF;" + url));
    EXPECT_TRUE(own.ok());
    EXPECT_EQ(own.answer, 1);
    EXPECT_TRUE(boxes.empty());

    // While the wait runs, a second process of the user sends a location:
    // refused. Then the user gives up; the late answer of the started
    // client is told to have come after the cancel.
    Script("@hwnd\n@wait-close\nTEMPLATE=OFF;" + platform::cp932ToUtf8(url));
    std::string intruderOut;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return Location().folderClientWindow != 0; }));
        CValtoCrypt file(service::kFolderClientStartMagic);
        file.values = {{"HWND", std::to_string(frame->WindowHandle())}};
        const std::string path = scratch.file("intruder.kSR3kdb");
        ASSERT_TRUE(file.Write(path));
        QProcess intruder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FOLDER_CLIENT_PEER_SCRIPT",
                   "@hwnd\nTEMPLATE=OFF;" + QString::fromStdString(platform::cp932ToUtf8(url)));
        env.insert("FOLDER_CLIENT_PEER_RECORD",
                   QString::fromStdString(scratch.file("intruder.record")));
        intruder.setProcessEnvironment(env);
        intruder.start(FOLDER_CLIENT_PEER, {QString::fromStdString(path)});
        ASSERT_TRUE(WaitUntil([&] { return intruder.state() == QProcess::NotRunning; }));
        intruderOut = intruder.readAllStandardOutput().toStdString();
        answers = {platform::BoxYes};
        ClickButton(handOff->WaitDialog(), "button2");
    });
    document->SetModified(true);
    frame->m_closeAfterSave = true;
    frame->OnCommand(kCmdSaveServer);
    EXPECT_EQ(intruderOut, "sent delivered 1\nsent delivered 1\n");
    EXPECT_FALSE(frame->m_closeAfterSave) << "given up: nothing saved";
    ASSERT_TRUE(WaitUntil([&] { return boxes.size() == 2; }));
    EXPECT_EQ(Texts()[1], "ファイル検索はキャンセルされています。");
    EXPECT_FALSE(server->Exists("teacher/b.qvx"));
    EXPECT_FALSE(Location().hasSaveLocation);
}

// A folder client that ends without answering used to leave the wait up
// until the user pressed キャンセル: it ends as given up now, whether the
// client ended at once, after telling its window, or was killed.
TEST_F(ServerHandOffTest, AFolderClientThatEndsUnansweredEndsTheWaitAsGivenUp) {
    Start();
    const struct {
        const char* name;
        const char* script;
        bool kill;
    } cases[] = {
        {"ends at once", "", false},
        {"ends after its window", "@hwnd", false},
        {"killed while it waits", "@hwnd\n@wait-close", true},
    };
    for (const auto& c : cases) {
        boxes.clear();
        Script(c.script);
        bool stuck = false;
        QTimer::singleShot(0, [&] {
            if (c.kill && WaitUntil([&] { return Location().folderClientWindow != 0; })) {
                ::kill(handOff->FolderClientProcess(), SIGKILL);
            }
            stuck = !WaitEndsWithin(30000);
        });
        frame->m_closeAfterSave = true;
        frame->OnCommand(kCmdSaveServer);
        EXPECT_FALSE(stuck) << c.name;
        EXPECT_FALSE(frame->m_closeAfterSave) << c.name;
        EXPECT_TRUE(boxes.empty()) << c.name;
        EXPECT_FALSE(frame->isMinimized()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(handOff->HandOffFile())) << c.name;
        EXPECT_FALSE(Location().hasSaveLocation) << c.name;
    }
}

// The real folder client refuses a start file without the user's id: it
// says so and ends, and the binder stops waiting for it.
TEST_F(ServerHandOffTest, TheRealFolderClientRefusingItsStartFileEndsTheWait) {
    auto values = Values();
    values.erase("UserID");
    binder.emplace(Probe());
    ASSERT_TRUE(binder->InitInstance(StartFile(values)));
    frame = binder->MainFrame();
    handOff = &binder->Files()->HandOff();
    AssociateFolderClient(DOKUBOX_PROGRAM);
    const std::string clientBoxes = scratch.file("client-boxes.log");
    const ScopedEnv boxLog("VALTO_MSGBOX_LOG", clientBoxes);
    bool stuck = false;
    QTimer::singleShot(0, [&] { stuck = !WaitEndsWithin(60000); });
    frame->OnCommand(kCmdOpenServer);
    EXPECT_FALSE(stuck);
    EXPECT_NE(readFile(clientBoxes).find("起動コマンドが不正です。(17)"), std::string::npos)
        << readFile(clientBoxes);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Location().folderClientWindow, 0);
}

TEST_F(ServerHandOffTest, WithoutTheFolderClientNothingIsStarted) {
    Start();
    frame->m_closeAfterSave = true;
    frame->OnCommand(kCmdSaveServer);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ドクボックスがインストールされていません"});
    EXPECT_FALSE(frame->m_closeAfterSave);
    EXPECT_FALSE(std::filesystem::exists(handOff->HandOffFile()));
}

TEST_F(ServerHandOffTest, TheRealFolderClientAnnouncesItselfAndCancels) {
    Start();
    AssociateFolderClient(DOKUBOX_PROGRAM);
    const ScopedEnv yes("VALTO_MSGBOX_ANSWERS", "6");
    std::optional<platform::WindowInfo> client;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return Location().folderClientWindow != 0; }));
        client = platform::findWindow(Location().folderClientWindow);
        // Closed as its close box closes it: it asks, then tells the binder.
        platform::WindowMessage close;
        close.message = platform::kWmClose;
        platform::postWindowMessage(Location().folderClientWindow, close);
    });
    frame->m_closeAfterSave = true;
    frame->OnCommand(kCmdSaveServer);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->pid, handOff->FolderClientProcess());
    EXPECT_EQ(platform::cp932ToUtf8(client->title), "サーバーへほぞん");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(frame->m_closeAfterSave) << "cancelled";
    EXPECT_FALSE(std::filesystem::exists(handOff->HandOffFile()));
}

} // namespace
} // namespace folvane::test
