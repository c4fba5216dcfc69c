// Drags between two processes under a virtual X server: the folder client
// and a stand-in of the desktop's file manager (valto-file-manager-peer),
// with the pointer moved by the X server's test extension, as a user's hand
// would. The test runs again in a fresh copy of itself on that display.

#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/dialogs/progress_dialog.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/x_input.h"
#include "platform/testing/xvfb_server.h"

#include <X11/keysym.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// On the virtual display Qt's X platform asks the message bus for desktop
// services; with no bus there, the bus library keeps its error buffer until
// the process ends, which the leak checker of sanitized builds would report
// for every test of this program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so";
}

namespace dokubox::test {
namespace {

using platform::test_support::XInput;

constexpr const char* kOnDisplay = "VALTO_XDND_TEST_DISPLAY";
constexpr unsigned long kNoKey = 0;

// A hand that drags from one point to another, one step every 40 ms, driven
// by a timer so that it goes on inside the modal loops a drag runs.
// With a key given, the key is held from before the press to after the
// release; with `escape`, Escape is pressed at the end before the release.
// False when the steps did not all go within 30 s.
bool DragBetween(XInput& pointer, QPoint from, QPoint to, unsigned long key = kNoKey,
                 bool escape = false) {
    pointer.setSettle(0); // the timer paces the steps
    std::vector<std::function<void()>> steps;
    steps.push_back([&pointer, from] { pointer.moveTo(from); });
    if (key != kNoKey) {
        steps.push_back([&pointer, key] { pointer.key(key, true); });
    }
    steps.push_back([&pointer] { pointer.press(); });
    constexpr int kMoves = 12;
    for (int i = 1; i <= kMoves; ++i) {
        const QPoint at = from + (to - from) * i / kMoves;
        steps.push_back([&pointer, at] { pointer.moveTo(at); });
    }
    steps.push_back([&pointer, to] { pointer.moveTo(to + QPoint(1, 1)); });
    steps.push_back([&pointer, to] { pointer.moveTo(to); });
    if (escape) {
        steps.push_back([&pointer] { pointer.key(XK_Escape, true); });
        steps.push_back([&pointer] { pointer.key(XK_Escape, false); });
    }
    steps.push_back([&pointer] { pointer.release(); });
    if (key != kNoKey) {
        steps.push_back([&pointer, key] { pointer.key(key, false); });
    }
    std::size_t next = 0;
    QTimer timer;
    timer.setInterval(40);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next < steps.size()) {
            steps[next++]();
        }
    });
    timer.start();
    return QTest::qWaitFor([&] { return next == steps.size(); }, 30000);
}

std::string ReadLocal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class XdndTest : public ShellTest {
protected:
    // In the test process: starts the display and the fresh copy on it, and
    // returns false. In the copy: true.
    bool OnVirtualDisplay() {
        if (std::getenv(kOnDisplay) != nullptr) {
            return platform::test_support::inFreshProcess({});
        }
        const platform::test_support::XvfbServer display(1280, 1024);
        if (display.display().empty()) {
            ADD_FAILURE() << "Xvfb did not start";
            return false;
        }
        platform::test_support::inFreshProcess(
            {{"DISPLAY", display.display()}, {"QT_QPA_PLATFORM", "xcb"}, {kOnDisplay, "1"}});
        return false;
    }
    // The file manager's window at (1000, 100), 250 x 250.
    void StartPeer(const std::vector<std::string>& offered) {
        peerFolder = root + "/peer";
        std::filesystem::create_directories(peerFolder);
        const std::string ready = root + "/peer.ready";
        std::vector<std::string> args = {DOKUBOX_PROGRAM_DIR "/valto-file-manager-peer",
                                         "--place",
                                         "1000,100,250,250",
                                         "--folder",
                                         peerFolder,
                                         "--log",
                                         root + "/peer.log",
                                         "--ready",
                                         ready};
        for (const std::string& path : offered) {
            args.push_back("--offer");
            args.push_back(path);
        }
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&peer, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(ready); }));
    }
    void TearDown() override {
        if (peer > 0) {
            ::kill(peer, SIGTERM);
            ::waitpid(peer, nullptr, 0);
        }
        ShellTest::TearDown();
    }
    static QPoint PeerCentre() { return {1125, 225}; }
    // The frame on the school folder, at the top left of the screen.
    std::unique_ptr<CFolderFrame> OpenAtTopLeft() {
        auto frame = Open(TeacherValues());
        frame->move(0, 0);
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get(), 30000));
        school = ClickSchoolFolder(*frame);
        EXPECT_NE(school, kNoTreeItem);
        return frame;
    }

    pid_t peer = -1;
    std::string peerFolder;
    TreeItem school = kNoTreeItem;
};

