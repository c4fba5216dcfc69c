// The folder client as a screen reader reads it (a real AT-SPI client on the
// accessibility bus) and as a pupil with only a keyboard works it.

#include "dokubox/shell/app/frame/file_properties_dialog.h"
#include "dokubox/shell/app/handoff/save_name_dialog.h"
#include "dokubox/shell/app/open/open_or_save_dialog.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/app/update/version_up_dialog.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "dokubox/shell/dialogs/overwrite_dialog.h"
#include "dokubox/shell/dialogs/progress_dialog.h"
#include "dokubox/shell/register/register_flow_dialog.h"
#include "platform/testing/atspi_desktop.h"
#include "platform/testing/keyboard_user.h"

#include <QCoreApplication>
#include <X11/keysym.h>

#include <atomic>

namespace dokubox::test {
namespace {

namespace ts = platform::test_support;
using ts::AccessibleNode;
using ts::everyControlNamed;
using ts::expectAccessible;

class AccessibilityTest : public ShellTest {
protected:
    static std::string SchoolPath(const std::string& path) { return "dx/1/typ/school/" + path; }
    static std::string Utf8(const std::string& sjis) {
        return platform::toQString(sjis).toStdString();
    }
    // The frame's window as the bus shows it once the school folder is
    // listed with its files.
    std::optional<AccessibleNode> ShowSchool(CFolderFrame& frame) {
        EXPECT_NE(ClickSchoolFolder(frame), kNoTreeItem);
        EXPECT_TRUE(WaitFor([&] { return ListRow(*frame.ListView(), S("じかんわり.txt")) >= 0; }));
        const std::string title = frame.windowTitle().toStdString();
        const auto tree = ts::waitForAccessibleWindow(self, title);
        if (!tree || tree->window(title) == nullptr)
            return std::nullopt;
        return *tree->window(title);
    }
    void PutSchoolFiles() {
        Server().PutFile(SchoolPath("さんすう/たしざん.qvx"), "x");
        Server().PutFile(SchoolPath("じかんわり.txt"), "x");
    }

    const qint64 self = QCoreApplication::applicationPid();
};

TEST_F(AccessibilityTest, TheFramesButtonsPanesAndFilesHaveTheirNamesRolesAndStates) {
    if (!ts::onAccessibilityDesktop(1024, 768))
        return;
    PutSchoolFiles();
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    const auto window = ShowSchool(*frame);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role, "frame");
    EXPECT_TRUE(everyControlNamed(*window));
    expectAccessible(*window, {
                                  {"tool bar", "ツールバー"},
                                  {"push button", "親のフォルダへ", {"enabled"}},
                                  {"push button", "表示形式", {"enabled"}},
                                  {"check box", "フォルダーツリー", {"checked", "enabled"}},
                                  {"push button", "コピー"},
                                  {"push button", "貼り付け"},
                                  {"push button", "削除"},
                                  {"push button", "ここへ保存"},
                                  // No assignment number: the Home button is not shown.
                                  {"push button", "ホーム", {}, {"showing"}},
                                  {"tree", "フォルダーツリー", {"showing"}},
                                  {"table column header", "フォルダーツリー"},
                                  {"table cell", "校内共有のフォルダ", {"selected", "focused"}},
                                  {"list", "ファイルリスト", {"showing"}},
                                  {"list item", "さんすう"},
                                  {"list item", "じかんわり.txt"},
                              });
    // The tool tip is the icon button's description.
    const AccessibleNode* parent = window->find("push button", "親のフォルダへ");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->description, "親のフォルダへ移動します");
    // One item a file, named by it: no size, kind or date beside it.
    const AccessibleNode* list = window->find("list", "ファイルリスト");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->children.size(), 2u) << list->outline();

    // A state as it changes: the tree's button let up.
    frame->ToolbarPane()->Toolbar()->CommandAction(ID_TOGGLE_TREE)->trigger();
    const auto unchecked = ts::readAccessibleTree(self);
    ASSERT_TRUE(unchecked);
    expectAccessible(*unchecked, {{"check box", "フォルダーツリー", {}, {"checked"}}});

    // The details style: a column header a column, and the rows by name.
    frame->ListView()->SetViewStyle(LIST_STYLE_DETAILS);
    const auto details = ts::readAccessibleTree(self);
    ASSERT_TRUE(details);
    EXPECT_TRUE(everyControlNamed(*details));
    expectAccessible(*details, {{"table column header", "名前", {"showing"}},
                                {"table column header", "サイズ", {"showing"}}});
    EXPECT_NE(details->find([](const AccessibleNode& n) {
        return n.name == "じかんわり.txt" && n.has("showing");
    }),
              nullptr)
        << details->outline();
}

