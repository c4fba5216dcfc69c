// A teacher's road between the binder and the real folder client on a
// virtual X screen: the binder in this process, `dokubox` in its own,
// started through the association of ".ksrkdb" and handled with real keys
// and clicks sent through the X server, the school server with its scripts
// behind both.

#include "folvane/app/tests/file_fixture.h"

#include "folvane/app/files/server_handoff.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/server/folder_dialog_client.h"
#include "folvane/app/start/valto_crypt.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/rules/command_ids.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "platform/base64.h"
#include "platform/testing/process_end.h"
#include "platform/testing/sanitizers.h"
#include "platform/testing/x_input.h"
#include "platform/testing/xvfb_server.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"
#include "service/dav/client_properties.h"
#include "service/dav/dav_url.h"
#include "service/dav/testing/client_property.h"
#include "service/handoff/handoff_texts.h"

#include <QProcess>
#include <QScreen>

#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace folvane::test {
namespace {

using outside::SchoolServer;
using platform::test_support::readFile;
using platform::test_support::XInput;

// Deadlines for a sanitized program on a loaded machine.
constexpr int kClientDeadlineMs = 90000;
// Shorter than the client's wait for the binder's answer (30 s), after which
// it would close by itself.
constexpr int kHiddenDeadlineMs = 20000;

// The folder client as a user sees and handles it: its windows on the
// screen, the pointer and the keyboard.
class FolderClientHand {
public:
    explicit FolderClientHand(pid_t pid) : pid_(pid) {}
    bool Ok() const { return input_.ok(); }

    // The frame of its shown window of this title, once it is there (and,
    // when asked, once the keys go to it).
    std::optional<QRect> WaitForWindow(const char* utf8Title, bool focused = false) {
        std::optional<QRect> found;
        WaitUntil(
            [&] {
                for (const auto& window : platform::test_support::shownWindows()) {
                    if (window.pid == pid_ && window.title == QString::fromUtf8(utf8Title) &&
                        (window.focused || !focused)) {
                        found = window.frame;
                    }
                }
                return found.has_value();
            },
            kClientDeadlineMs);
        return found;
    }
    // Its main window, once it is there.
    std::optional<QRect> WaitForFrame() {
        std::optional<QRect> found;
        WaitUntil(
            [&] {
                for (const auto& window : platform::test_support::shownWindows()) {
                    if (window.pid == pid_ &&
                        window.title.contains(QString::fromUtf8("ドクボックス"))) {
                        found = window.frame;
                    }
                }
                return found.has_value();
            },
            kClientDeadlineMs);
        return found;
    }
    int ShownWindows() const {
        int count = 0;
        for (const auto& window : platform::test_support::shownWindows()) {
            count += window.pid == pid_ ? 1 : 0;
        }
        return count;
    }
    // Its context menu, opened with the menu key, once it is up.
    bool OpenContextMenu() {
        const int before = ShownWindows();
        input_.keyClick(XK_Menu);
        return WaitUntil([&] { return ShownWindows() > before; }, kClientDeadlineMs);
    }
    // Once its frame of this title is shown: in the folder tree (a click on
    // its blank part brings the window to the front and the keys to it), the
    // binder area opened and the teacher's own binder box picked by the
    // first letter of its name; true once the list pane shows the box. The
    // box is read behind the client's wait, which takes no input: nothing
    // may be typed before.
    bool PickOwnBinderBox(const char* utf8Title) {
        const std::optional<QRect> shown = WaitForWindow(utf8Title);
        if (!shown) {
            return false;
        }
        const QRect frame = *shown;
        input_.click(frame.bottomLeft() + QPoint(60, -80));
        if (!WaitForWindow(utf8Title, true)) {
            return false;
        }
        // The first row of the list pane, right of the tree, under the tool
        // band: the root's places, then the binder area's, then the box.
        const QRect firstRow(frame.topLeft() + QPoint(240, 75), QSize(400, 70));
        const QImage root = input_.grab(firstRow);
        input_.keyClick(XK_Home);
        input_.keyClick(XK_Down);
        input_.keyClick(XK_Right);
        if (!WaitUntil([&] { return input_.grab(firstRow) != root; }, kClientDeadlineMs)) {
            return false;
        }
        const QImage area = input_.grab(firstRow);
        input_.type(QString::fromUtf8("山"));
        return WaitUntil([&] { return input_.grab(firstRow) != area; }, kClientDeadlineMs);
    }
    XInput& Input() { return input_; }

private:
    pid_t pid_;
    XInput input_;
};

bool ClientRunning(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

// The folders of the demo school that the teacher's whole tree lists: the
// personal and shared ones with their folders, and the binder boxes.
const char* const kTeachersTree[] = {
    "dx/1/usr/teacher/",          "dx/1/usr/teacher/教材作り/",
    "dx/1/typ/school/",           "dx/1/typ/school/学習プリント/",
    "dx/1/typ/school/行事予定/",  "dx/1/typ/teacher/",
    "dx/1/typ/teacher/職員会議/", "dx/1/usr/pupil/",
    "dx/1/usr/pupil/絵日記/",     "dx/1/usr/s0202/",
    "sys/1/usr/teacher/folvane/", "sys/1/typ/school/3/2/folvane/",
    "sys/1/usr/pupil/folvane/",   "sys/1/usr/s0202/folvane/",
};

// The folders of the tree that the access log shows no listing of.
std::vector<std::string> Unlisted(const std::vector<std::string>& lines) {
    std::vector<std::string> missing;
    for (const char* folder : kTeachersTree) {
        const std::string listing = "\"PROPFIND " +
                                    service::EscapeDavPath(sjis("/dav/") + sjis(folder)).value() +
                                    " HTTP/1.1\" 207 ";
        if (std::none_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(listing) != std::string::npos;
            })) {
            missing.push_back(folder);
        }
    }
    return missing;
}

