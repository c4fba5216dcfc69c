// The program itself, in processes of its own: binders started together and
// closed one after the other, the restart that hands the login on and
// closes the viewers first, and a second viewer start that the open viewer
// plays.

#include "app_fixture.h"
#include "platform/testing/process_end.h"

#include "folvane/app/start/session_file.h"
#include "folvane/app/start/work_places.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/sound/mci_sound.h"
#include "platform/qt_text.h"
#include "platform/window_directory/window_messages.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/types.h>

namespace folvane::test {
namespace {

namespace fs = std::filesystem;

// Starts the real program in child processes and watches them from outside, through the window
// list, the run folders on disk and the log of message boxes. The children inherit the environment
// set by the ScopedEnv members, so they share one data folder, one screen description and one set
// of box answers. Some tests also keep a viewer open in this process, which the children reach by
// messages.
class ProgramTest : public BinderAppTest {
protected:
    // The path of screen.json is already in the environment when SetUp runs, since members are
    // built first. The file itself has to exist before a test starts its first process.
    void SetUp() override {
        BinderAppTest::SetUp();
        // A screen as large as a classroom's, and every box answered Yes.
        std::ofstream(scratch.file("screen.json"))
            << R"({"screens": [{"name": "screen-1", "x": 0, "y": 0, "width": 1280,)"
               R"( "height": 1024, "logicalDpi": 96}]})";
    }

    // The binder's state folder in the data folder of the processes.
    std::string StateFolder() const { return data.path() + "/folvane"; }

    // Picks out the main windows of the binders by their exact title, whichever process owns them.
    // Dialogs with other titles are not counted, so the size tells how many editors are up.
    std::vector<platform::WindowInfo> Frames() const {
        std::vector<platform::WindowInfo> frames;
        const std::string title = platform::fromQString(CMainFrame::MainTitle());
        for (const platform::WindowInfo& window : platform::listWindows()) {
            if (window.title == title) {
                frames.push_back(window);
            }
        }
        return frames;
    }

    // Handles this process's events while it polls, so a viewer open here can answer messages from
    // a child during the wait. Gives false when the time runs out.
    template <typename Condition> bool WaitFor(Condition condition, int milliseconds = 30000) {
        return QTest::qWaitFor(condition, milliseconds);
    }

    // Delivery means only that the message arrived. The program closes in its own time, so the
    // tests wait for the process to end before they look at its folders.
    void Close(const platform::WindowInfo& frame) {
        platform::WindowMessage close;
        close.message = platform::kWmClose;
        EXPECT_EQ(platform::postWindowMessage(frame.handle, close),
                  platform::MessageStatus::Delivered);
    }

    // Lists the folders of the single runs and skips those starting with '@', such as the shared
    // work root. The names are sorted because a directory is read in no fixed order. The state
    // folder itself must exist, or the iterator throws.
    std::vector<std::string> RunFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(StateFolder())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() && name[0] != '@') {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string BoxLog() const { return platform::test_support::readFile(boxLog); }

    // A viewer in this process, in viewer mode, as a viewer start shows it.
    CFovinaViewerDialog& ShowViewer() {
        // The fixture owns the viewer, and the reference returned holds until another ShowViewer
        // replaces it. The mode and the writable state are set before the window is shown.
        viewer = std::make_unique<CFovinaViewerDialog>(*viewerDocument.document, viewerState, sound,
                                                       ViewerServices{});
        viewer->SetMode(0);
        viewer->SetWritableState(&viewerState);
        viewer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        return *viewer;
    }

    // The order of these members matters: data comes before dataDir and boxLog before logBoxes,
    // because the later one reads the earlier one while it is built.
    TempDir data;
    ScopedEnv dataDir{"VALTO_DATA_DIR", data.path()};
    ScopedEnv platformName{"QT_QPA_PLATFORM",
                           "offscreen:configfile=" + scratch.file("screen.json")};
    const std::string boxLog = scratch.file("boxes.jsonl");
    ScopedEnv logBoxes{"VALTO_MSGBOX_LOG", boxLog};
    ScopedEnv answerBoxes{"VALTO_MSGBOX_ANSWERS", "yes,yes,yes,yes"};
    DocumentFixture viewerDocument;
    ApplicationState viewerState;
    MciSound sound;
    // Declared after the document, state and sound it is given, so it is destroyed before them.
    std::unique_ptr<CFovinaViewerDialog> viewer;
};

TEST_F(ProgramTest, BindersStartedTogetherWorkApartAndTheLastRemovesTheWorkRoot) {
    // Both are started without a wait in between, so they have to settle their run folders while
    // coming up together. The endings _00 and _01 show that each got its own.
    QProcess first;
    QProcess second;
    first.start(FOLVANE_PROGRAM, {});
    second.start(FOLVANE_PROGRAM, {});
    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 2; })) << BoxLog();
    const auto runs = RunFolders();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].substr(runs[0].size() - 3), "_00");
    EXPECT_EQ(runs[1].substr(runs[1].size() - 3), "_01");
    EXPECT_TRUE(fs::is_directory(StateFolder() + "/@FvWork$Dir@"));

    // The first to close leaves the other's files.
    platform::WindowInfo firstFrame;
    // The window list need not follow the order of the starts, so the first binder's frame is
    // found by its process id.
    for (const platform::WindowInfo& frame : Frames()) {
        if (frame.pid == first.processId()) {
            firstFrame = frame;
        }
    }
    ASSERT_NE(firstFrame.handle, 0);
    Close(firstFrame);
    ASSERT_TRUE(platform::test_support::waitForEnd(first, 20000));
    EXPECT_EQ(first.exitCode(), 0);
    const auto left = RunFolders();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(fs::exists(StateFolder() + "/" + left[0] + "/__e_fovina_p$$$0000.dat"));
    // The work root is shared and must outlive the first binder. It may go only with the last one,
    // which is checked after the second close.
    EXPECT_TRUE(fs::is_directory(StateFolder() + "/@FvWork$Dir@"));

    ASSERT_EQ(Frames().size(), 1u);
    Close(Frames()[0]);
    ASSERT_TRUE(platform::test_support::waitForEnd(second, 20000));
    EXPECT_TRUE(RunFolders().empty());
    EXPECT_FALSE(fs::exists(StateFolder() + "/@FvWork$Dir@"));
    // Each was asked once, and said yes.
    const std::string log = BoxLog();
    std::size_t questions = 0;
    // Each search begins one byte after the last match, so no match is counted twice.
    for (std::size_t at = log.find("終了してもよいですか？"); at != std::string::npos;
         at = log.find("終了してもよいですか？", at + 1)) {
        ++questions;
    }
    EXPECT_EQ(questions, 2u) << log;
}

