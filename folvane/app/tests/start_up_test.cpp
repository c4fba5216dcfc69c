// The binder's start-up and exit in the test process: the instance limit,
// the screen, the start modes, the work folders and the restart.

#include "app_fixture.h"

#include "folvane/app/frame/child_view.h"
#include "folvane/app/start/session_file.h"
#include "folvane/app/start/start_data.h"
#include "folvane/app/util/binder_utils.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "outside/recording-program/testing/recordings.h"
#include "platform/named_mutex.h"
#include "platform/window_directory/window_host.h"

#include <QTest>

#include <fstream>
#include <memory>

namespace folvane::test {
namespace {

namespace fs = std::filesystem;

// Other binders, holding the first n instance numbers.
std::vector<std::unique_ptr<platform::NamedMutex>> HoldInstances(int n) {
    // Each mutex sits behind its own pointer, so it stays in place while the vector grows. The
    // caller owns the result: the numbers stay taken as long as the vector lives, and n = 0 gives
    // an empty vector that holds none.
    std::vector<std::unique_ptr<platform::NamedMutex>> held;
    for (int i = 0; i < n; ++i) {
        held.push_back(std::make_unique<platform::NamedMutex>());
        // A number that is already taken fails here, because the count of running binders in a
        // case would then be wrong.
        EXPECT_TRUE(held.back()->tryAcquire(InstanceMutexName(i)));
    }
    return held;
}

// Each case takes the lowest instance numbers for the others, starts one binder with a stated
// amount of free memory and compares the result, the message box and what is left on disk after
// the exit.
TEST_F(BinderAppTest, OneMoreBinderIsWeighedAgainstTheFreeMemory) {
    struct Case {
        int running;
        long freeMiB;
        std::deque<int> answers;
        bool starts;
        const char* box;
    };
    // The rows stand on both sides of each limit. With two running, 200 MB is refused outright
    // while 201 MB asks, and the answer decides. With one running, 200 MB starts without a
    // question and 199 MB is refused. With none running even 0 MB starts, and at kMaxInstances
    // 8000 MB does not help.
    const Case cases[] = {
        {2, 200, {}, false, "これ以上フォルヴァンを開くことはできません。[システム 200 MB 空き]"},
        {2,
         201,
         {platform::BoxNo},
         false,
         "フォルヴァンをもう一つ開きますか？。[システム 201 MB 空き]"},
        {2,
         201,
         {platform::BoxYes},
         true,
         "フォルヴァンをもう一つ開きますか？。[システム 201 MB 空き]"},
        {1, 200, {}, true, nullptr},
        {1, 199, {}, false, "これ以上フォルヴァンを開くことはできません。[システム 199 MB 空き]"},
        {0, 0, {}, true, nullptr},
        {kMaxInstances,
         8000,
         {},
         false,
         "これ以上フォルヴァンを開くことはできません。[システム 8000 MB 空き]"},
    };
    // The work root of the binders that run.
    fs::create_directories(WorkRoot());
    // This file stands for the data of the other binders. Whether it survives the exit shows if
    // the work root was cleared.
    std::ofstream(WorkRoot() + "/__e_fovina_p$$$copy.dat") << "theirs";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.running) + " running, " + std::to_string(c.freeMiB));
        // Declared before the binder, so the numbers stay held through its start and exit and are
        // given up at the end of the pass. The next case then counts from zero again.
        const auto others = HoldInstances(c.running);
        // The boxes and answers belong to the fixture and outlive a pass. Without the reset, the
        // check for exactly one box would also count those of earlier cases.
        boxes.clear();
        answers = c.answers;
        Ce_fovinaApp binder(Probe(c.freeMiB));
        EXPECT_EQ(binder.InitInstance(""), c.starts);
        if (c.box != nullptr) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(Texts()[0], c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        if (c.starts) {
            EXPECT_EQ(binder.InstanceNumber(), c.running); // the first free number
            EXPECT_NE(binder.MainFrame(), nullptr);
        } else {
            // A refused start stops before a frame or a work folder is made, so there is nothing
            // for the exit to take away.
            EXPECT_EQ(binder.MainFrame(), nullptr);
            EXPECT_TRUE(WorkFolders().empty());
        }
        binder.ExitInstance();
        // The others still run: their work root stays.
        EXPECT_EQ(fs::exists(WorkRoot() + "/__e_fovina_p$$$copy.dat"), c.running > 0);
        // The case with no others has just removed the whole work root, so folder and file are put
        // back for the next pass. After the other cases this only writes the same file again.
        fs::create_directories(WorkRoot());
        std::ofstream(WorkRoot() + "/__e_fovina_p$$$copy.dat") << "theirs";
    }
}