TEST_F(XdndTest, FilesDraggedFromTheFileManagerAreUploaded) {
    if (!OnVirtualDisplay()) {
        return;
    }
    Server().MakeFolder("dx/1/typ/school");
    const std::string local = root + "/local";
    std::filesystem::create_directories(local + "/unit");
    const std::string binary("\0\x01\xFE\xFF binary", 11);
    std::ofstream(local + "/a.txt") << "alpha";
    std::ofstream(local + "/b.bin", std::ios::binary) << binary;
    std::ofstream(local + "/c.txt") << std::string(50000, 'c');
    std::ofstream(local + "/unit/1.txt") << "one";
    std::ofstream(local + "/unit/2.txt") << "two";
    const auto frame = OpenAtTopLeft();
    StartPeer({local + "/a.txt", local + "/b.bin", local + "/c.txt", local + "/unit"});
    XInput pointer;
    ASSERT_TRUE(pointer.ok());
    bool progressShown = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        progressShown = progressShown || qobject_cast<CProgressDialog*>(
                                             QApplication::activeModalWidget()) != nullptr;
    });
    watch.start();
    QAbstractItemView* view = frame->ListView()->CurrentView();
    const QPoint target =
        view->viewport()->mapToGlobal(view->viewport()->rect().bottomRight() - QPoint(30, 30));
    ASSERT_TRUE(DragBetween(pointer, PeerCentre(), target));
    ASSERT_TRUE(WaitFor([&] { return Server().Exists("dx/1/typ/school/unit/2.txt"); }))
        << ReadLocal(root + "/peer.log") << (boxes.empty() ? "" : platform::cp932ToUtf8(boxes[0]));
    EXPECT_EQ(Server().ReadFile("dx/1/typ/school/a.txt"), "alpha");
    EXPECT_EQ(Server().ReadFile("dx/1/typ/school/b.bin"), binary);
    EXPECT_EQ(Server().ReadFile("dx/1/typ/school/c.txt"), std::string(50000, 'c'));
    EXPECT_EQ(Server().ReadFile("dx/1/typ/school/unit/1.txt"), "one");
    EXPECT_EQ(Server().ReadFile("dx/1/typ/school/unit/2.txt"), "two");
    EXPECT_EQ(Requests("PUT").size(), 5u);
    EXPECT_EQ(Requests("MKCOL").size(), 1u);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(XdndTest, ServerFilesDraggedOntoTheFileManagerArriveThere) {
    if (!OnVirtualDisplay()) {
        return;
    }
    const std::string binary(200000, '\x5C');
    Server().PutFile("dx/1/typ/school/x.txt", "ex");
    Server().PutFile("dx/1/typ/school/y.bin", binary);
    const auto frame = OpenAtTopLeft();
    StartPeer({});
    CFileListView& list = *frame->ListView();
    QAbstractItemView* view = list.CurrentView();
    auto itemCentre = [&](const char* name) {
        return view->visualRect(view->model()->index(ListRow(list, name), 0)).center();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, itemCentre("x.txt"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, itemCentre("y.bin"),
                      QApplication::doubleClickInterval() + 10);
    ASSERT_EQ(ListNames(list).size(), 2u);
    XInput pointer;
    ASSERT_TRUE(pointer.ok());
    ASSERT_TRUE(
        DragBetween(pointer, view->viewport()->mapToGlobal(itemCentre("x.txt")), PeerCentre()));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(peerFolder + "/y.bin"); }))
        << ReadLocal(root + "/peer.log");
    EXPECT_EQ(ReadLocal(peerFolder + "/x.txt"), "ex");
    EXPECT_EQ(ReadLocal(peerFolder + "/y.bin"), binary);
    EXPECT_EQ(Requests("GET").size(), 2u);
    EXPECT_TRUE(boxes.empty());

    // Escape before the release ends the drag: nothing is fetched, nothing
    // arrives.
    std::filesystem::remove(peerFolder + "/x.txt");
    std::filesystem::remove(peerFolder + "/y.bin");
    ASSERT_TRUE(DragBetween(pointer, view->viewport()->mapToGlobal(itemCentre("x.txt")),
                            PeerCentre(), kNoKey, true));
    // A click on the list's blank part, which lets go of the selection,
    // comes after the drag's release: once the list has taken it, a
    // download the release asked for has run.
    ASSERT_FALSE(view->selectionModel()->selectedIndexes().isEmpty());
    pointer.click(
        view->viewport()->mapToGlobal(view->viewport()->rect().bottomRight() - QPoint(30, 30)));
    ASSERT_TRUE(WaitFor([&] { return view->selectionModel()->selectedIndexes().isEmpty(); }));
    EXPECT_EQ(Requests("GET").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(peerFolder + "/x.txt"));
}