class FolderClientRoadTest : public BinderAppTest {
protected:
    void TearDown() override {
        if (binder) {
            binder->ExitInstance();
        }
    }
    void Start() {
        server.emplace(outside::WithSchoolScripts());
        outside::PutDemoSchool(*server);
        auto values = outside::DemoStartValues(*server, false);
        // What the web page gives the binder: no folder-client mode, no
        // assignment.
        values.erase("Mode");
        values.erase("KadaiID");
        binder.emplace(Probe());
        ASSERT_TRUE(binder->InitInstance(StartFile(values)));
        frame = binder->MainFrame();
        document = binder->Document();
        handOff = &binder->Files()->HandOff();
        AssociateFolderClient(DOKUBOX_PROGRAM);
    }
    // Runs the hand-off command while `road` plays the user in the folder
    // client; false when the client did not answer.
    bool HandOff(int command, const std::function<void(FolderClientHand&)>& road) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            [&] {
                ASSERT_TRUE(WaitUntil([&] { return Location().folderClientWindow != 0; },
                                      kClientDeadlineMs));
                FolderClientHand hand(handOff->FolderClientProcess());
                ASSERT_TRUE(hand.Ok()) << "no XTEST on the virtual screen";
                road(hand);
                answered = !HasFatalFailure() &&
                           WaitUntil([&] { return handOff->WaitDialog().m_waiting == 0; },
                                     kClientDeadlineMs);
            }();
            // A road that failed ends the wait, not the test run.
            if (!answered && handOff->WaitDialog().m_waiting != 0) {
                handOff->WaitDialog().EndDialog(2);
            }
        });
        frame->OnCommand(command);
        clients.push_back(handOff->FolderClientProcess());
        return answered;
    }
    // Each program meets the server's challenge once at most. Each starts
    // knowing nothing of the server, so its first request meets it: the
    // server's log holds one 401 for every program that asked it something
    // (the binder, when `binderAsked`, and each client), and a 401 more is a
    // program meeting the challenge again.
    void ExpectOneChallengePerProgram(bool binderAsked) {
        ASSERT_TRUE(ClientsEnded());
        const std::vector<std::string> lines = server->AccessLog();
        EXPECT_EQ(outside::ChallengesLogged(lines), clients.size() + (binderAsked ? 1 : 0))
            << outside::LogText(lines);
    }
    // Each client closes itself once it has answered.
    bool ClientsEnded() {
        return WaitUntil(
            [&] { return std::none_of(clients.begin(), clients.end(), ClientRunning); },
            kClientDeadlineMs);
    }
    const SaveLocation& Location() { return binder->State().saveLocation; }
    std::optional<std::string> Property(const std::string& url, const char* name) {
        return service::test_support::ReadClientProperty(server->HostPort(), SchoolServer::kTeacher,
                                                         SchoolServer::kTeacherPassword, url, name);
    }

    std::optional<SchoolServer> server;
    std::optional<Ce_fovinaApp> binder;
    CMainFrame* frame = nullptr;
    CPageDocument* document = nullptr;
    ServerHandOff* handOff = nullptr;
    std::vector<pid_t> clients;
    std::string clientBoxes = scratch.file("client-boxes.log");
    // The client's boxes are written down and answered, never shown.
    ScopedEnv boxLog{"VALTO_MSGBOX_LOG", clientBoxes};
    // A sanitized client ends without its leak scan, which takes long.
    ScopedEnv leaks{"ASAN_OPTIONS", platform::test_support::sanitizerOptionsWith("detect_leaks=0")};
};

