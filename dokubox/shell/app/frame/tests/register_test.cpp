// Registration in the resource room as a teacher does it in the running
// frame: local files pasted onto a resource-room folder, the settings dialog
// answered with real keys and clicks, the rows and hidden folders the
// resource-room script's stand-in keeps, and a registered item copied out
// into a WebDAV folder.

#include "dokubox/model/ops/transfer/transfer_data.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/register/register_flow_dialog.h"
#include "dokubox/shell/register/register_pages.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "outside/school-scripts/testing/resource_room_rows.h"
#include "service/handoff/transfer_blocks.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCursor>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>

namespace dokubox::test {
namespace {

namespace fs = std::filesystem;

class RegisterTest : public ShellTest {
protected:
    static constexpr const char* kRoom = "pub/12/typ/school/";

    outside::SchoolServerOptions ServerOptions() const override {
        return outside::WithSchoolScripts();
    }
    void SetUp() override {
        ShellTest::SetUp();
        QGuiApplication::clipboard()->clear();
        // The pointer away from the panes: the pane with the focus takes a paste.
        QCursor::setPos(-100, -100);
        Server().MakeFolder(std::string(kRoom) + "sansu");
        Server().MakeFolder(OwnFolder());
        local = root + "/local/";
        fs::create_directories(local);
    }

    // The teacher's own folder.
    static std::string OwnFolder() {
        return "dx/12/usr/" + std::string(outside::SchoolServer::kTeacher) + "/";
    }
    // A teacher of school 12 whose resource room is the script's stand-in.
    std::unique_ptr<CFolderFrame> OpenTeacher() {
        auto values = TeacherValues();
        values["SchoolID"] = "12";
        values["LoginID"] = outside::SchoolServer::kTeacher;
        values["LoginPass"] = outside::SchoolServer::kTeacherPassword;
        values["CgiURL"] =
            "dr=" + outside::SchoolScriptUrl(Server(), outside::SchoolScript::ResourceRoom) +
            ",user=U,retrv=R,study=S";
        auto frame = Open(values);
        EXPECT_TRUE(created);
        return frame;
    }
    // Clicks the resource room in the tree, then the folder below it when
    // one is named; the list shows it.
    static void ShowRoom(CFolderFrame& frame, const char* folder = nullptr) {
        CFolderTreeView& tree = *frame.TreeView();
        TreeItem item = FindChild(tree, RootItem(tree), S("資料室"));
        ASSERT_NE(item, kNoTreeItem);
        ClickTree(tree, item);
        if (folder != nullptr) {
            tree.ItemOf(item)->setExpanded(true);
            QApplication::processEvents();
            item = FindChild(tree, item, folder);
            ASSERT_NE(item, kNoTreeItem) << folder;
            ClickTree(tree, item);
        }
        ASSERT_EQ(tree.GetSelectedItem(), item);
    }
    static void ClickTree(CFolderTreeView& tree, TreeItem item) {
        tree.scrollToItem(tree.ItemOf(item));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          tree.visualItemRect(tree.ItemOf(item)).center(),
                          QApplication::doubleClickInterval() + 10);
        QApplication::processEvents();
    }