TEST_F(ProgramTest, ARestartHandsTheLoginToANewEditorThatOpensTheBinderLeftForIt) {
    SystemProbe probe = Probe();
    // The real state folder and program path go into the probe, so the application in this process
    // uses the same folder as its successor and has an actual program to start.
    probe.stateFolder = &BinderStateFolder;
    probe.program = [] { return std::string(FOLVANE_PROGRAM); };
    Ce_fovinaApp before(probe);
    ASSERT_TRUE(before.InitInstance(""));
    // What the viewer's edit command leaves.
    const WorkPlaces& places = before.State().places;
    // The binder and the session file naming it must both be in place before ExitInstance, because
    // the new editor reads them when it starts.
    WriteBinder(places.restartDocument, 2);
    ASSERT_TRUE(WriteSessionOpenPath(places.restartFile, places.restartDocument));
    before.State().restartMode = true;
    before.State().session.ServerURL = *service::ServerAddress::Parse("http://127.0.0.1:8080");
    before.State().session.UserType = "1";
    before.State().session.UserID = "5";
    before.State().session.LoginPass = "pw";
    before.ExitInstance();

    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 1; })) << BoxLog();
    // The frame can be up before the files are gone, so their removal gets a wait of its own. The
    // reference to places is still good here, since the old application object lives until the
    // test ends.
    EXPECT_TRUE(WaitFor(
        [&] { return !fs::exists(places.restartFile) && !fs::exists(places.restartDocument); }));
    const platform::WindowInfo next = Frames()[0];
    EXPECT_NE(next.pid, ::getpid());
    Close(next);
    // Signal 0 sends nothing and only asks whether the process exists. The new editor was not
    // started through a QProcess of this test, so there is none to wait on.
    EXPECT_TRUE(WaitFor([&] { return ::kill(next.pid, 0) != 0; }));
    // No box but the question on closing.
    EXPECT_EQ(BoxLog().find("\"text\""), BoxLog().rfind("\"text\"")) << BoxLog();
}

TEST_F(ProgramTest, ARestartClosesTheOpenViewerBeforeTheEditorComesUp) {
    ShowViewer();
    QProcess next;
    next.start(FOLVANE_PROGRAM, {QString::fromStdString(StateFolder() + "/folvanesw.ini")});
    // The wait ends at whichever comes first, a new frame or the viewer's disappearance. If the
    // editor came up while the viewer was still open, the next check would fail, and that is what
    // proves the order.
    ASSERT_TRUE(WaitFor([&] { return !Frames().empty() || !viewer->isVisible(); })) << BoxLog();
    EXPECT_FALSE(viewer->isVisible());
    // Closed as by its close box: the final report went.
    EXPECT_EQ(viewerDocument.host.submittedStatuses, (std::vector<int>{-2, 1}));
    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 1; })) << BoxLog();
    Close(Frames()[0]);
    ASSERT_TRUE(platform::test_support::waitForEnd(next, 20000));
}

