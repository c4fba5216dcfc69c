// The panes changing the server: delete, copy and paste, the properties
// dialog and every command of the panes' menus, in a running frame against
// the test school server, with the real progress and overwrite dialogs.

#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"
#include "dokubox/model/ops/transfer/transfer_data.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/shell/app/frame/file_properties_dialog.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "dokubox/shell/dialogs/overwrite_dialog.h"
#include "outside/school-server/loopback_proxy.h"
#include "service/handoff/clipboard_formats.h"
#include "service/handoff/transfer_blocks.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace dokubox::test {
namespace {

// Drives real windows with synthetic clicks and keys, then compares what the test server holds,
// which requests it received and what both panes show. OpenOnSchool keeps the tree item of the
// school folder in the fixture, and the tree helpers start from it, so it has to run before them.
// Files are mostly put on the server before the window opens, so that its first listing has them.
// Message boxes take their replies from answers and leave their texts in boxes, while the
// overwrite and properties dialogs are operated through their own widgets.
class OpsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ReadyForPaste();
    }

    // "a.txt" becomes "dx/1/typ/school/a.txt", the form the server helpers take.
    static std::string SchoolPath(const std::string& path) { return "dx/1/typ/school/" + path; }
    // The address the panes and the clipboard use for the same path. A folder needs its closing
    // slash from the caller, as in "src/f/".
    std::string SchoolUrl(const std::string& path) {
        return Server().DavUrl(S(SchoolPath(path).c_str()));
    }
    // A window on the school folder.
    std::unique_ptr<CFolderFrame> OpenOnSchool(bool teacher = true) {
        auto frame = Open(teacher ? TeacherValues() : PupilValues());
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a method that returns a frame.
        EXPECT_TRUE(created);
        school = ClickSchoolFolder(*frame);
        EXPECT_NE(school, kNoTreeItem);
        return frame;
    }
    // A folder of the school folder, shown by a click on its tree item.
    void ClickTreeFolder(CFolderFrame& frame, const char* name) {
        // The ASSERTs below leave only this helper, so a test goes on after a failed click.
        CFolderTreeView& tree = *frame.TreeView();
        // Qt gives no usable rectangle for an item under a collapsed parent, so the school folder
        // is opened before the click spot is computed.
        tree.ItemOf(school)->setExpanded(true);
        const TreeItem item = FindChild(tree, school, name);
        ASSERT_NE(item, kNoTreeItem) << name;
        Click(TreeItemSpot(tree, item));
        QApplication::processEvents();
        ASSERT_EQ(tree.GetSelectedItem(), item);
    }
    // Both parts are functions, so the position is computed when the spot is used and not when it
    // is made. The tree is held by reference and must outlive the spot.
    static Spot TreeItemSpot(CFolderTreeView& tree, TreeItem item) {
        return {[&tree] { return tree.viewport(); },
                [&tree, item] { return tree.visualItemRect(tree.ItemOf(item)).center(); }};
    }
    // Unlike TreeItemSpot this keeps the name and looks the item up at each use, so it still fits
    // after the tree has replaced its items. The pointer is kept, not the text; the callers pass
    // literals.
    Spot SchoolChild(CFolderTreeView& tree, const char* name) {
        tree.ItemOf(school)->setExpanded(true);
        return {[&tree] { return tree.viewport(); },
                [this, &tree, name] {
                    return tree.visualItemRect(tree.ItemOf(FindChild(tree, school, name))).center();
                }};
    }
    // Clicks the items, Ctrl held after the first.
    static void SelectInList(CFileListView& list, const Names& names) {
        // The plain first click replaces an earlier selection and each Ctrl click toggles one
        // item, so a name given twice would end up unselected.
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Spot item = ListItem(list, names[i].c_str());
            // The delay, longer than the double-click time, keeps two clicks in a row from
            // counting as a double click, which would open an item.
            QTest::mouseClick(item.widget(), Qt::LeftButton,
                              i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier, item.point(),
                              QApplication::doubleClickInterval() + 10);
        }
    }
    // The server URLs of the items on the clipboard.
    Names ClipboardItems() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray block = data->data(TransferMimeType(service::kFormatHdropEx));
        Names urls;
        // A missing or unreadable block gives an empty list. value_or returns a vector of its own,
        // which the loop keeps alive after the parsed result is gone.
        for (const auto& record :
             service::ParseHdropEx(std::string_view(block.constData(), block.size()))
                 .value_or(std::vector<service::TransferRecord>{})) {
            urls.push_back(record.path);
        }
        return urls;
    }
    // Controls are found by object name, "control" and the id. A missing label gives a marker text
    // instead of a null access, so a comparison with the expected text fails readably.
    static QString Field(QWidget* dialog, int id) {
        const auto* label = dialog->findChild<QLabel*>(QString("control%1").arg(id));
        return label != nullptr ? label->text() : QString("<none>");
    }
    // Belongs to the window opened last; each OpenOnSchool replaces it.
    TreeItem school = kNoTreeItem;
};

