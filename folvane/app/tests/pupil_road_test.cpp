// A pupil's road through both programs, each in a process of its own on a
// virtual X screen, driven by input through the X server: the folder
// client, logged in against the school server, opens a binder of the class
// box; the binder program registered for the viewer's start files plays it;
// the pupil answers two of its three questions right and closes; the study
// script has kept every report. A click on the shell script the binder
// carries runs nothing. The same road again with the keyboard alone, on a
// screen a screen reader reads, each stop heard.

#include "file_fixture.h"
#include "platform/testing/process_end.h"

#include "folvane/app/start/valto_crypt.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/document/objects/link_unit.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "outside/installer/installer.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "outside/school-server/school_server.h"
#include "platform/testing/atspi_desktop.h"
#include "platform/testing/keyboard_user.h"
#include "platform/testing/sanitizers.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/x_input.h"
#include "platform/testing/xvfb_server.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"
#include "service/handoff/handoff_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTest>
#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

namespace folvane::test {
namespace {

namespace fs = std::filesystem;
using platform::test_support::readFile;
using platform::test_support::XInput;

// Programs of a sanitized build start and draw slowly on a loaded machine.
constexpr int kProgramStartMs = 90000;
constexpr int kStepMs = 30000;

const char* const kBinderName = "かけ算ドリル.qvx";
const char* const kClassBox = "sys/1/typ/school/3/2/folvane/";

bool WaitFor(const std::function<bool()>& condition, int milliseconds = kStepMs) {
    return WaitUntil(condition, milliseconds);
}

class PupilRoadTest : public outside::SchoolServerTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        return outside::WithSchoolScripts();
    }
    void SetUp() override {
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        SchoolServerTest::SetUp();
        root = scratch.path();
        fs::create_directories(root + "/tmp");
        // The viewer's start files belong to the binder program, as the
        // installer registers it.
        ASSERT_TRUE(outside::registerAssociation(".ksrfvw", FOLVANE_PROGRAM));
        outside::PutDemoSchool(Server());
        if (Heard()) {
            desktop.emplace(1280, 1024);
            ASSERT_EQ(desktop->error(), "");
        } else {
            screen.emplace(1280, 1024);
        }
        ASSERT_FALSE(Display().empty()) << "Xvfb did not start";
        input.emplace(Display());
        ASSERT_TRUE(input->ok()) << "no XTEST on the virtual screen";
        input->setSettle(0); // the windows are other processes': their X queue keeps the order
    }
    void TearDown() override {
        if (HasFailure() && input && input->ok()) {
            // What the screen showed when the road broke off.
            QDir().mkpath(FOLVANE_SCREENSHOT_DIR);
            input->grab({0, 0, 1280, 1024})
                .save(QString(FOLVANE_SCREENSHOT_DIR "/pupil_road_failure.png"));
        }
        // What a failed test left running: the binder started by the client,
        // then the client.
        for (const platform::WindowInfo& window : platform::listWindows()) {
            if (window.pid == binderPid) {
                ::kill(window.pid, SIGKILL);
            }
        }
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(10000);
        }
        SchoolServerTest::TearDown();
    }

    // The binder the teacher left in the class box: a cover page that
    // carries a shell script behind a large link, and three question pages.
    void PutBinder() {
        DocumentFixture writer;
        CPageDocument& doc = *writer.document;
        const std::string script = root + "/memo.txt";
        std::ofstream(script) << "#!/bin/sh\ntouch " << root << "/script-ran\n";
        fs::permissions(script, fs::perms::owner_all);
        ASSERT_FALSE(doc.files().ImportFile(0, writer.folders.workFolder, script));
        PRIM_LINKUNIT& link = PlaceLinkUnit(doc.page(), 0, {360, 270, 480, 360, 1});
        link.linkType = LINK_DATA;
        link.prim.fileIndex = 0;
        doc.page().selection().DeselectAll();
        InsertHalvesPages(writer, 3);
        ASSERT_EQ(doc.pageCount(), 4);
        const std::string saved = root + "/binder.qvx";
        ASSERT_EQ(doc.Save(saved), 0);
        Server().PutFile(std::string(kClassBox) + kBinderName, readFile(saved));
    }

    // The pupil's start values, with the assignment the results belong to.
    std::string StartFile() {
        auto values = outside::DemoStartValues(Server(), true);
        values.erase("KadaiID");    // no home place: the areas stand in table order
        values["ResultType"] = "3"; // every report is sent
        values["ExID"] = "21";
        values["KyozaiID"] = "34";
        values["ResultID"] = "55";
        CValtoCrypt file(service::kFolderClientStartMagic);
        file.values = values;
        const std::string path = root + "/start.kSR3kdb";
        EXPECT_TRUE(file.Write(path));
        return path;
    }

    QProcessEnvironment ProgramEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(Display()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        if (desktop) {
            for (const auto& [variable, value] : desktop->clientEnvironment()) {
                env.insert(QString::fromStdString(variable), QString::fromStdString(value));
            }
        }
        env.insert("TMPDIR", QString::fromStdString(root + "/tmp"));
        // Boxes are written down and answered with their default button.
        env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(BoxLog()));
        if (platform::test_support::kAddressSanitizer) {
            // The X keyboard library trips the strict string checks; the
            // leak scan at the end is no part of this road.
            env.insert("ASAN_OPTIONS",
                       QString::fromStdString(platform::test_support::sanitizerOptionsWith(
                           "strict_string_checks=0:detect_leaks=0")));
        }
        return env;
    }
    std::string BoxLog() const { return root + "/boxes.log"; }

    // The shown window of a process, once it holds still.
    std::optional<QRect> SettledWindow(pid_t pid, const std::string& title = {}) {
        std::optional<QRect> last;
        int same = 0;
        WaitFor(
            [&] {
                const std::optional<QRect> now = input->windowOf(pid, title);
                same = now && now == last ? same + 1 : 0;
                last = now;
                return same >= 3;
            },
            kProgramStartMs);
        return same >= 3 ? last : std::nullopt;
    }
    // Waits until what the screen shows in `area` has changed from `before`
    // and then holds still.
    bool ScreenChanges(const QRect& area, const QImage& before) {
        QImage last;
        return WaitFor([&] {
            const QImage now = input->grab(area);
            const bool settled = now != before && now == last;
            last = now;
            return settled;
        });
    }
    std::vector<outside::StudyResultRow> Rows() {
        return fs::exists(outside::SchoolDatabasePath(Server()))
                   ? outside::StudyResultRows(Server())
                   : std::vector<outside::StudyResultRow>{};
    }
    bool RowsReach(std::size_t count) {
        return WaitFor([&] { return Rows().size() >= count; });
    }

    // The class binder put, the client started on the pupil's start file:
    // its window once it holds still.
    std::optional<QRect> StartClient() {
        PutBinder();
        if (HasFatalFailure()) {
            return std::nullopt;
        }
        client.setProcessEnvironment(ProgramEnvironment());
        client.start(DOKUBOX_PROGRAM, {QString::fromStdString(StartFile())});
        if (!client.waitForStarted(kStepMs)) {
            return std::nullopt;
        }
        return SettledWindow(static_cast<pid_t>(client.processId()));
    }
    // The client closes as its close box (or the desktop's Alt+F4) closes
    // it, and ends well.
    void CloseClient() {
        for (const platform::WindowInfo& window : platform::listWindows()) {
            if (window.pid == client.processId()) {
                platform::WindowMessage close;
                close.message = platform::kWmClose;
                platform::postWindowMessage(window.handle, close);
            }
        }
        ASSERT_TRUE(platform::test_support::waitForEnd(client, kStepMs));
        EXPECT_EQ(client.exitCode(), 0);
    }
    // The viewer's window once the binder program the client started shows
    // it; binderPid is its process.
    std::optional<QRect> ViewerShown() {
        const std::string& viewerTitle = ViewerWindowTitle();
        if (!WaitFor(
                [&] {
                    const auto viewer = platform::findWindowByTitlePart(viewerTitle);
                    binderPid = viewer ? viewer->pid : 0;
                    return binderPid != 0;
                },
                kProgramStartMs)) {
            return std::nullopt;
        }
        return SettledWindow(binderPid, platform::cp932ToUtf8(viewerTitle));
    }
    bool ViewerClosed() {
        return WaitFor([&] { return !platform::findWindowByTitlePart(ViewerWindowTitle()); });
    }

    platform::test_support::TempDir scratch{"pupil-road"};
    std::string root;
    // The screen the programs show on: a plain one, or one a screen reader
    // reads (Heard).
    virtual bool Heard() const { return false; }
    std::string Display() const { return desktop ? desktop->display() : screen->display(); }
    std::optional<platform::test_support::XvfbServer> screen;
    std::optional<platform::test_support::AccessibilityDesktop> desktop;
    std::optional<XInput> input;
    QProcess client;
    pid_t binderPid = 0;
};

