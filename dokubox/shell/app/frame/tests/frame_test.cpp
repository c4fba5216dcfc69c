// The main frame started from start files, against the test school server.

#include "dokubox/server/dav/dav_session.h"
#include "dokubox/shell/app/open/server_file_opener.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "platform/testing/process_end.h"
#include "platform/window_directory/window_messages.h"

#include <QLineEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fstream>

namespace dokubox::test {
namespace {

// Starts the main frame on start files written for each test and checks what comes of them: a
// numbered refusal, or a window with its tree, list, title and timer. Many tests build the frame
// in this process and read its message boxes from boxes. Others run the program as a child
// process, whose boxes, windows and folders can only be seen from outside: through a box log, the
// window list, the exit code and InstanceFolders. A started child has to be waited for before its
// exit code or its leftovers are read.
class FrameTest : public ShellTest {
protected:
    static std::string ReadAll(const std::string& path) {
        // Binary mode keeps the bytes as they are. A file that is not there reads as an empty
        // string, so a search in a log that was never written fails its expectation instead of
        // stopping the test here.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The program on a teacher's start file; its window once it is listed
    // (0 when it never is).
    platform::WindowHandle StartProgram(QProcess& program) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(root + "/boxes.log"));
        program.setProcessEnvironment(env);
        // This has to come before start: a signal ignored by the parent stays ignored through
        // exec, and the signal test needs SIGHUP, SIGTERM and SIGINT to reach the client.
        platform::test_support::withDefaultSignals(program);
        program.start(QString::fromUtf8(DOKUBOX_PROGRAM),
                      {QString::fromStdString(WriteStartFile(TeacherValues()))});
        platform::WindowHandle window = 0;
        // The result of the wait is dropped on purpose, because window still holds 0 after the 20
        // seconds and the callers assert on that.
        WaitFor(
            [&] {
                for (const platform::WindowInfo& w : platform::listWindows()) {
                    // The list holds the windows of other programs too, so the process id picks
                    // out the child's. The loop does not stop at a match: with several windows of
                    // the child, the last one listed is returned.
                    if (w.pid == program.processId()) {
                        window = w.handle;
                    }
                }
                return window != 0;
            },
            20000);
        return window;
    }
    std::string InstanceBase() const {
        // The program makes this folder itself and the test only works out the same name, so the
        // two must agree on the user id and on the temporary folder under root.
        return root + "/tmp/dokubox-" + std::to_string(::geteuid());
    }
    Names InstanceFolders() const {
        Names found;
        // With the error code, a base folder that does not exist gives an empty result instead of
        // an exception. The tests can therefore poll before the program has made the folder, and
        // an empty result after its end also covers a base that is gone.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(InstanceBase(), ec)) {
            found.push_back(entry.path().filename().string());
        }
        return found;
    }
};

TEST_F(FrameTest, MissingRequiredKeysStopWithTheirNumber) {
    // Each key is paired with the number its absence puts into the message. A round removes just
    // that key from otherwise complete teacher values, so no other key can cause the stop.
    const std::vector<std::pair<std::string, int>> cases = {
        {"ServerURL", 0}, {"CgiURL", 1}, {"AuthPass", 11}, {"Mode", 15}, {"UserID", 17}};
    for (const auto& [key, number] : cases) {
        auto values = TeacherValues();
        values.erase(key);
        // The boxes of earlier rounds would add up, and the comparison below wants exactly one.
        boxes.clear();
        CFolderFrame frame;
        EXPECT_FALSE(frame.Create(WriteStartFile(values))) << key;
        EXPECT_EQ(boxes, (Names{StartCommandMessage(number)})) << key;
        EXPECT_EQ(frame.TreeView(), nullptr) << "nothing is built after the stop";
    }
    auto values = TeacherValues();
    // Mode is present here but not accepted with the teacher's other values, so the number is 16,
    // not the 15 of a missing Mode.
    values["Mode"] = "1";
    boxes.clear();
    CFolderFrame frame;
    EXPECT_FALSE(frame.Create(WriteStartFile(values)));
    EXPECT_EQ(boxes, (Names{S("起動コマンドが不正です。(16)")}));
}