// Each of the client's own dialogs, shown as the client shows it.
TEST_F(AccessibilityTest, EveryDialogIsNamedByItsTitleAndEveryControlInIt) {
    if (!ts::onAccessibilityDesktop(1024, 768))
        return;
    PutSchoolFiles();
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ASSERT_TRUE(ShowSchool(*frame));
    CFileListView& list = *frame->ListView();
    std::vector<IdNameRecord> items{{0, root + "/tmp/a.txt"}};
    std::vector<ResourceRoomItem> records;
    std::vector<std::string> keywords;
    const std::vector<std::string> titles{""};

    struct Row {
        const char* title;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const std::vector<Row> rows{
        {"じかんわり.txt のプロパティ",
         [&]() -> std::unique_ptr<QDialog> {
             const int row = ListRow(list, S("じかんわり.txt"));
             return std::make_unique<CFilePropertiesDialog>(
                 list.GetItemNode(row), &frame->Controller(), true, frame.get());
         }},
        {"ほぞん", [&] { return std::make_unique<CSaveNameDialog>(frame.get()); }},
        {"ファイルのダウンロード",
         [&] { return std::make_unique<COpenOrSaveDialog>(S("じかんわり.docx"), frame.get()); }},
        {"上書き確認",
         [&] {
             return std::make_unique<COverwriteDialog>(S("じかんわり.txt を上書きしますか？"),
                                                       frame.get());
         }},
        {"バージョンアップ",
         [&] {
             return std::make_unique<CVersionUpDialog>([](IVersionProgress&) { return 0; },
                                                       frame.get());
         }},
        {"資料室の登録設定",
         [&] {
             return std::make_unique<CRegisterFlowDialog>(items, records, keywords, titles,
                                                          frame->Controller(), frame.get());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const std::unique_ptr<QDialog> dialog = row.make();
        dialog->show();
        const std::string title = dialog->windowTitle().toStdString();
        EXPECT_EQ(title, row.title);
        const auto tree = ts::waitForAccessibleWindow(self, title);
        ASSERT_TRUE(tree);
        const AccessibleNode* window = tree->window(title);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role, "dialog");
        EXPECT_TRUE(everyControlNamed(*window));
        dialog->reject();
    }

    // The progress dialog while its job runs.
    std::atomic<bool> read{false};
    CProgressDialog progress(S("ダウンロード"), 211, [&](IJobProgress& job) {
        job.SetText(S("じかんわり.txt"));
        while (!read && !job.IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    });
    QTimer::singleShot(0, [&] {
        const auto tree = ts::waitForAccessibleWindow(self, "ダウンロード");
        ASSERT_TRUE(tree);
        const AccessibleNode* window = tree->window("ダウンロード");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(everyControlNamed(*window));
        expectAccessible(*window, {{"push button", "キャンセル", {"enabled"}}});
        read = true;
    });
    EXPECT_EQ(progress.DoModal(frame.get()), 1);
}

// A pupil with only a keyboard: through the tool bar, into the tree, opens
// the school's folder and in the list a folder of it, hearing each stop.
TEST_F(AccessibilityTest, APupilOpensTheSchoolAndAFolderByKeyboardAlone) {
    if (!ts::onAccessibilityDesktop(1024, 768))
        return;
    PutSchoolFiles();
    const auto frame = Open(PupilValues());
    ASSERT_TRUE(created);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    ts::XInput input;
    ASSERT_TRUE(input.ok());
    ts::KeyboardUser pupil(self, input);

    // The tool bar is one stop: Tab comes to its first button, the arrows
    // go along it, and Tab leaves it.
    ASSERT_TRUE(pupil.pressUntil(XK_Tab, "push button", "親のフォルダへ"));
    ASSERT_TRUE(pupil.pressUntil(XK_Right, "push button", "表示形式", 1));
    ASSERT_TRUE(pupil.pressUntil(XK_Right, "check box", "フォルダーツリー", 1));
    const CFolderTreeView& shownTree = *frame->TreeView();
    ASSERT_TRUE(pupil.pressUntil(XK_Tab, "table cell",
                                 Utf8(shownTree.GetItemNode(RootItem(shownTree))->GetName()), 3));

    // Down the tree, open ドクボックス, and on to the school's folder:
    // choosing it lists it.
    ASSERT_TRUE(pupil.pressUntil(XK_Down, "table cell", "ドクボックス"));
    pupil.press(XK_Right);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem dokubox = FindChild(tree, RootItem(tree), S("ドクボックス"));
    ASSERT_TRUE(WaitFor([&] { return tree.ItemOf(dokubox)->isExpanded(); }));
    ASSERT_TRUE(pupil.pressUntil(XK_Down, "table cell", "校内共有のフォルダ"));
    ASSERT_TRUE(WaitFor([&] { return ListRow(*frame->ListView(), S("さんすう")) >= 0; }));
    // Into the list, to the folder, and Enter opens it.
    ASSERT_TRUE(pupil.pressUntil(XK_Tab, "list item", "さんすう", 3));
    pupil.press(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return ListRow(*frame->ListView(), S("たしざん.qvx")) >= 0; }));
    ASSERT_TRUE(pupil.pressUntil(XK_Down, "list item", "たしざん.qvx", 3));
}

} // namespace
} // namespace dokubox::test