    // Local files (name, content), their paths put on the clipboard as the
    // platform's file list, as a file manager's copy leaves them.
    void CopyLocalFiles(const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<std::string> paths;
        for (const auto& [name, content] : files) {
            std::ofstream(local + name, std::ios::binary) << content;
            paths.push_back(local + name);
        }
        auto* data = new QMimeData;
        const std::string list = service::BuildUriList(paths);
        data->setData(kFileListMimeType,
                      QByteArray(list.data(), static_cast<qsizetype>(list.size())));
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // Ctrl+V in the list, nothing selected in it; `drive` answers the
    // settings dialog (false when it never came up).
    static bool PasteIntoList(CFileListView& list,
                              const std::function<void(CRegisterFlowDialog&)>& drive) {
        Click(ListBlank(list));
        OnModal<CRegisterFlowDialog> dialog([&](CRegisterFlowDialog& d) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            drive(d);
        });
        QTest::keyClick(list.CurrentView(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        return dialog.ran;
    }

    static QWidget* Item(CRegisterFlowDialog& d, int page, int id) {
        QWidget* item = static_cast<CRegisterPage*>(d.PageWindow(page))->Item(id);
        EXPECT_NE(item, nullptr) << "page " << page << " item " << id;
        return item;
    }
    static QLineEdit* Edit(CRegisterFlowDialog& d, int id) {
        return static_cast<QLineEdit*>(Item(d, 1, id));
    }
    static void ClickButton(CRegisterFlowDialog& d, int page, int id) {
        QTest::mouseClick(Item(d, page, id), Qt::LeftButton);
    }
    // Replaces the edit's text as the user does: click, select all, erase,
    // then Japanese text as the input method commits it.
    static void Type(CRegisterFlowDialog& d, int id, const char* utf8) {
        QLineEdit* edit = Edit(d, id);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(edit, &commit);
    }
    static QString ButtonText(CRegisterFlowDialog& d, int page, int id) {
        return static_cast<QAbstractButton*>(Item(d, page, id))->text();
    }

    Names Registered(const std::string& location) {
        return outside::test_support::RegisteredRows(Server(), location);
    }
    Names HiddenFolders(const std::string& location) {
        return outside::test_support::HiddenFolders(Server(), location);
    }

    std::string local;
};

TEST_F(RegisterTest, APastedFileIsRegisteredWithTheTypedTextsAndCopiesOutUnderItsTitle) {
    const auto frame = OpenTeacher();
    CFileListView& list = *frame->ListView();
    ShowRoom(*frame, "sansu");
    CopyLocalFiles({{"kuku.txt", "2x2=4"}});
    const bool shown = PasteIntoList(list, [&](CRegisterFlowDialog& d) {
        EXPECT_EQ(d.CurrentPage(), 1);
        EXPECT_EQ(ButtonText(d, 1, kIdOk), QString::fromUtf8("登録"));
        EXPECT_EQ(static_cast<QLabel*>(Item(d, 1, kIdFileName))->text(), "kuku.txt");
        EXPECT_EQ(Edit(d, kIdTitleEdit)->text(), "kuku.txt");
        EXPECT_EQ(Edit(d, kIdAuthorEdit)->text(), QString::fromUtf8("山田"));
        Type(d, kIdTitleEdit, "九九の表");
        Type(d, kIdAuthorEdit, "鈴木");
        Type(d, kIdFirstKeywordEdit, "算数");
        ClickButton(d, 1, kIdOk);
    });
    ASSERT_TRUE(shown);
    const std::string sansu = std::string(kRoom) + "sansu/";
    EXPECT_EQ(Registered(sansu), (Names{"九九の表|鈴木|kuku.txt|算数 => kuku.txt=2x2=4"}));
    EXPECT_EQ(HiddenFolders(sansu).size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return ListNames(list) == Names{S("九九の表")}; }))
        << ListNames(list).size();
    EXPECT_EQ(list.GetItemNode(0)->GetColumnText(1), S("鈴木"));
    EXPECT_TRUE(boxes.empty());