TEST_F(FrameTest, UnusableStartFilesStopWithMessageZero) {
    // The explicit length makes this nine bytes: three that are no ASCII text, then kSR, two line
    // ends and an equals sign with no key before it. The temporary stream closes at the end of the
    // statement, so the file is complete before a frame reads it.
    std::ofstream(root + "/noise.kSR3kdb", std::ios::binary)
        << std::string("\x01\xff\x80kSR\n\n=", 9);
    CValtoCrypt other("kSR3fvt");
    // The values are complete and the file has the usual extension, so a missing key cannot be the
    // reason for the refusal.
    other.values = TeacherValues();
    ASSERT_TRUE(other.Write(root + "/other.kSR3kdb"));
    // The last path is the folder itself, which exists but is no start file. All four give number
    // 0, the same number as a start file without ServerURL.
    for (const std::string& path :
         {root + "/missing.kSR3kdb", root + "/noise.kSR3kdb", root + "/other.kSR3kdb", root}) {
        boxes.clear();
        CFolderFrame frame;
        EXPECT_FALSE(frame.Create(path)) << path;
        EXPECT_EQ(boxes, (Names{S("起動コマンドが不正です。(0)")})) << path;
    }
}

// Runs the real program, since the exit code cannot be seen on a frame built in the test.
// StartProgram does not fit: it writes complete values and waits for a window, which a refused
// start is not expected to show.
TEST_F(FrameTest, ProgramEndsAfterTheNumberedMessage) {
    auto values = TeacherValues();
    values.erase("UserID");
    const std::string start = WriteStartFile(values);
    const std::string log = root + "/boxes.log";
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(log));
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(DOKUBOX_PROGRAM), {QString::fromStdString(start)});
    ASSERT_TRUE(platform::test_support::waitForEnd(program, 20000));
    // An exit code only means something after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << "a refused start is no success";
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("起動コマンドが不正です。(17)"), std::string::npos) << text;
}

// What the client fetched (files opened, dragged out) goes with it when it
// closes; nothing of a school's files stays in the temporary folder.
TEST_F(FrameTest, AClosedClientLeavesNothingInTheTemporaryFolder) {
    QProcess program;
    const platform::WindowHandle window = StartProgram(program);
    ASSERT_NE(window, 0);
    // The window can be listed before the folder is seen, and the files below need the folder.
    // Waiting for exactly this one name also shows that no other instance folder is there.
    ASSERT_TRUE(WaitFor([&] { return InstanceFolders() == Names{"VTDX_TMP0"}; }));
    // As a download leaves them: a file and a folder tree, one part read-only.
    const std::string folder = InstanceBase() + "/VTDX_TMP0";
    std::ofstream(folder + "/授業メモ.docx", std::ios::binary) << std::string(100000, 'd');
    std::filesystem::create_directories(folder + "/教材/写真");
    std::ofstream(folder + "/教材/写真/a.jpg") << "jpeg";
    // Without the write right on the folder, an ordinary user cannot delete a.jpg inside it, so a
    // plain recursive delete would stop here. The right is taken away last because writing a.jpg
    // needs it.
    std::filesystem::permissions(folder + "/教材/写真", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);

    platform::WindowMessage close;
    close.message = platform::kWmClose;
    // Delivered only covers the handing over of the message. The client still has to close and
    // clean up, which is why its end is awaited before the folder is looked at.
    EXPECT_EQ(platform::postWindowMessage(window, close), platform::MessageStatus::Delivered);
    ASSERT_TRUE(platform::test_support::waitForEnd(program, 20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(InstanceFolders().empty());
}

// A logout (SIGHUP, SIGTERM), titlekill's second step (SIGTERM) and Ctrl+C in
// a terminal (SIGINT) end the client as a close does: the viewer's start
// file with the pupil's login goes with the instance folder.
TEST_F(FrameTest, AClientEndedByASignalLeavesNothingInTheTemporaryFolder) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        QProcess program;
        ASSERT_NE(StartProgram(program), 0) << signal;
        ASSERT_TRUE(WaitFor([&] { return InstanceFolders() == Names{"VTDX_TMP0"}; }));
        const std::string startFile = InstanceBase() + "/VTDX_TMP0/" + kViewerHandOffName;
        // Written by the test in place of the viewer hand-off, so that a file with a login is
        // there when the signal arrives.
        std::ofstream(startFile, std::ios::binary) << "LoginPass=pw";
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(platform::test_support::waitForEnd(program, 20000)) << signal;
        // A signal left to its default action would kill the process, and QProcess would report a
        // crash. A normal exit with code 0 shows that the client caught the signal and went
        // through its own ending.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(program.exitCode(), 0) << signal;
        EXPECT_FALSE(std::filesystem::exists(startFile)) << signal;
        EXPECT_TRUE(InstanceFolders().empty()) << signal;
    }
}