TEST_F(PupilRoadTest, APupilPlaysAClassBinderAndTheStudyScriptKeepsTheScore) {
    const std::optional<QRect> frame = StartClient();
    ASSERT_TRUE(frame) << readFile(BoxLog());

    // The file list right of the tree (230 wide), below the tool bar (70
    // high): large icons in cells of 100 x 70. The root lists the areas
    // ドクボックス, フォルヴァン, 資料室; the binders area its two boxes, the
    // pupil's own and the class's; the class box its one binder.
    const QPoint list = frame->topLeft() + QPoint(240, 76);
    auto cell = [&](int column) { return list + QPoint(column * 100 + 45, 30); };
    // Once the list shows `items` icons and nothing after them, it is laid
    // out and takes clicks on them.
    auto listShows = [&](int items) {
        return WaitFor([&] {
            const QImage cells = input->grab({list, QSize(400, 60)});
            const QRgb blank = cells.pixel(cells.width() - 1, cells.height() - 1);
            for (int column = 0; column < 4; ++column) {
                bool empty = true;
                for (int y = 0; y < cells.height() && empty; ++y) {
                    for (int x = column * 100 + 5; x < column * 100 + 95 && empty; ++x) {
                        empty = cells.pixel(x, y) == blank;
                    }
                }
                if (empty != (column >= items)) {
                    return false;
                }
            }
            return true;
        });
    };
    ASSERT_TRUE(listShows(3)) << "the root is not listed";
    input->doubleClick(cell(1));
    ASSERT_TRUE(listShows(2)) << "the binders area did not open";
    input->doubleClick(cell(1));
    ASSERT_TRUE(listShows(1)) << "the class box did not open";
    // What the server logged so far is the client's: only its first request
    // met the server's challenge.
    const std::vector<std::string> ofTheClient = Server().AccessLog();
    bool listed = false;
    for (const std::string& line : ofTheClient) {
        listed =
            listed || line.find(std::string("PROPFIND /dav/") + kClassBox) != std::string::npos;
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(outside::ChallengesLogged(ofTheClient), 1u) << outside::LogText(ofTheClient);
    input->doubleClick(cell(0));

    // The binder program starts on the client's hand-off and plays the binder.
    const std::optional<QRect> viewer = ViewerShown();
    ASSERT_TRUE(viewer) << readFile(BoxLog());
    ASSERT_TRUE(RowsReach(1)) << "no start record";
    ASSERT_TRUE(ScreenChanges(*viewer, QImage())) << "the viewer is not drawn";
    // The buttons stand 60 x 60 at y 15 of the window: next at x 225, judge
    // at 440, close at 855. The canvas fills the window below them.
    auto button = [&](int x) { return viewer->topLeft() + QPoint(x + 30, 45); };
    const int canvasMiddle = viewer->y() + 80 + (viewer->height() - 80) / 2;
    const QPoint left(viewer->x() + viewer->width() * 3 / 10, canvasMiddle);
    const QPoint right(viewer->x() + viewer->width() * 7 / 10, canvasMiddle);

    // The cover's attached script is refused, not run.
    input->click({viewer->center().x(), canvasMiddle});
    ASSERT_TRUE(WaitFor([&] { return !readFile(BoxLog()).empty(); }));
    EXPECT_NE(readFile(BoxLog()).find("じっこうけいしきのファイルは、ひらけません"),
              std::string::npos)
        << readFile(BoxLog());

    // Two questions right, each judged at once.
    QImage answered;
    for (std::size_t page = 1; page <= 2; ++page) {
        input->click(button(225));
        input->click(left);
        answered = input->grab(*viewer);
        input->click(button(440));
        ASSERT_TRUE(RowsReach(page + 1)) << "page " << page << " was not judged";
    }
    // The judged page with its mark and the score, once drawn.
    ASSERT_TRUE(ScreenChanges(*viewer, answered));
    const std::string picture = std::string(FOLVANE_SCREENSHOT_DIR) + "/pupil_road_viewer.png";
    QDir().mkpath(FOLVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(input->grab(*viewer).save(QString::fromStdString(picture)));
    // The third one wrong; closing judges it and sends the final record.
    input->click(button(225));
    input->click(right);
    input->click(button(855));
    ASSERT_TRUE(RowsReach(5));
    ASSERT_TRUE(ViewerClosed());
    // The binder met the challenge with its first request, and neither
    // program again.
    const std::vector<std::string> lines = Server().AccessLog();
    EXPECT_EQ(outside::ChallengesLogged(lines), 2u) << outside::LogText(lines);

    const std::vector<outside::StudyResultRow> rows = Rows();
    std::vector<std::pair<std::string, long long>> reports;
    for (const outside::StudyResultRow& row : rows) {
        EXPECT_EQ(row.login, outside::SchoolServer::kPupil);
        EXPECT_EQ(row.schoolId, "1");
        EXPECT_EQ(row.userType, "2");
        EXPECT_EQ(row.userId, "S0001");
        EXPECT_EQ(row.exId, "21");
        EXPECT_EQ(row.kyozaiId, "34");
        EXPECT_EQ(row.resultId, "55");
        // "percentage,answered,pages,seconds": the seconds left out.
        const std::size_t last = row.results.rfind(',');
        ASSERT_NE(last, std::string::npos) << row.results;
        EXPECT_LT(std::stoll(row.results.substr(last + 1)), 3600) << row.results;
        reports.emplace_back(row.results.substr(0, last), row.status);
    }
    EXPECT_EQ(reports,
              (std::vector<std::pair<std::string, long long>>{
                  {"0,0,3", 0}, {"100,1,3", 0}, {"100,2,3", 0}, {"67,3,3", 0}, {"67,3,3", 1}}));
    EXPECT_FALSE(fs::exists(root + "/script-ran"));
    const std::string shown = readFile(BoxLog()); // one line a box
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;

    CloseClient();
    std::fprintf(stderr, "CHILD OUT:\n%s\nCHILD ERR:\n%s\n",
                 client.readAllStandardOutput().constData(),
                 client.readAllStandardError().constData());
}

class PupilKeyboardRoadTest : public PupilRoadTest {
protected:
    bool Heard() const override { return true; }
};

// The same road with the keyboard alone, each stop as a screen reader
// hears it: the areas, the class box and its binder in the client's list,
// the viewer's page turned, a question answered and judged, the viewer
// closed.
TEST_F(PupilKeyboardRoadTest, APupilPlaysAClassBinderByKeysAloneHearingEachStop) {
    namespace ts = platform::test_support;
    ASSERT_TRUE(StartClient()) << readFile(BoxLog());
    // The desktop gives a new window the keys; the virtual screen runs no
    // window manager that would.
    ASSERT_TRUE(input->focus(static_cast<pid_t>(client.processId())));
    ts::KeyboardUser pupil(client.processId(), *input);
    // Past the tool bar into the tree, down to the binders' area, opened,
    // and its class box, which the list then shows; into the list to the
    // binder, and Enter opens it.
    ASSERT_TRUE(pupil.pressUntil(XK_Tab, "table cell", "ヴァルト市立みどり小学校", 5));
    ASSERT_TRUE(pupil.pressUntil(XK_Down, "table cell", "フォルヴァン"));
    pupil.press(XK_Right);
    ASSERT_TRUE(pupil.pressUntil(XK_Down, "table cell", "学級のフォルヴァン", 4));
    ASSERT_TRUE(pupil.pressUntil(XK_Tab, "list item", kBinderName, 3));
    pupil.press(XK_Return);

    // The binder program starts on the client's hand-off and plays the
    // binder, brought forward.
    ASSERT_TRUE(ViewerShown()) << readFile(BoxLog());
    const std::string title = platform::cp932ToUtf8(ViewerWindowTitle());
    const auto shown = ts::waitForAccessibleWindow(binderPid, title);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(ts::everyControlNamed(*shown->window(title)));
    ASSERT_TRUE(RowsReach(1)) << "no start record";
    ASSERT_TRUE(input->focus(binderPid, title));
    ts::KeyboardUser player(binderPid, *input);

    // The next page, its right choice, judged; Escape closes the viewer,
    // which judges the rest and sends the final record.
    ASSERT_TRUE(player.pressUntil(XK_Tab, "push button", "すすむ"));
    player.press(XK_space);
    ASSERT_TRUE(player.pressUntil(XK_Tab, "radio button", "A"));
    player.press(XK_space);
    ASSERT_TRUE(player.pressUntil(XK_Tab, "push button", "判定"));
    player.press(XK_space);
    ASSERT_TRUE(RowsReach(2)) << "the question was not judged";
    player.press(XK_Escape);
    ASSERT_TRUE(ViewerClosed());
    ASSERT_TRUE(RowsReach(5));
    std::vector<std::pair<std::string, long long>> reports;
    for (const outside::StudyResultRow& row : Rows()) {
        reports.emplace_back(row.results.substr(0, row.results.rfind(',')), row.status);
    }
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), (std::pair<std::string, long long>{"0,0,3", 0}));
    EXPECT_EQ(reports[1], (std::pair<std::string, long long>{"100,1,3", 0}));
    EXPECT_EQ(reports.back(), (std::pair<std::string, long long>{"33,3,3", 1}));
    CloseClient();
}

} // namespace
} // namespace folvane::test