TEST_F(OpsTest, DeleteKeyDeletesTheSelectedItemsAndBothPanesFollow) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        Server().PutFile(SchoolPath(name), name);
    }
    // A folder with contents on two levels, to be deleted together with plain files.
    Server().PutFile(SchoolPath("full/inner/deep.txt"), "d");
    Server().PutFile(SchoolPath("keep/x.txt"), "x");
    const auto frame = OpenOnSchool();
    CFileListView& list = *frame->ListView();
    SelectInList(list, {"a.txt", "b.txt", "c.txt", "full"});
    answers = {platform::BoxYes};
    QTest::keyClick(list.CurrentView(), Qt::Key_Delete);
    EXPECT_EQ(boxes, (Names{S("これらの 4 個のファイルを削除してもよろしいですか？")}));
    // One request per selected item: "full" goes with a single DELETE although it holds a folder
    // and a file.
    EXPECT_EQ(Requests("DELETE").size(), 4u);
    for (const char* gone : {"a.txt", "b.txt", "c.txt", "full"}) {
        EXPECT_FALSE(Server().Exists(SchoolPath(gone))) << gone;
    }
    EXPECT_EQ(Server().ReadFile(SchoolPath("keep/x.txt")), "x");
    EXPECT_EQ(ListNames(list), (Names{"keep"}));
    // The tree never showed the files; of its two folders "full" has to go as well, without a
    // refresh by the user.
    EXPECT_EQ(ChildNames(*frame->TreeView(), school), (Names{"keep"}));

    // Delete in the tree takes its folder; No leaves it.
    answers = {platform::BoxNo};
    ClickTreeFolder(*frame, "keep");
    QTest::keyClick(frame->TreeView(), Qt::Key_Delete);
    EXPECT_TRUE(Server().Exists(SchoolPath("keep")));
    answers = {platform::BoxYes};
    // The same key without a new click: the refused delete has to leave "keep" selected.
    QTest::keyClick(frame->TreeView(), Qt::Key_Delete);
    EXPECT_FALSE(Server().Exists(SchoolPath("keep")));
    // The selected folder is gone, so the selection has to move up to its parent.
    EXPECT_EQ(frame->TreeView()->GetSelectedItem(), school);
    EXPECT_TRUE(ChildNames(*frame->TreeView(), school).empty());
}