// Starts the program with two registries that cannot supply the component: one that this test
// never fills, and one whose entry points to a deleted library. They are set only in the
// environments of the child processes, so the start file written here in the test process is not
// affected by them.
TEST_F(FrameTest, WithoutTheCipherComponentTheDeveloperIsToldHowToRegisterIt) {
    const std::string start = WriteStartFile(TeacherValues());
    // A registry whose component library has gone since it was registered.
    const std::string copy = root + "/copy/libValtoCrypt.so";
    std::filesystem::create_directories(root + "/copy");
    // A copy is registered because the library is deleted afterwards, and the one beside the
    // program must stay. copy_file does not create folders, so the target folder is made first.
    std::filesystem::copy_file(DOKUBOX_PROGRAM_DIR "/libValtoCrypt.so", copy);
    QProcess regsvr;
    QProcessEnvironment stale = QProcessEnvironment::systemEnvironment();
    stale.insert("VALTO_REGISTRY_DIR", QString::fromStdString(root + "/stale-registry"));
    regsvr.setProcessEnvironment(stale);
    regsvr.start(QString::fromUtf8(DOKUBOX_PROGRAM_DIR "/valto-regsvr"),
                 {QString::fromStdString(copy)});
    // The registration must be over and successful before the copy is removed. Otherwise the
    // second case would meet an empty registry instead of a stale one.
    ASSERT_TRUE(platform::test_support::waitForEnd(regsvr, 20000));
    ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
    std::filesystem::remove(copy);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty-registry", "the cipher component is not registered"},
        {"stale-registry", "the cipher component (" + copy + ") cannot be created"},
    };
    for (const auto& [registry, cause] : cases) {
        const std::string boxLog = root + "/" + registry + ".boxes";
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VALTO_REGISTRY_DIR", QString::fromStdString(root + "/" + registry));
        env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(boxLog));
        env.insert("VALTO_DEBUG_LOG", "1");
        program.setProcessEnvironment(env);
        program.start(QString::fromUtf8(DOKUBOX_PROGRAM), {QString::fromStdString(start)});
        ASSERT_TRUE(platform::test_support::waitForEnd(program, 20000)) << registry;
        const std::string said = program.readAllStandardError().toStdString();
        EXPECT_NE(said.find(cause), std::string::npos) << said;
        // The advice names the library beside the program in both cases, even where the registry
        // entry points to the deleted copy.
        const std::string how = std::string("register it with: ") + DOKUBOX_PROGRAM_DIR +
                                "/valto-regsvr " + DOKUBOX_PROGRAM_DIR + "/libValtoCrypt.so";
        EXPECT_NE(said.find(how), std::string::npos) << said;
        const std::string log =
            root + "/tmp/valto-tmp-" + std::to_string(::geteuid()) + "/dokubix debug";
        EXPECT_NE(ReadAll(log).find(cause), std::string::npos) << registry;
        // The user's message is that of any unusable start file.
        EXPECT_NE(ReadAll(boxLog).find("起動コマンドが不正です。(0)"), std::string::npos)
            << registry;
        // Both rounds share this log path, unlike the box log, which is named after the registry.
        // Removing it keeps the text of the first round out of the second.
        std::filesystem::remove(log);
    }
}