TEST_F(FolderClientRoadTest, ATeacherOpensABinderFromTheServerAndSavesItBackAsATemplate) {
    if (!platform::test_support::onVirtualScreen(1280, 1024)) {
        return;
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string box = "sys/1/usr/teacher/folvane/";
    server->PutFile(box + "単元1.qvx", readFile(WriteBinder(scratch.file("a.qvx"), 3)));

    // Opened: the binder box, the file in the list, its menu's first entry.
    ASSERT_TRUE(HandOff(kCmdOpenServer, [](FolderClientHand& hand) {
        ASSERT_TRUE(hand.PickOwnBinderBox("サーバーからひらく"));
        hand.Input().keyClick(XK_Tab);
        hand.Input().keyClick(XK_Home);
        hand.Input().keyClick(XK_space);
        ASSERT_TRUE(hand.OpenContextMenu());
        hand.Input().keyClick(XK_Down); // "開く"
        hand.Input().keyClick(XK_Return);
    }));
    EXPECT_TRUE(boxes.empty()) << Texts()[0];
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_EQ(Location().documentPath.Cp932(),
              server->DavUrl(sjis("sys/1/usr/teacher/folvane/単元1.qvx")));
    EXPECT_TRUE(Location().documentPath.IsServerLocation());
    EXPECT_TRUE(Location().hasSaveLocation);

    // A page changed, then saved as a template under a new name: "ここへ保存"
    // in the same box, the name typed into the save-name dialog.
    ASSERT_TRUE(document->page().AddShape({300, 300, 120, 90}, 5));
    // When the binder tells of the save, the client's window is gone from
    // the screen, though the client still waits for the binder to take its
    // answer (and so has not closed itself).
    bool clientShownAtSaved = true;
    bool clientRunningAtSaved = false;
    const platform::ScopedMessageBoxHandler watch([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        if (platform::cp932ToUtf8(box.text) == "ほぞんしました") {
            const pid_t client = handOff->FolderClientProcess();
            FolderClientHand hand(client);
            clientShownAtSaved =
                !WaitUntil([&] { return hand.ShownWindows() == 0; }, kHiddenDeadlineMs);
            clientRunningAtSaved = ClientRunning(client);
        }
        return platform::defaultResult(box);
    });
    std::string screenshot;
    ASSERT_TRUE(HandOff(kCmdSaveServer, [&](FolderClientHand& hand) {
        ASSERT_TRUE(hand.PickOwnBinderBox("サーバーへほぞん"));
        hand.Input().keyClick(XK_Tab);
        ASSERT_TRUE(hand.OpenContextMenu());
        // From the end: past "このフォルダを最新の情報に更新" to "ここへ保存".
        hand.Input().keyClick(XK_Up);
        hand.Input().keyClick(XK_Up);
        hand.Input().keyClick(XK_Return);
        ASSERT_TRUE(hand.WaitForWindow("ほぞん", true));
        hand.Input().type(QString::fromUtf8("単元1まとめ"));
        hand.Input().keyClick(XK_Tab);
        hand.Input().keyClick(XK_space); // "ひな型として保存"
        std::filesystem::create_directories(FOLVANE_SCREENSHOT_DIR);
        screenshot = FOLVANE_SCREENSHOT_DIR "/folder_client_save_here.png";
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString(screenshot)));
        hand.Input().keyClick(XK_Return);
    }));
    EXPECT_EQ(Texts(), std::vector<std::string>{"ほぞんしました"});
    EXPECT_FALSE(clientShownAtSaved);
    EXPECT_TRUE(clientRunningAtSaved);
    // The binder opened and saved through the folder-dialog library.
    ExpectOneChallengePerProgram(true);
    const std::string saved = box + "単元1まとめ.qvx";
    const std::string url = server->DavUrl(sjis(saved.c_str()));
    EXPECT_EQ(Location().documentPath.Cp932(), url);
    EXPECT_FALSE(document->modified());
    ASSERT_TRUE(server->Exists(saved));
    EXPECT_EQ(server->ReadFile(saved),
              readFile(binder->State().places.workFolder + "単元1まとめ.qvx"));
    // The marks the folder client lists: the author and the template.
    EXPECT_EQ(platform::base64Decode(Property(url, service::kAuthorProperty).value_or("")),
              sjis("山田 太郎"));
    int templateFlag = -1;
    EXPECT_NE(binder->FolderDialog().GetTemplate(server->ServerUrl(), url, SchoolServer::kTeacher,
                                                 SchoolServer::kTeacherPassword, templateFlag),
              0);
    EXPECT_EQ(templateFlag, 1);
    // The first binder stays as it was; the client showed no box.
    EXPECT_EQ(server->ReadFile(box + "単元1.qvx"), readFile(scratch.file("a.qvx")));
    EXPECT_FALSE(std::filesystem::exists(clientBoxes)) << readFile(clientBoxes);
    EXPECT_TRUE(ClientsEnded());
}