    // Copied in the list and pasted into the teacher's own folder: a file
    // named after the title, with the registered file's extension.
    Click(ListItem(list, S("九九の表").c_str()));
    QTest::keyClick(list.CurrentView(), Qt::Key_C, Qt::ControlModifier);
    const TreeItem own = ClickPlace(*frame->TreeView(), S("ドクボックス"), S("山田の個人フォルダ"));
    ASSERT_NE(own, kNoTreeItem);
    ASSERT_EQ(frame->TreeView()->GetItemNode(own)->GetPath(), Server().DavUrl(OwnFolder()));
    Click(ListBlank(list));
    QTest::keyClick(list.CurrentView(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Server().ReadFile(OwnFolder() + "九九の表.txt"), "2x2=4");
    ASSERT_TRUE(WaitFor([&] { return ListRow(list, S("九九の表.txt")) >= 0; }))
        << ListNames(list).size();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RegisterTest, ATitleWithATabPastedIntoItIsRefusedAndNothingIsMade) {
    const auto frame = OpenTeacher();
    CFileListView& list = *frame->ListView();
    ShowRoom(*frame);
    CopyLocalFiles({{"kuku.txt", "2x2=4"}});
    const bool shown = PasteIntoList(list, [&](CRegisterFlowDialog& d) {
        QLineEdit* title = Edit(d, kIdTitleEdit);
        QGuiApplication::clipboard()->setText(QStringLiteral("kuku\ttable"));
        QTest::mouseClick(title, Qt::LeftButton);
        QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(title->text(), QStringLiteral("kuku\ttable"));
        ClickButton(d, 1, kIdOk);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(boxes, (Names{SeparatorRefusalText()}));
    ASSERT_EQ(boxRequests.size(), 1u);
    EXPECT_EQ(boxRequests[0].icon, platform::BoxIcon::Warning);
    EXPECT_TRUE(Registered(kRoom).empty());
    EXPECT_TRUE(HiddenFolders(kRoom).empty());
    EXPECT_TRUE(WaitFor([&] { return ListNames(list) == Names{"sansu"}; }));
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(RegisterTest, ThreeFilesPerFileWithTheRestOnTheDefaultsGiveThreeRows) {
    const auto frame = OpenTeacher();
    CFileListView& list = *frame->ListView();
    ShowRoom(*frame);
    CopyLocalFiles({{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
    const bool shown = PasteIntoList(list, [&](CRegisterFlowDialog& d) {
        EXPECT_EQ(d.CurrentPage(), 0);
        ClickButton(d, 0, kIdPerFile);
        EXPECT_EQ(d.CurrentPage(), 1);
        EXPECT_EQ(ButtonText(d, 1, kIdOk), QString::fromUtf8("次へ"));
        Type(d, kIdTitleEdit, "一番目");
        Type(d, kIdFirstKeywordEdit, "算数");
        Type(d, kIdFirstKeywordEdit + 1, "九九");
        ClickButton(d, 1, kIdRestDefault);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(Registered(kRoom), (Names{
                                     "一番目|山田|a.txt|算数\r九九 => a.txt=A",
                                     "b.txt|山田|b.txt|算数\r九九 => b.txt=B",
                                     "c.txt|山田|c.txt|算数\r九九 => c.txt=C",
                                 }));
    EXPECT_EQ(HiddenFolders(kRoom).size(), 3u);
    EXPECT_TRUE(WaitFor([&] { return list.GetItemCount() == 4; })) << list.GetItemCount();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RegisterTest, EnterAndEscapeLeaveTheDialogUpAndItsCloseBoxRegistersNothing) {
    const auto frame = OpenTeacher();
    CFileListView& list = *frame->ListView();
    ShowRoom(*frame);
    CopyLocalFiles({{"kuku.txt", "2x2=4"}});
    bool stayed = false;
    const bool shown = PasteIntoList(list, [&](CRegisterFlowDialog& d) {
        Type(d, kIdTitleEdit, "九九の表");
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(Edit(d, kIdTitleEdit), key);
            QTest::keyClick(Item(d, 1, kIdOk), key);
        }
        stayed = d.isVisible() && d.CurrentPage() == 1;
        d.windowHandle()->close();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Registered(kRoom).empty());
    EXPECT_TRUE(HiddenFolders(kRoom).empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ListNames(list), (Names{"sansu"}));
}

// Titles that cannot name a file on the server ("/" of a fraction, the yen
// sign that is a backslash byte in code page 932) are told about, and the
// other items of the paste are still copied.
TEST_F(RegisterTest, ATitleThatCannotNameAFileIsToldAboutWhenCopiedOut) {
    const auto frame = OpenTeacher();
    CFileListView& list = *frame->ListView();
    ShowRoom(*frame);
    CopyLocalFiles({{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
    ASSERT_TRUE(PasteIntoList(list, [&](CRegisterFlowDialog& d) {
        ClickButton(d, 0, kIdPerFile);
        Type(d, kIdTitleEdit, "分数 1/2");
        ClickButton(d, 1, kIdOk);
        Type(d, kIdTitleEdit, "九九");
        ClickButton(d, 1, kIdOk);
        Type(d, kIdTitleEdit, "100\\ショップ");
        ClickButton(d, 1, kIdOk);
    }));
    ASSERT_EQ(Registered(kRoom).size(), 3u);
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 4; })) << list.GetItemCount();
    // The three items, Ctrl held after the first.
    for (int row = 1; row < 4; ++row) {
        const QAbstractItemView* view = list.CurrentView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton,
                          row == 1 ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                          view->visualRect(view->model()->index(row, 0)).center(),
                          QApplication::doubleClickInterval() + 10);
    }
    QTest::keyClick(list.CurrentView(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(ClickPlace(*frame->TreeView(), S("ドクボックス"), S("山田の個人フォルダ")),
              kNoTreeItem);
    Click(ListBlank(list));
    boxes.clear();
    QTest::keyClick(list.CurrentView(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Server().ReadFile(OwnFolder() + "九九.txt"), "B");
    EXPECT_FALSE(Server().Exists(OwnFolder() + "分数 1"));
    const auto refusal = [](const char* name) {
        return S("「") + S(name) +
               S("」はファイル名に使えない文字を含むため、コピーできませんでした。");
    };
    // In the order the items were selected, which the test does not fix.
    Names wanted{refusal("分数 1/2.txt"), refusal("100\\ショップ.txt")};
    std::sort(boxes.begin(), boxes.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(boxes, wanted);
}

// The demo's teacher, on the demo's own start values, reaches the scripts
// and registers in the demo school's room.
TEST_F(RegisterTest, TheDemoTeacherRegistersInTheDemoSchoolsRoom) {
    outside::PutDemoSchool(Server());
    const auto frame = Open(outside::DemoStartValues(Server(), false));
    ASSERT_TRUE(created);
    CFileListView& list = *frame->ListView();
    ShowRoom(*frame);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    CopyLocalFiles({{"kuku.txt", "2x2=4"}});
    ASSERT_TRUE(PasteIntoList(list, [&](CRegisterFlowDialog& d) {
        Type(d, kIdTitleEdit, "九九の表");
        ClickButton(d, 1, kIdOk);
    }));
    EXPECT_EQ(Registered("pub/1/typ/school/"),
              (Names{"九九の表|山田 太郎|kuku.txt| => kuku.txt=2x2=4"}));
    EXPECT_TRUE(WaitFor([&] { return ListNames(list) == Names{S("九九の表")}; }));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace dokubox::test