// Inside the client: a server file dragged from the list onto a folder of
// the tree is moved there; with Ctrl held it is copied.
TEST_F(XdndTest, ADragOntoATreeFolderMovesAndWithCtrlCopies) {
    if (!OnVirtualDisplay()) {
        return;
    }
    Server().PutFile("dx/1/typ/school/x.txt", "ex");
    Server().PutFile("dx/1/typ/school/y.txt", "why");
    Server().MakeFolder("dx/1/typ/school/dst");
    const auto frame = OpenAtTopLeft();
    CFolderTreeView& tree = *frame->TreeView();
    tree.ItemOf(school)->setExpanded(true);
    QApplication::processEvents();
    const TreeItem dst = FindChild(tree, school, "dst");
    ASSERT_NE(dst, kNoTreeItem);
    const QPoint dstAt =
        tree.viewport()->mapToGlobal(tree.visualItemRect(tree.ItemOf(dst)).center());
    CFileListView& list = *frame->ListView();
    QAbstractItemView* view = list.CurrentView();
    auto itemAt = [&](const char* name) {
        const int row = ListRow(list, name);
        EXPECT_GE(row, 0) << name;
        return view->viewport()->mapToGlobal(
            view->visualRect(view->model()->index(row, 0)).center());
    };
    XInput pointer;
    ASSERT_TRUE(pointer.ok());

    ASSERT_TRUE(DragBetween(pointer, itemAt("x.txt"), dstAt));
    ASSERT_TRUE(WaitFor([&] { return Server().Exists("dx/1/typ/school/dst/x.txt"); }));
    EXPECT_FALSE(Server().Exists("dx/1/typ/school/x.txt"));
    EXPECT_EQ(Requests("MOVE").size(), 1u);

    // The list has been read again: y.txt may have moved up.
    ASSERT_TRUE(WaitFor([&] { return ListRow(list, "x.txt") < 0; }));
    ASSERT_TRUE(DragBetween(pointer, itemAt("y.txt"), dstAt, XK_Control_L));
    ASSERT_TRUE(WaitFor([&] { return Server().Exists("dx/1/typ/school/dst/y.txt"); }));
    EXPECT_EQ(Server().ReadFile("dx/1/typ/school/y.txt"), "why");
    EXPECT_EQ(Server().ReadFile("dx/1/typ/school/dst/y.txt"), "why");
    EXPECT_EQ(Requests("COPY").size(), 1u);
    EXPECT_EQ(Requests("MOVE").size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace dokubox::test