// The whole folder tree of a teacher opened at once, "*" on the school, as
// the school's page starts the client: every folder and binder box listed,
// the directory script asked for each class and its pupils. It used to meet
// the server's challenge with every other request; only its first one
// meets it now.
TEST_F(FolderClientRoadTest, ATeacherOpensTheWholeFolderTreeAndMeetsTheLoginOnce) {
    if (!platform::test_support::onVirtualScreen(1280, 1024)) {
        return;
    }
    server.emplace(outside::WithSchoolScripts());
    outside::PutDemoSchool(*server);
    CValtoCrypt start(service::kFolderClientStartMagic);
    start.values = outside::DemoStartValues(*server, false);
    const std::string startFile = scratch.file("teacher.kSR3kdb");
    ASSERT_TRUE(start.Write(startFile));
    QProcess client;
    client.start(DOKUBOX_PROGRAM, {QString::fromStdString(startFile)});
    ASSERT_TRUE(client.waitForStarted(kClientDeadlineMs));
    const pid_t pid = static_cast<pid_t>(client.processId());
    clients.push_back(pid);
    FolderClientHand hand(pid);
    ASSERT_TRUE(hand.Ok()) << "no XTEST on the virtual screen";
    const std::optional<QRect> frame = hand.WaitForFrame();
    ASSERT_TRUE(frame);

    // The keys go to the tree once a click on its blank part brought the
    // window to the front; the school is its first row.
    hand.Input().click(frame->bottomLeft() + QPoint(60, -80));
    const QRect tree(frame->topLeft() + QPoint(0, 70), QSize(230, frame->height() - 100));
    const QImage closed = hand.Input().grab(tree);
    hand.Input().keyClick(XK_Home);
    hand.Input().keyClick(XK_KP_Multiply);
    // Opened once every folder was listed and the tree holds still.
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitUntil(
        [&] {
            lines = server->AccessLog();
            return Unlisted(lines).empty();
        },
        kClientDeadlineMs))
        << testing::PrintToString(Unlisted(lines)) << "\n"
        << outside::LogText(lines);
    QImage last;
    EXPECT_TRUE(WaitUntil([&] {
        const QImage now = hand.Input().grab(tree);
        const bool settled = now != closed && now == last;
        last = now;
        return settled;
    }));
    std::filesystem::create_directories(FOLVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(
        hand.Input().grab(*frame).save(FOLVANE_SCREENSHOT_DIR "/folder_client_whole_tree.png"));

    // The client closes as its close box closes it.
    for (const platform::WindowInfo& window : platform::listWindows()) {
        if (window.pid == pid) {
            platform::WindowMessage close;
            close.message = platform::kWmClose;
            platform::postWindowMessage(window.handle, close);
        }
    }
    ASSERT_TRUE(platform::test_support::waitForEnd(client, kClientDeadlineMs));
    lines = server->AccessLog();
    const auto asked = [&](const char* script) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(std::string("\"POST /scripts/") + script + " HTTP/1.1\" 200 ") !=
                   std::string::npos;
        });
    };
    EXPECT_GE(asked("user.cgi"), 4) << outside::LogText(lines);
    EXPECT_GE(asked("dr.cgi"), 1) << outside::LogText(lines);
    ExpectOneChallengePerProgram(false);
}

} // namespace
} // namespace folvane::test