// No other binder runs here, so the screen size alone decides. Each block has its own binder,
// which has left before the next one starts.
TEST_F(BinderAppTest, AScreenBelow1024IsRefusedAWiderOneGetsTheFrame) {
    {
        Ce_fovinaApp binder(Probe(8000, 800, 600));
        EXPECT_FALSE(binder.InitInstance(""));
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], "フォルヴァンは、1024x768以上の解像度が必要です");
        EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Error);
        binder.ExitInstance();
        EXPECT_TRUE(WorkFolders().empty());
    }
    {
        Ce_fovinaApp binder(Probe(8000, 1280, 1024));
        ASSERT_TRUE(binder.InitInstance(""));
        const CMainFrame& frame = *binder.MainFrame();
        // The window with its frame, as the window system draws it.
        EXPECT_EQ(frame.frameGeometry(), QRect(0, 0, 1024, 768));
        EXPECT_EQ(frame.windowTitle().toStdString(),
                  "ヴァルト カルミナ ソレイユ フォルヴァン　Version 4.21-");
        EXPECT_TRUE(frame.isVisible());
        binder.ExitInstance();
    }
    {
        // Exactly 1024 wide: the work area.
        Ce_fovinaApp binder(Probe(8000, 1024, 768));
        ASSERT_TRUE(binder.InitInstance(""));
        // The full 1024 x 768 would cover the whole screen; the frame gets 740 rows instead, 28
        // fewer. On the 1280 x 1024 screen above it keeps its full size.
        EXPECT_EQ(binder.MainFrame()->frameGeometry(), QRect(0, 0, 1024, 740));
        binder.ExitInstance();
    }
}

// Both cases keep UserType "1", so teacherMode is true in both. Taking away LoginPass alone makes
// the binder stand alone, and the page bar then falls back to the pupil's table in spite of the
// teacher mode.
TEST_F(BinderAppTest, TheStartCommandChoosesStandAloneOrTheTeachersPageBar) {
    const std::map<std::string, std::string> teacher = {{"ServerURL", "http://127.0.0.1:8080"},
                                                        {"LoginID", "t01"},
                                                        {"LoginPass", "pw"},
                                                        {"UserType", "1"},
                                                        {"UserID", "5"},
                                                        {"AuthID", "t01"},
                                                        {"AuthPass", "dav"}};
    struct Case {
        const char* name;
        std::vector<std::string> removed;
        bool standAlone;
        PageBarTable pageBar;
    };
    const Case cases[] = {
        {"teacher", {}, false, PageBarTable::Teacher},
        {"no LoginPass", {"LoginPass"}, true, PageBarTable::Pupil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, so that a key erased for one is still there for the next.
        auto values = teacher;
        for (const std::string& key : c.removed) {
            values.erase(key);
        }
        Ce_fovinaApp binder(Probe());
        ASSERT_TRUE(binder.InitInstance(StartFile(values)));
        EXPECT_EQ(binder.State().standAlone, c.standAlone);
        EXPECT_TRUE(binder.State().teacherMode);
        EXPECT_EQ(binder.State().session.UserID, "5");
        ASSERT_TRUE(binder.State().startCommand);
        // The values are kept just as the start file gave them: a missing key stays missing and is
        // not filled with an empty value.
        EXPECT_EQ(binder.State().startCommand->values, values);
        CChildView& view = binder.MainFrame()->View();
        EXPECT_EQ(view.GetPageBarTable(), c.pageBar);
        // The banner "スタンドアロンモード" stands right of the page bar.
        const QImage shown = view.grab().toImage();
        // One pixel, two in from the banner's corner, tells the two states apart: grey 192 when no
        // banner is drawn, otherwise the colour the banner itself has at that place. Comparing
        // with c.standAlone checks both the presence and the absence.
        const QRgb ground = shown.pixel(CChildView::kBannerX + 2, CChildView::kBannerY + 2);
        EXPECT_EQ(ground == qRgb(192, 192, 192), !c.standAlone);
        EXPECT_EQ(ground == CChildView::StandAloneBanner().pixel(2, 2), c.standAlone);
        binder.ExitInstance();
    }
    // No start file at all: every key missing.
    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance(scratch.file("missing.kSR3fvt")));
    EXPECT_TRUE(binder.State().standAlone);
    EXPECT_TRUE(boxes.empty());
    binder.ExitInstance();
}