TEST_F(FrameTest, FrameHasItsTitleBarsPanesAndTimer) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    EXPECT_EQ(frame->windowTitle(), CFolderFrame::MainTitle());
    // The check above only ties the window to MainTitle; this one pins the text, so a change
    // inside MainTitle is noticed as well.
    EXPECT_EQ(frame->windowTitle(),
              QString::fromUtf8("ヴァルト　カルミナ　ソレイユ　ドクボックス　Version 3.1.1"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(frame->ToolbarPane()->height(), CFolderToolbarPane::kHeight);
    ASSERT_EQ(frame->Splitter()->count(), 2);
    EXPECT_EQ(frame->Splitter()->widget(0), frame->TreeView());
    EXPECT_EQ(frame->Splitter()->widget(1), frame->ListView());
    EXPECT_EQ(frame->Splitter()->sizes().at(0), 230);
    ASSERT_NE(frame->CommandTimer(), nullptr);
    EXPECT_TRUE(frame->CommandTimer()->isActive());
    EXPECT_EQ(frame->CommandTimer()->interval(), 200);
    // frameGeometry includes the window's border and title bar, so the whole window has to fit
    // into 1024 by 768.
    EXPECT_LE(frame->frameGeometry().width(), 1024);
    EXPECT_LE(frame->frameGeometry().height(), 768);

    // The tree pane keeps its width when the frame grows.
    frame->resize(frame->width() + 100, frame->height());
    // The splitter shares out the new width when the resize is handled, so the sizes are read only
    // after that.
    QApplication::processEvents();
    EXPECT_EQ(frame->Splitter()->sizes().at(0), 230);

    EXPECT_TRUE(frame->statusBar()->isVisible());
    // The same command hides and shows the status bar, so it is sent twice: once to see it go and
    // once to see it come back.
    frame->OnCommand(0xE801);
    EXPECT_FALSE(frame->statusBar()->isVisible());
    frame->OnCommand(0xE801);
    EXPECT_TRUE(frame->statusBar()->isVisible());
}

TEST_F(FrameTest, OtherModesAreTitledAfterSaveLoadAndShowTheBinderPlaces) {
    // Mode is 3 in both rounds, so the difference in the title comes from SaveLoad alone.
    for (const auto& [saveLoad, title] : std::vector<std::pair<std::string, const char*>>{
             {"Save", "サーバーへほぞん"}, {"Load", "サーバーからひらく"}}) {
        auto values = TeacherValues();
        values["Mode"] = "3";
        values["SaveLoad"] = saveLoad;
        const auto frame = Open(values);
        ASSERT_TRUE(created);
        EXPECT_EQ(frame->windowTitle(), QString::fromUtf8(title));
        const Names areas = ChildNames(*frame->TreeView(), RootItem(*frame->TreeView()));
        EXPECT_EQ(areas, (Names{S("フォルヴァン")})); // no assignment number: no ホーム
    }
}

TEST_F(FrameTest, TeacherSeesTheAreasInTableOrder) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem rootItem = RootItem(tree);
    EXPECT_EQ(tree.GetItemNode(rootItem)->GetName(), S("みどり小学校"));
    EXPECT_EQ(tree.GetSelectedItem(), rootItem);
    const Names areas = ChildNames(tree, rootItem);
    // Further areas may follow, so only the first two are fixed. The check also guards the two
    // index accesses below.
    ASSERT_GE(areas.size(), 2u);
    EXPECT_EQ(areas[0], S("ドクボックス"));
    EXPECT_EQ(areas[1], S("フォルヴァン"));
    EXPECT_EQ(ListNames(*frame->ListView()), areas) << "the root is listed on start";

    const TreeItem folderArea = FindChild(tree, rootItem, S("ドクボックス"));
    tree.ItemOf(folderArea)->setExpanded(true); // as the user's click on the button does
    const Names places = ChildNames(tree, folderArea);
    const Names order = {S("生徒の個人フォルダ"), S("山田の個人フォルダ"), S("校内共有のフォルダ"),
                         S("先生共有のフォルダ")};
    // Each shown place is turned into its index in order, and the indexes must rise. Places 1, 2,
    // 3 pass and so do 0, 1, 2, 3, while 2, 1, 3 would fail. A place that is not in the table
    // stops the test.
    std::vector<std::size_t> positions;
    for (const std::string& place : places) {
        const auto at = std::find(order.begin(), order.end(), place);
        ASSERT_NE(at, order.end()) << place;
        positions.push_back(static_cast<std::size_t>(at - order.begin()));
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // The pupils' folder, order[0], may be absent; the other three must be there.
    for (const std::string& place : {order[1], order[2], order[3]}) {
        EXPECT_NE(std::find(places.begin(), places.end(), place), places.end()) << place;
    }
    EXPECT_EQ(ListNames(*frame->ListView()), areas) << "expanding leaves the list alone";
}

TEST_F(FrameTest, WithoutATemporaryFolderThePlacesAreStillThere) {
    // Set before the frame is opened and kept to the end of the test, so the start and the listing
    // both run with a temporary folder that does not exist.
    const platform::test_support::ScopedEnv missing("TMPDIR", root + "/no-such-folder");
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem folderArea = FindChild(tree, RootItem(tree), S("ドクボックス"));
    ASSERT_NE(folderArea, kNoTreeItem);
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // tree widget itself.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.ItemOf(folderArea)).center());
    ASSERT_EQ(tree.GetSelectedItem(), folderArea);
    const Names places = ListNames(*frame->ListView());
    EXPECT_NE(std::find(places.begin(), places.end(), S("校内共有のフォルダ")), places.end());
    EXPECT_EQ(places, ChildNames(tree, folderArea));
}

TEST_F(FrameTest, PupilSeesOnlyTheOwnAndTheSchoolFolder) {
    const auto frame = Open(PupilValues());
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem folderArea = FindChild(tree, RootItem(tree), S("ドクボックス"));
    ASSERT_NE(folderArea, kNoTreeItem);
    tree.ItemOf(folderArea)->setExpanded(true);
    // The comparison is exact: the pupils' folder and the teachers' shared folder must not appear,
    // and the order counts too.
    EXPECT_EQ(ChildNames(tree, folderArea),
              (Names{S("佐藤の個人フォルダ"), S("校内共有のフォルダ")}));
}

// A start file whose ServerURL names the school server by its IPv6
// literal: the client lists its folders as for any other name.
class Ipv6FrameTest : public outside::Ipv6SchoolServer<ShellTest> {};

TEST_F(Ipv6FrameTest, TheClientListsAServerNamedByItsIpv6Literal) {
    Server().PutFile("dx/1/typ/school/授業.txt", "x");
    auto values = TeacherValues();
    // The address has colons of its own beside the one before the port, so the client has to split
    // host and port correctly to reach the server.
    values["ServerURL"] = "http://" + Server().Ipv6HostPort();
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    ASSERT_NE(ClickSchoolFolder(*frame), kNoTreeItem);
    EXPECT_EQ(ListNames(*frame->ListView()), Names{S("授業.txt")});
}

TEST_F(FrameTest, StartValuesReachTheControllerAndTheProfile) {
    auto values = TeacherValues();
    // The entries are separated by commas, yet the comma in the last one belongs to its value: dr,
    // user and retrv give D, U and R, while study gives S1,S2 in one piece.
    values["CgiURL"] = "dr=D,user=U,retrv=R,study=S1,S2";
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    const StartValues& start = frame->Controller().GetStartValues();
    EXPECT_EQ(start.scripts.resourceRoom, "D");
    EXPECT_EQ(start.scripts.userDirectory, "U");
    EXPECT_EQ(start.scripts.retrieve, "R");
    EXPECT_EQ(start.scripts.study, "S1,S2");
    EXPECT_EQ(start.schoolId, 1);
    EXPECT_EQ(frame->Controller().GetProfile().GetUserType(), 1);
    EXPECT_EQ(frame->Controller().GetDavSession().Credentials().userName,
              outside::SchoolServer::kTeacher);

    // A user type that is not exactly 1 or 2 leaves the profile empty, silently.
    for (const char* type : {"3", "0", "", "1a", " 1"}) {
        auto bad = TeacherValues();
        bad["UserType"] = type;
        boxes.clear();
        const auto other = Open(bad);
        ASSERT_TRUE(created) << type;
        EXPECT_TRUE(boxes.empty()) << type;
        EXPECT_EQ(other->Controller().GetProfile().GetUserType(), 0) << type;
        EXPECT_TRUE(other->Controller().GetProfile().GetLoginId().empty()) << type;
        EXPECT_TRUE(ChildNames(*other->TreeView(), RootItem(*other->TreeView())).empty()) << type;
    }
}

// Counts listeners through a controller that the frame owns. A view still registered when the
// controller is destroyed would leave it with a pointer to that view.
TEST_F(FrameTest, ViewsDetachBeforeTheControllerGoes) {
    struct Record {
        int listeners = 0;
        int added = 0;
        // The start value -1 tells a controller that was never destroyed from one destroyed with
        // no listeners left, which gives 0.
        int atDestruction = -1;
    };
    class RecordingController : public CFolderController {
    public:
        explicit RecordingController(Record& record) : record(record) {}
        ~RecordingController() override { record.atDestruction = record.listeners; }
        void AddListener(IListener* listener) override {
            ++record.listeners;
            ++record.added;
            // The call is passed on so that the frame works as with the plain controller; the
            // override only adds the counting.
            CFolderController::AddListener(listener);
        }
        void RemoveListener(IListener* listener) override {
            --record.listeners;
            CFolderController::RemoveListener(listener);
        }

    private:
        Record& record;
    };
    // Declared outside the block because the controller writes to it while being destroyed and the
    // test reads it afterwards.
    Record record;
    {
        CFolderFrame frame(std::make_unique<RecordingController>(record));
        ASSERT_TRUE(frame.Create(WriteStartFile(TeacherValues())));
        // Two views register, so the 0 at the end means that both were removed again, not that
        // none was ever added.
        EXPECT_EQ(record.added, 2);
    }
    EXPECT_EQ(record.atDestruction, 0);
}

} // namespace
} // namespace dokubox::test