TEST_F(ProgramTest, ASecondViewerStartIsPlayedByTheViewerThatIsOpen) {
    ShowViewer();
    std::vector<std::string> restarts;
    // The callback only records the path and restarts nothing, so the viewer stays open and can be
    // checked at the end.
    viewer->SetRestart([&] { restarts.push_back(viewerState.pendingViewerPath); });
    CValtoCrypt file(service::kBinderViewerStartMagic);
    file.values = {{"KyozaiPath", "/sw/point_fvln/kyozai/b.qvx"}};
    const std::string start = scratch.file("second.ksrfvw");
    ASSERT_TRUE(file.Write(start));

    QProcess second;
    second.start(FOLVANE_PROGRAM, {QString::fromStdString(start)});
    ASSERT_TRUE(WaitFor([&] { return !restarts.empty(); })) << BoxLog();
    // What is handed over is the path of the start file given on the command line, not the
    // KyozaiPath stored inside it, and it arrives once.
    EXPECT_EQ(restarts, std::vector<std::string>{start});
    ASSERT_TRUE(platform::test_support::waitForEnd(second, 20000));
    EXPECT_EQ(second.exitCode(), 0);
    // It showed nothing of its own.
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BoxLog(), "");
    EXPECT_TRUE(viewer->isVisible());
    // The last status is -2, where a viewer that closes ends with 1, so the open viewer was not
    // closed by the second start.
    EXPECT_EQ(viewerDocument.host.submittedStatuses, (std::vector<int>{-2, -2}));
}

// A binder ended by a signal (a logout, titlekill's second step, Ctrl+C in a
// terminal) goes as a close without saving goes: nothing asked, its folders
// removed.
TEST_F(ProgramTest, ABinderEndedByASignalRemovesItsFolders) {
    const std::string binder = WriteBinder(scratch.file("three.qvx"), 3);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        QProcess process;
        // Ignored signals stay ignored in a started program, so this has to come before start.
        platform::test_support::withDefaultSignals(process);
        process.start(FOLVANE_PROGRAM, {QString::fromStdString(binder)});
        // The signal must wait for the frame. Sent too early, it could reach the process before
        // the program is ready to handle it and end it outright.
        ASSERT_TRUE(WaitFor([&] { return Frames().size() == 1; })) << BoxLog();
        ASSERT_EQ(RunFolders().size(), 1u);
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        ASSERT_TRUE(platform::test_support::waitForEnd(process, 20000)) << signal;
        // QProcess reports a process killed by a signal as CrashExit. NormalExit with code 0
        // therefore shows that the program took the signal and left by its own way out.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(process.exitCode(), 0) << signal;
        EXPECT_TRUE(RunFolders().empty()) << signal;
        EXPECT_FALSE(fs::exists(StateFolder() + "/@FvWork$Dir@")) << signal;
        EXPECT_EQ(BoxLog(), "") << signal;
        // The next round waits for exactly one frame, and a window left in the list from this
        // round could satisfy that too soon.
        ASSERT_TRUE(WaitFor([&] { return Frames().empty(); })) << signal;
    }
}

// A binder killed outright leaves its run folder; the next start removes it
// and leaves the folder of the binder that still runs.
TEST_F(ProgramTest, TheNextStartRemovesTheRunFolderOfABinderThatIsGone) {
    QProcess running;
    running.start(FOLVANE_PROGRAM, {});
    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 1; })) << BoxLog();
    // Noted while this binder is alone, since the folder names do not tell which process they
    // belong to.
    const std::vector<std::string> runningFolder = RunFolders();
    ASSERT_EQ(runningFolder.size(), 1u);
    QProcess killed;
    killed.start(FOLVANE_PROGRAM,
                 {QString::fromStdString(WriteBinder(scratch.file("two.qvx"), 2))});
    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 2; })) << BoxLog();
    // No program can handle this kill, so the binder gets no chance to remove its folder.
    killed.kill();
    ASSERT_TRUE(platform::test_support::waitForEnd(killed, 20000));
    std::vector<std::string> left = RunFolders();
    ASSERT_EQ(left.size(), 2u);
    const std::string killedFolder = left[0] == runningFolder[0] ? left[1] : left[0];
    // Left long ago: the next binder's own folder cannot have its name.
    const std::string old = "20000101_000000" + killedFolder.substr(15);
    fs::rename(StateFolder() + "/" + killedFolder, StateFolder() + "/" + old);
    // The page file moved along with the folder, so the next start has to remove a folder that is
    // not empty.
    ASSERT_TRUE(fs::exists(StateFolder() + "/" + old + "/__e_fovina_p$$$0000.dat"));

    QProcess next;
    next.start(FOLVANE_PROGRAM, {});
    ASSERT_TRUE(WaitFor([&] { return Frames().size() == 2; })) << BoxLog();
    left = RunFolders();
    ASSERT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
    // Two folders are also what would be left if the wrong one had been removed, so the names are
    // checked: the running binder's is still there and the old one is gone.
    EXPECT_EQ(std::count(left.begin(), left.end(), runningFolder[0]), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), old), 0);
    for (QProcess* process : {&running, &next}) {
        ASSERT_EQ(::kill(static_cast<pid_t>(process->processId()), SIGTERM), 0);
        ASSERT_TRUE(platform::test_support::waitForEnd(*process, 20000));
    }
    EXPECT_TRUE(RunFolders().empty());
}

} // namespace
} // namespace folvane::test