// Both binders live in this process and start at the same fixture time, so their folder names
// differ only in the instance number at the end.
TEST_F(BinderAppTest, BindersOfOneSecondKeepApartAndTheLastTakesTheWorkRoot) {
    Ce_fovinaApp first(Probe());
    Ce_fovinaApp second(Probe());
    // The order of the two starts matters: the first takes number 0 and with it "_00", the second
    // gets "_01".
    ASSERT_TRUE(first.InitInstance(""));
    ASSERT_TRUE(second.InitInstance(""));
    const auto folders = WorkFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], StripTrailingSeparator(MakeWorkFolderName(now), '/') + "_00");
    EXPECT_EQ(folders[1].substr(folders[1].size() - 3), "_01");
    // The work folder's path ends with its separator, so file names are appended to it directly
    // below.
    const std::string secondFolder = second.Document()->workFolder();
    EXPECT_TRUE(fs::exists(secondFolder + "__e_fovina_p$$$0000.dat"));
    EXPECT_TRUE(fs::is_directory(WorkRoot()));

    // The first exit may remove its own folder only. The second binder still has its page file
    // open to use, and the root goes with the last one.
    first.ExitInstance();
    EXPECT_EQ(WorkFolders(), (std::vector<std::string>{folders[1]}));
    EXPECT_TRUE(fs::exists(secondFolder + "__e_fovina_p$$$0000.dat"));
    EXPECT_TRUE(fs::is_directory(WorkRoot()));
    second.ExitInstance();
    EXPECT_TRUE(WorkFolders().empty());
    EXPECT_FALSE(fs::exists(WorkRoot()));
}

TEST_F(BinderAppTest, ABinderOnTheCommandLineOpensWithoutItsQuotes) {
    const std::string path = WriteBinder(scratch.file("three pages.qvx"), 3);
    Ce_fovinaApp binder(Probe());
    // The path contains a space and comes in quotes, as a shell passes it. With the quotes left
    // on, no such file would be found and the three pages would be missing.
    ASSERT_TRUE(binder.InitInstance("\"" + path + "\""));
    EXPECT_EQ(binder.Document()->pageCount(), 3);
    EXPECT_TRUE(binder.State().standAlone);
    EXPECT_TRUE(binder.MainFrame()->ThumbnailsPending());
    EXPECT_TRUE(fs::exists(path)); // the file stays
    binder.ExitInstance();

    // A file that is no binder: its message, and an empty binder.
    std::ofstream(scratch.file("broken.qvx")) << "not a binder";
    Ce_fovinaApp broken(Probe());
    boxes.clear();
    // A failed opening does not fail the start: InitInstance still returns true and the document
    // has the single page of an empty binder.
    ASSERT_TRUE(broken.InitInstance(scratch.file("broken.qvx")));
    EXPECT_EQ(broken.Document()->pageCount(), 1);
    EXPECT_FALSE(boxes.empty());
    broken.ExitInstance();
}

// Adds the two files of a restart, both in the state folder, and the login of a pupil to hand
// over. Tests compare against these same values after the round trip.
class RestartTest : public BinderAppTest {
protected:
    std::string SessionFile() const { return state.path() + "/folvanesw.ini"; }
    std::string RestartBinder() const { return state.path() + "/$$TEMPFOLVANE015$$.qvx"; }

    SessionParameters Session() const {
        SessionParameters values;
        values.ServerURL = *service::ServerAddress::Parse("http://127.0.0.1:8123");
        values.LoginID = "p07";
        values.LoginPass = "seito pass";
        values.UserType = "2";
        values.UserID = "7";
        values.AuthPass = "dav pass";
        // The session keeps its text in Shift-JIS bytes, so the name is converted from the UTF-8
        // of this source.
        values.SchoolName = sjis("ヴァルト小学校");
        return values;
    }
};

TEST_F(RestartTest, ExitHandsTheLoginToTheNextEditorSealed) {
    const TempDir records;
    // The recording program finds its folder through this variable, so it must be set before the
    // exit starts that program and stay set while it runs.
    const ScopedEnv recordDir("VALTO_RECORD_DIR", records.path());
    SystemProbe probe = Probe();
    // The exit starts this recorder in place of an editor. It notes its arguments and the files it
    // was given.
    probe.program = [] { return std::string(RECORD_OPEN); };
    Ce_fovinaApp binder(probe);
    ASSERT_TRUE(binder.InitInstance(""));
    // A start with an empty command line brings no login, so session and restart mode are set by
    // hand after InitInstance and before the exit that reads them.
    binder.State().session = Session();
    binder.State().restartMode = true;
    binder.ExitInstance();

    std::vector<outside::Recording> started;
    // The started program is a process of its own and writes its record at its own pace, hence the
    // polling for up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !(started = outside::ReadRecordings(records.path())).empty(); }, 30000));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].args, (std::vector<std::string>{SessionFile()}));
    const std::string& written = started[0].files.at(1);
    EXPECT_EQ(written.find("seito pass"), std::string::npos);
    EXPECT_EQ(written.find("dav pass"), std::string::npos);
    EXPECT_NE(written.find("[UserProfile]\r\nServerURL=http://127.0.0.1:8123\r\nLoginID=p07\r\n"
                           "LoginPass="),
              std::string::npos);
    // Sealed in the file, yet the reader gives back the plain password, which the next editor
    // needs to log in.
    EXPECT_EQ(ReadSessionValue(SessionFile(), "LoginPass"), "seito pass");
}

