// The program's shell: start-up switches, one simulation at a time, the quit
// question, the outside close request and a missing skin.

#include "simulations/common/testing/program_process.h"
#include "simulations/graphs/quenby/tests/quenby_fixture.h"

#include "simulations/graphs/quenby/quenby_program.h"

#include "platform/qt_text.h"
#include "platform/testing/posted_events.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"

#include <QFile>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace simulations::quenby::test_support {
namespace {

using platform::test_support::servePostedEvents;
using simulations::common::test_support::SendFromOutside;

// Switches are read at start-up, so each row starts and ends its own app. TOPMOST also removes the
// frame and wins over MINIMIZE, while /TOP keeps the frame.
TEST_F(QuenbyAppTest, StartupSwitches) {
    struct Case {
        const char* name;
        const char* ini;
        std::vector<const char*> args;
        // Expected window flags; the last column tells whether the app holds the single-instance
        // mutex, which ALLOW_DUP=1 turns off.
        bool frameless, onTop, minimize, mutex;
    };
    const Case cases[] = {
        {"no INI", nullptr, {"quenby"}, false, false, false, true},
        {"MINIMIZE=5", "[WINDOW]\nMINIMIZE=5\n", {"quenby"}, false, false, true, true},
        {"TOPMOST and MINIMIZE",
         "[WINDOW]\nTOPMOST=1\nMINIMIZE=1\n",
         {"quenby"},
         true,
         true,
         false,
         true},
        {"/TOP", nullptr, {"quenby", "/TOP"}, false, true, false, true},
        {"ALLOW_DUP", "[INIT]\nALLOW_DUP=1\n", {"quenby"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row without INI text writes no file, so the one left by the row before would still be
        // read. Removing a file that isn't there is no error.
        std::filesystem::remove(work.file("quenby.ini"));
        ASSERT_TRUE(Start(c.ini, c.args));
        const Qt::WindowFlags flags = frame()->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), c.onTop);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(view()->size(), QSize(640, 480));
        EXPECT_EQ(frame()->size(), QSize(640, 480));
        EXPECT_EQ(app->holdsMutex(), c.mutex);
        EXPECT_EQ(platform::cp932ToUtf8(platform::fromQString(frame()->windowTitle())),
                  "２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ");
        // The flag lets the window close without the quit question. The app must then be gone
        // before the next row, whose start fails while another app holds the mutex.
        app->m_bCloseRequested = 1;
        frame()->close();
        app->ExitInstance();
        app.reset();
    }
}

// The second app is built directly because Start would replace the first one, and with it the
// mutex this test needs held.
TEST_F(QuenbyAppTest, OneSimulationAtATime) {
    ASSERT_TRUE(Start());
    graphs::CGraphApp second(QuenbyProgram());
    const char* args[] = {"quenby"};
    EXPECT_FALSE(second.InitInstance(1, args)) << "another simulation holds the mutex";
    EXPECT_EQ(second.mainFrame(), nullptr);
    EXPECT_TRUE(boxes.empty()) << "and it ends without a word";
}

TEST_F(QuenbyAppTest, TheQuitButtonAsksAndNoKeepsTheProgramRunning) {
    ASSERT_TRUE(Start());
    const QPoint quit = Centre(graphs::kQuitButton);
    // The reply is queued before the click, since the box handler takes it at the moment the box
    // is asked for. With an empty queue it would give the box's default result.
    answers = {platform::BoxNo};
    Click(quit);
    // The question may come after the click has returned, so the test polls for it. The ASSERT on
    // the texts then guards the access to boxes[0].
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 10000));
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"終了します。 よろしいですか？"}));
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Question);
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_TRUE(view()->timerActive());

    // pressed on the button, released outside: no question
    Press(quit);
    Move(quit + QPoint(100, 0));
    Release(quit + QPoint(100, 0));
    // A close queued by the release, or by the timer's next look at the
    // buttons, would have asked by now.
    Ticks(1);
    ASSERT_TRUE(servePostedEvents());
    // The one box is still that of the first click; the list is never emptied in between.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(frame()->isVisible());

    answers = {platform::BoxYes};
    Click(quit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 10000));
    EXPECT_FALSE(view()->timerActive());
}

// Both messages are the same one: WM_USER is 0x0400, and adding 10 gives 0x040A. Only the
// parameter differs, and both calls return 0, so the close flag and the window's visibility tell
// whether the request was accepted.
TEST_F(QuenbyAppTest, TheCloseRequestClosesWithoutTheQuestionOnlyWithTheMagic) {
    ASSERT_TRUE(Start());
    const platform::WindowHandle handle = frame()->directoryHandle();
    ASSERT_NE(handle, 0);
    EXPECT_EQ(SendFromOutside(handle, "WM_USER+10", "0"), 0);
    // A close the handler queued would have come by now.
    ASSERT_TRUE(servePostedEvents());
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(app->m_bCloseRequested, 0);
    EXPECT_EQ(SendFromOutside(handle, "0x040A", "0xCDCD"), 0);
    // The close happens after the reply, so visibility is polled rather than read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 30000));
    EXPECT_EQ(app->m_bCloseRequested, 1);
    EXPECT_FALSE(view()->timerActive());
    EXPECT_TRUE(boxes.empty()) << "no quit question";
}

TEST_F(QuenbyAppTest, AMissingSkinIsToldAndNoWindowOpens) {
    platform::test_support::TempDir resources;
    // The resource folder has a cursor folder but no rlefile/101, so it is the skin that fails to
    // load.
    ASSERT_TRUE(std::filesystem::create_directory(resources.file("cursor")));
    EXPECT_FALSE(Start(nullptr, {"quenby"},
                       common::ResourceModule(QString::fromStdString(resources.path()))));
    EXPECT_EQ(frame(), nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"画面ｲﾒｰｼﾞの読み込みに失敗しました。"}));
}

// The program itself, started as a pupil's launcher starts it.
class QuenbyProgramTest : public common::test_support::SimulationProgramTest {
protected:
    // The second text is the same as the title StartupSwitches expects, so a changed title has to
    // be changed here too.
    QuenbyProgramTest() : SimulationProgramTest("quenby", "２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ") {}
};

TEST_F(QuenbyProgramTest, OneSimulationRunsAndAKilledOneLeavesNoLock) {
    ExpectOneSimulationRule("quenby.ini");
}

} // namespace
} // namespace simulations::quenby::test_support