TEST_F(OpsTest, ServerGoneDuringADeleteEndsTheJobAndTheWindowStays) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().PutFile(SchoolPath("b.txt"), "b");
    const auto frame = OpenOnSchool();
    CFileListView& list = *frame->ListView();
    // Only the window goes through the proxy. The server itself stays up, so the test can still
    // read its files after the cut.
    auto proxy = std::make_unique<outside::LoopbackProxy>();
    service::ProxySettings through;
    through.enabled = 1;
    through.port = proxy->Port();
    std::snprintf(through.hostName, sizeof through.hostName, "127.0.0.1");
    frame->Controller().GetDavSession().SetProxy(through);
    // The way to the server is cut once the question is answered.
    onBox = [&proxy](const platform::MessageBoxRequest& request) {
        // Only the Yes/No question cuts the connection; the failure box that follows comes through
        // this handler too.
        if (request.buttons == platform::BoxButtons::YesNo) {
            proxy.reset();
        }
    };
    SelectInList(list, {"a.txt", "b.txt"});
    answers = {platform::BoxYes};
    QTest::keyClick(list.CurrentView(), Qt::Key_Delete);
    // The question and at least one failure message. ASSERT, because boxes[1] is read next.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], S("アクセスに失敗しました。"));
    EXPECT_EQ(Server().ReadFile(SchoolPath("a.txt")), "a");
    EXPECT_EQ(Server().ReadFile(SchoolPath("b.txt")), "b");
    // Nothing shows as deleted, and the window goes on working.
    EXPECT_EQ(ListNames(list), (Names{"a.txt", "b.txt"}));
    EXPECT_TRUE(frame->isVisible());
    // Default settings replace the dead proxy; without this the refresh below would fail as the
    // delete did.
    frame->Controller().GetDavSession().SetProxy(service::ProxySettings{});
    // A file the window has not seen yet, so the list can match only if the refresh really asked
    // the server.
    Server().PutFile(SchoolPath("c.txt"), "c");
    boxes.clear();
    ASSERT_TRUE(RightClickMenu(ListBlank(list), "このフォルダを最新の情報に更新").picked);
    EXPECT_EQ(ListNames(list), (Names{"a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OpsTest, CopyAndPasteWithTheKeysAskAboutTheFileTheServerHas) {
    // Hides the fixture's answers within this test. Each pair is the button to press and what
    // B.TXT holds afterwards: No keeps "old B", Yes leaves "new b".
    const std::pair<const char*, const char*> answers[] = {{"いいえ", "old B"}, {"はい", "new b"}};
    for (const auto& [button, content] : answers) {
        // Variables, not bindings: clang 14 lets no lambda capture a binding.
        const char* const answer = button;
        const char* const kept = content;
        SCOPED_TRACE(answer);
        // The second pass needs "old B" back in place and an empty destination around it.
        Server().Reset();
        Server().PutFile(SchoolPath("src/a.txt"), "new a");
        Server().PutFile(SchoolPath("src/b.txt"), "new b");
        Server().PutFile(SchoolPath("src/f/x.txt"), "new x");
        // Differs from src/b.txt in case only, and still has to count as the same file.
        Server().PutFile(SchoolPath("dst/B.TXT"), "old B");
        const auto frame = OpenOnSchool();
        CFileListView& list = *frame->ListView();
        ClickTreeFolder(*frame, "src");
        Click(ListItem(list, "a.txt"));
        QTest::keyClick(list.CurrentView(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(list.CurrentView(), Qt::Key_C, Qt::ControlModifier);
        // The folder comes before the files and its address ends in a slash.
        EXPECT_EQ(ClipboardItems(),
                  (Names{SchoolUrl("src/f/"), SchoolUrl("src/a.txt"), SchoolUrl("src/b.txt")}));

        ClickTreeFolder(*frame, "dst");
        // Clears any selection, so that the paste goes into the folder shown and not into a
        // selected one.
        Click(ListBlank(list));
        std::vector<QString> questions;
        WhileModal([&] { QTest::keyClick(list.CurrentView(), Qt::Key_V, Qt::ControlModifier); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<COverwriteDialog*>(modal);
                       // Other modal windows, such as the progress dialog, are left alone; only
                       // the overwrite question gets a click.
                       if (dialog == nullptr) {
                           return false;
                       }
                       questions.push_back(dialog->findChild<QLabel*>("question")->text());
                       EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("上書き確認"));
                       QTest::mouseClick(Button(dialog, answer), Qt::LeftButton);
                       return true;
                   });
        // Exactly one question, with the destination's spelling of the name; a.txt and f have no
        // counterpart there.
        EXPECT_EQ(questions, (std::vector<QString>{QString::fromUtf8(
                                 "'B.TXT'ファイルは既に存在します。上書きしますか？")}));
        EXPECT_EQ(Server().ReadFile(SchoolPath("dst/a.txt")), "new a");
        EXPECT_EQ(Server().ReadFile(SchoolPath("dst/f/x.txt")), "new x");
        // Read under the old name: even when overwritten, the file keeps the spelling the server
        // had.
        EXPECT_EQ(Server().ReadFile(SchoolPath("dst/B.TXT")), kept);
        EXPECT_EQ(ListNames(list), (Names{"f", "a.txt", "B.TXT"}));
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(OpsTest, AClosedWindowLeavesNothingOfItsCopyOnTheClipboard) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    {
        // The inner scope destroys the window, and its controller with it, before the clipboard is
        // looked at again.
        const auto frame = OpenOnSchool();
        CFileListView& list = *frame->ListView();
        Click(ListItem(list, "a.txt"));
        QTest::keyClick(list.CurrentView(), Qt::Key_C, Qt::ControlModifier);
        // Proves that the copy did reach the clipboard; otherwise the check for its absence below
        // would pass for nothing.
        ASSERT_EQ(ClipboardItems(), (Names{SchoolUrl("a.txt")}));
    }
    // The copy was made by the window's controller, which is gone; another
    // window finds no items to paste.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(data == nullptr || !data->hasFormat(QString::fromLatin1(kFileListMimeType)));
    const auto frame = OpenOnSchool();
    EXPECT_FALSE(frame->Controller().GetClipboard().CanPaste());
}

TEST_F(OpsTest, PropertiesOfABinderDocumentSetTheTemplateMarkForATeacherOnly) {
    for (const bool teacher : {true, false}) {
        SCOPED_TRACE(teacher ? "teacher" : "pupil");
        // The pupil's pass expects 0 PROPPATCH requests after the teacher's 1, so it relies on the
        // reset starting the request log afresh too.
        Server().Reset();
        Server().PutFile(SchoolPath("book.qvx"), std::string(3000, 'q'));
        const auto frame = OpenOnSchool(teacher);
        CFolderController& controller = frame->Controller();
        CFileListView& list = *frame->ListView();
        const int row = AdoptBinderDocument(controller, SchoolUrl("book.qvx"));
        ASSERT_GE(row, 0);
        WithProperties(ListRowSpot(list, row), [&](CFilePropertiesDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("book.qvx のプロパティ"));
            // 3000 / 1024 is 2.93, and the expected text counts full kilobytes only, hence 2.0
            // with the exact number of bytes behind it.
            EXPECT_EQ(Field(dialog, CFilePropertiesDialog::IdSize),
                      QString::fromUtf8("2.0 KB (3,000 ﾊﾞｲﾄ)"));
            EXPECT_NE(Field(dialog, CFilePropertiesDialog::IdCreated), QString::fromUtf8("(不明)"));
            auto* box = dialog->findChild<QCheckBox*>(
                QString("control%1").arg(CFilePropertiesDialog::IdTemplate));
            // The check box exists in both dialogs and is merely hidden for a pupil, so findChild
            // returns it either way.
            EXPECT_EQ(box->isVisible(), teacher);
            if (box->isVisible()) {
                // Near the left edge, where the box itself is drawn: a click in the middle of a
                // wide check box can miss its active area.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            }
            QTest::mouseClick(Button(dialog, "OK"), Qt::LeftButton);
        });
        DavEntry entry;
        // Asks through the session for the stored entry, so the mark is checked where it was
        // written and not in the dialog.
        ASSERT_EQ(controller.GetDavSession().StatPath(SchoolUrl("book.qvx"), entry), kDavOk);
        EXPECT_EQ(entry.IsTemplate(), teacher ? 1 : 0);
        // A pupil's OK with nothing changed must not write any property.
        EXPECT_EQ(Requests("PROPPATCH").size(), teacher ? 1u : 0u);
    }
}

TEST_F(OpsTest, PropertiesOfAFolderShowItAsOneAndRenameIt) {
    Server().PutFile(SchoolPath("old/x.txt"), "x");
    const auto frame = OpenOnSchool();
    CFolderTreeView& tree = *frame->TreeView();
    WithProperties(SchoolChild(tree, "old"), [](CFilePropertiesDialog* dialog) {
        EXPECT_EQ(Field(dialog, CFilePropertiesDialog::IdType),
                  QString::fromUtf8("サーバーフォルダ"));
        EXPECT_EQ(Field(dialog, CFilePropertiesDialog::IdSize), QString::fromUtf8("0 ﾊﾞｲﾄ"));
        EXPECT_FALSE(
            dialog
                ->findChild<QCheckBox*>(QString("control%1").arg(CFilePropertiesDialog::IdTemplate))
                ->isVisible());
        auto* name =
            dialog->findChild<QLineEdit*>(QString("control%1").arg(CFilePropertiesDialog::IdName));
        EXPECT_TRUE(name->isEnabled());
        name->setFocus();
        // Selects the old name first, so that typing replaces it instead of adding to it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "renamed");
        QTest::keyClick(name, Qt::Key_Return); // the default button
    });
    // The file inside is found under the new name, so the folder moved with its contents.
    EXPECT_TRUE(Server().Exists(SchoolPath("renamed/x.txt")));
    EXPECT_FALSE(Server().Exists(SchoolPath("old")));
    EXPECT_EQ(ChildNames(tree, school), (Names{"renamed"}));
}

// A 5 GB lesson video used to be shown as 1 GB in the list and the dialog;
// the size column cut the texts of files from 1 GB on.
TEST_F(OpsTest, TheListAndThePropertiesShowAFileBeyondFourGigabytesWhole) {
    // The shift is done in 64 bits. 5 * 2^30 is 5,368,709,120; cut to 32 bits it would leave
    // 1,073,741,824, which is 1 GB. A sparse file has that length without filling the disk.
    Server().MakeSparseFile(SchoolPath("video.mp4"), std::uint64_t{5} << 30);
    Server().MakeSparseFile(SchoolPath("year.mp4"), std::uint64_t{50} << 30);
    const auto frame = OpenOnSchool();
    CFileListView& list = *frame->ListView();
    list.SetViewStyle(LIST_STYLE_DETAILS);
    QApplication::processEvents();
    const QTreeView* details = list.DetailsView();
    const QAbstractItemModel* rows = details->model();
    // Column 1 holds the size in kilobytes: 5,368,709,120 / 1024 = 5,242,880.
    EXPECT_EQ(rows->data(rows->index(ListRow(list, "video.mp4"), 1)).toString(),
              QString::fromUtf8("5242880 KB"));
    EXPECT_EQ(rows->data(rows->index(ListRow(list, "year.mp4"), 1)).toString(),
              QString::fromUtf8("52428800 KB"));
    // The width each row's text needs in the column, the delegate's margins included.
    const int needed = static_cast<const QAbstractItemView*>(details)->sizeHintForColumn(1);
    EXPECT_GE(details->columnWidth(1), needed) << "size texts cut";
    WithProperties(ListItem(list, "video.mp4"), [](CFilePropertiesDialog* dialog) {
        EXPECT_EQ(Field(dialog, CFilePropertiesDialog::IdSize),
                  QString::fromUtf8("5.0 GB (5,368,709,120 ﾊﾞｲﾄ)"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

TEST_F(OpsTest, FrameDeleteCommandGoesToThePaneWithTheFocus) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().MakeFolder(SchoolPath("sub"));
    const auto frame = OpenOnSchool();
    CFileListView& list = *frame->ListView();
    // The click also gives the list the focus, which decides where the command below goes.
    Click(ListItem(list, "a.txt"));
    answers = {platform::BoxYes};
    frame->OnCommand(ID_DELETE); // as the toolbar sends it
    EXPECT_FALSE(Server().Exists(SchoolPath("a.txt")));
    // Moves the focus to the tree; the same command id now has to delete the folder.
    ClickTreeFolder(*frame, "sub");
    answers = {platform::BoxYes};
    frame->OnCommand(ID_DELETE);
    EXPECT_FALSE(Server().Exists(SchoolPath("sub")));
    // One request per command, so the pane without the focus did not act as well.
    EXPECT_EQ(Requests("DELETE").size(), 2u);
}

// Every enabled item of the panes' menus does what it says, for each kind of
// selection; the rows run in turn on one window, each on what the rows
// before it left.
TEST_F(OpsTest, EveryEnabledMenuItemDoesWhatItSays) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().MakeFolder(SchoolPath("f"));
    Server().MakeFolder(SchoolPath("g"));
    const auto frame = OpenOnSchool();
    CFileListView& list = *frame->ListView();
    CFolderTreeView& tree = *frame->TreeView();
    auto selected = [&tree] { return tree.GetItemNode(tree.GetSelectedItem())->GetName(); };
    auto closeDialog = [](QWidget* modal) {
        if (qobject_cast<CFilePropertiesDialog*>(modal) == nullptr) {
            return false;
        }
        QTest::keyClick(modal, Qt::Key_Escape);
        return true;
    };
    // The frame may hold several line edits, so the visible one is taken as the name editor.
    // Escape ends the edit without renaming, and later rows find the same names.
    auto escapeEditor = [&frame] {
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : frame->findChildren<QLineEdit*>()) {
            editor = line->isVisible() ? line : editor;
        }
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Escape);
    };
    // spot is a function because the rows before may create, move or remove its item; it is called
    // at the row's turn. enabled is whether the item can be picked, and modal is set only where a
    // dialog has to be closed.
    struct Row {
        const char* where;
        std::function<Spot()> spot;
        const char* item;
        bool enabled;
        std::function<void()> check;
        std::function<bool(QWidget*)> modal = nullptr;
    };
    // The order matters. Copying a.txt feeds the pastes into f and, once "開く" has made g the
    // folder shown, into g. Copying g then replaces a.txt on the clipboard, so the next paste
    // gives f/g/a.txt.
    const std::vector<Row> rows = {
        {"file", [&] { return ListItem(list, "a.txt"); }, "コピー", true,
         [&] { EXPECT_EQ(ClipboardItems(), (Names{SchoolUrl("a.txt")})); }},
        {"file", [&] { return ListItem(list, "a.txt"); }, "貼り付け", false, [] {}},
        {"folder in the list", [&] { return ListItem(list, "f"); }, "貼り付け", true,
         [&] { EXPECT_EQ(Server().ReadFile(SchoolPath("f/a.txt")), "a"); }},
        {"folder in the list", [&] { return ListItem(list, "g"); }, "開く", true,
         [&] { EXPECT_EQ(selected(), "g"); }},
        {"nothing selected", [&] { return ListBlank(list); }, "貼り付け", true,
         [&] { EXPECT_EQ(Server().ReadFile(SchoolPath("g/a.txt")), "a"); }},
        {"nothing selected", [&] { return ListBlank(list); }, "フォルダ新規作成", true,
         [&] {
             // The folder is on the server before its name is edited, so Escape leaves it there
             // under the default name.
             escapeEditor();
             EXPECT_TRUE(Server().Exists(SchoolPath("g/新しいフォルダ")));
         }},
        {"tree folder", [&] { return SchoolChild(tree, "g"); }, "コピー", true,
         [&] { EXPECT_EQ(ClipboardItems(), (Names{SchoolUrl("g/")})); }},
        {"tree folder", [&] { return SchoolChild(tree, "f"); }, "貼り付け", true,
         [&] { EXPECT_EQ(Server().ReadFile(SchoolPath("f/g/a.txt")), "a"); }},
        {"tree folder", [&] { return SchoolChild(tree, "f"); }, "名前の変更", true, escapeEditor},
        {"tree folder", [&] { return SchoolChild(tree, "f"); }, "プロパティ", true, [] {},
         closeDialog},
        {"tree folder", [&] { return SchoolChild(tree, "f"); }, "展開", true,
         [&] { EXPECT_TRUE(tree.IsExpanded(FindChild(tree, school, "f"))); }},
        {"tree folder", [&] { return SchoolChild(tree, "f"); }, "削除", true,
         [&] {
             // The rows after this one need the list back on the school folder, since the last of
             // them checks the school's own a.txt and not the copy in g.
             EXPECT_FALSE(Server().Exists(SchoolPath("f")));
             EXPECT_EQ(FindChild(tree, school, "f"), kNoTreeItem);
         }},
        {"file", [&] { return ListItem(list, "a.txt"); }, "名前の変更", true, escapeEditor},
        {"file", [&] { return ListItem(list, "a.txt"); }, "プロパティ", true, [] {}, closeDialog},
        {"file", [&] { return ListItem(list, "a.txt"); }, "削除", true,
         [&] { EXPECT_FALSE(Server().Exists(SchoolPath("a.txt"))); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.where) + ": " + row.item);
        // Set anew for each row; the delete rows use it for their question.
        answers = {platform::BoxYes};
        ShownMenu menu;
        WhileModal([&] { menu = RightClickMenu(row.spot(), row.item); },
                   row.modal ? row.modal : [](QWidget*) { return false; });
        // Stops the whole test, as the later rows build on what this one should have done.
        ASSERT_TRUE(menu.shown);
        // A disabled item is found in the menu but not picked, so the paste onto a file expects
        // false here.
        EXPECT_EQ(menu.picked, row.enabled);
        // Lets queued work finish before the row's check looks at the panes and the server.
        QApplication::processEvents();
        row.check();
    }
}

} // namespace
} // namespace dokubox::test