TEST_F(RestartTest, TheNextEditorTakesTheLoginAndOpensOnlyItsOwnBinder) {
    // Lays out what a restarting binder leaves behind: the login, the path to open and the binder
    // at that path.
    ASSERT_TRUE(WriteSessionProfile(SessionFile(), Session()));
    ASSERT_TRUE(WriteSessionOpenPath(SessionFile(), RestartBinder()));
    WriteBinder(RestartBinder(), 3);
    // The viewer of the binder before is asked to close.
    platform::WindowHost viewer;
    ASSERT_TRUE(viewer.open(ViewerWindowTitle() + " 1"));
    int viewerCloses = 0;
    viewer.setHandler(platform::kWmClose, [&](const platform::ReceivedMessage&) {
        ++viewerCloses;
        viewer.close(); // it closes, as a viewer without questions does
        return std::int64_t{0};
    });

    Ce_fovinaApp binder(Probe());
    ASSERT_TRUE(binder.InitInstance("\"" + SessionFile() + "\""));
    EXPECT_EQ(binder.Document()->pageCount(), 3);
    // Both files are used up by the start. A binder the user named on the command line is kept
    // instead.
    EXPECT_FALSE(fs::exists(SessionFile()));
    EXPECT_FALSE(fs::exists(RestartBinder()));
    EXPECT_TRUE(binder.HoldsRestartMutex());
    const ApplicationState& app = binder.State();
    EXPECT_FALSE(app.teacherMode);
    EXPECT_FALSE(app.standAlone);
    EXPECT_EQ(app.session.LoginPass, "seito pass");
    EXPECT_EQ(app.session.SchoolName, sjis("ヴァルト小学校"));
    ASSERT_TRUE(app.startCommand);
    // Session() sets seven values, but the start command built from the session file carries the
    // full set of 19 keys.
    EXPECT_EQ(app.startCommand->values.size(), 19u);
    EXPECT_EQ(app.startCommand->values.at("AuthPass"), "dav pass");
    EXPECT_TRUE(binder.MainFrame()->ThumbnailsPending());
    // The start went on once the viewer had gone.
    EXPECT_EQ(viewerCloses, 1);
    binder.ExitInstance();
}

// The path in the session file is followed only for the restart binder. Here it names a user's
// file, so the start gives an empty binder of one page instead of the two in keep.qvx, while the
// login is still taken.
TEST_F(RestartTest, ASessionFileNamingAnotherFileLeavesItAlone) {
    const std::string other = WriteBinder(scratch.file("keep.qvx"), 2);
    ASSERT_TRUE(WriteSessionProfile(SessionFile(), Session()));
    ASSERT_TRUE(WriteSessionOpenPath(SessionFile(), other));
    Ce_fovinaApp binder(Probe());
    // Any ".ini" reads the session file of the state folder.
    ASSERT_TRUE(binder.InitInstance(scratch.file("OTHER.INI")));
    EXPECT_FALSE(binder.HoldsRestartMutex()); // only "folvanesw.ini" waits for a viewer
    EXPECT_EQ(binder.Document()->pageCount(), 1);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(SessionFile()));
    EXPECT_EQ(binder.State().session.LoginID, "p07");
    binder.ExitInstance();
}

// A viewer start file ("kSR3fvw", what the folder client hands over) goes
// to the viewer's start, not the editor's: its keys are checked and the
// process ends with the viewer.
TEST_F(BinderAppTest, AViewerStartFileGoesToTheViewer) {
    CValtoCrypt file(service::kBinderViewerStartMagic);
    file.values = {{"ServerURL", "http://127.0.0.1/"}, {"LoginID", "a"}, {"LoginPass", "b"}};
    const std::string path = scratch.file("start.ksrfvw");
    ASSERT_TRUE(file.Write(path));
    Ce_fovinaApp binder(Probe());
    // InitInstance returns false because the process is to end, not because it was refused early:
    // the main frame exists, as the check below reads it, but is never shown.
    EXPECT_FALSE(binder.InitInstance(path));
    EXPECT_EQ(Texts(), std::vector<std::string>{"パラメータが不正です(起動時, 1)"});
    EXPECT_FALSE(binder.MainFrame()->isVisible());
    binder.ExitInstance();
    EXPECT_TRUE(WorkFolders().empty());
}

} // namespace
} // namespace folvane::test
