// The folder tree and the file list of a running frame: browsing, sorting,
// label editing, menus and keys, against the test school server.

#include "dokubox/server/dav/dav_session.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "platform/testing/fake_http_peer.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <functional>
#include <tuple>

namespace dokubox::test {
namespace {

// Before each test the server gets three files and two folders, so a window opened afterwards
// lists them. A test opens a frame, then calls ShowSchoolFolder, which clicks the school folder in
// the tree and keeps its item in school. SchoolTreeFolder and the lookups of child items start
// from that item, so they work only after that call. Edits go through one of the editor helpers,
// and the result is read from the list, the tree, the recorded boxes and the server itself.
class ViewsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Names and sizes are picked to give different orders. By name the files run A, b, c; by
        // size b (10), c (1500), A (3000). Zfolder comes before afolder when raw bytes are
        // compared and after it when letter case is ignored, so a sort that minds case is noticed.
        Server().PutFile("dx/1/typ/school/b-small.txt", std::string(10, 'b'));
        Server().PutFile("dx/1/typ/school/A-large.txt", std::string(3000, 'a'));
        Server().PutFile("dx/1/typ/school/c-middle.txt", std::string(1500, 'c'));
        Server().MakeFolder("dx/1/typ/school/Zfolder");
        Server().MakeFolder("dx/1/typ/school/afolder");
    }

    // Fills school for the rest of the test. The ASSERT needs a function that returns void, and it
    // ends only this helper, not the test that called it.
    void ShowSchoolFolder(CFolderFrame& frame) {
        school = ClickSchoolFolder(frame);
        ASSERT_NE(school, kNoTreeItem);
    }
    // Clicks the middle of a header section, away from its edges, where a press would begin a
    // resize. With column 0 at 0 and 300 wide, x is 0 + 300 / 2 = 150. The position counts from
    // the viewport, so the click is sent there and not to the header. The details view must be the
    // one shown.
    void ClickHeader(CFileListView& list, int column) {
        QHeaderView* header = list.DetailsView()->header();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        // Far apart from the click before, so that no two make a double click.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2),
                          QApplication::doubleClickInterval() + 10);
    }
    // Finds a line edit at any depth below the view, since an item's editor is a child of the
    // viewport and not of the view. Null means that no edit is going on.
    QLineEdit* Editor(QWidget* view) { return view->findChild<QLineEdit*>(); }
    // The editor that opens once the events of the moment have run (a
    // refused name reopens it from a timer).
    static QLineEdit* AwaitEditor(const QWidget& frame) {
        QLineEdit* editor = nullptr;
        // Each poll stores what it found, so when the wait succeeds editor holds the open one. The
        // wait also runs the event loop, without which the timer that reopens an editor would not
        // fire. After 30 seconds the result is null, and callers check for that.
        return QTest::qWaitFor([&] { return (editor = OpenEditor(frame)) != nullptr; }, 30000)
                   ? editor
                   : nullptr;
    }
    // Replaces the editor's text by typing, then ends the edit with Return.
    static void TypeName(QLineEdit& editor, const char* name) {
        // Selecting all first makes the first typed character replace the old name; otherwise the
        // new text would be added to it.
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&editor, QString::fromUtf8(name));
        QTest::keyClick(&editor, Qt::Key_Return);
        // Runs the events queued by the end of the edit before the caller looks at the server or
        // the boxes. The editor may be closed by then, so callers look for an open one again
        // instead of using this reference.
        QApplication::processEvents();
    }
    // A folder inside the school folder, whose tree item this opens.
    Spot SchoolTreeFolder(CFolderTreeView& tree, const char* name) {
        // The parent is expanded at once, because an item under a collapsed one has no rectangle
        // to click. The rest waits: both lambdas run when the spot is used, so the folder is found
        // by name at its place of that moment, even if rows have moved. The tree, the fixture and
        // the name's characters must therefore outlive the spot.
        tree.ItemOf(school)->setExpanded(true);
        return {[&tree] { return tree.viewport(); },
                [this, &tree, name] {
                    return tree.visualItemRect(tree.ItemOf(FindChild(tree, school, name))).center();
                }};
    }
    // No item until ShowSchoolFolder has run.
    TreeItem school = kNoTreeItem;
};

TEST_F(ViewsTest, SelectingAFolderListsItAndTheColumnsSortIt) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    EXPECT_EQ(ListNames(list),
              (Names{"afolder", "Zfolder", "A-large.txt", "b-small.txt", "c-middle.txt"}));
    EXPECT_EQ(ChildNames(*frame->TreeView(), school), (Names{"afolder", "Zfolder"}));
    const int large = ListRow(list, "A-large.txt");
    // 3000 bytes are about 2.93 times 1024, and the column shows 3 KB, not the 2 KB that cutting
    // off the fraction would give.
    EXPECT_EQ(list.GetItemNode(large)->GetColumnText(1), "3 KB");
    EXPECT_FALSE(list.GetItemNode(large)->GetColumnText(3).empty());

    // A folder inside the fixed one is sorted by name when it is shown.
    Server().PutFile("dx/1/typ/school/afolder/b-small.txt", std::string(10, 'b'));
    Server().PutFile("dx/1/typ/school/afolder/A-large.txt", std::string(3000, 'a'));
    Server().PutFile("dx/1/typ/school/afolder/c-middle.txt", std::string(1500, 'c'));
    Server().MakeFolder("dx/1/typ/school/afolder/Zfolder");
    Server().MakeFolder("dx/1/typ/school/afolder/afolder");
    // The files above were put on the server after the window had opened, so the rows expected
    // below can only come from a listing made now.
    list.OnDoubleClick(ListRow(list, "afolder"));
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_TRUE(list.IsSortAscending());
    EXPECT_EQ(ListNames(list),
              (Names{"afolder", "Zfolder", "A-large.txt", "b-small.txt", "c-middle.txt"}));

    list.SetViewStyle(LIST_STYLE_DETAILS);
    // Lets the details view be laid out before its columns are measured and clicked.
    QApplication::processEvents();
    ASSERT_EQ(list.DetailsView()->model()->columnCount(), 4);
    EXPECT_EQ(list.DetailsView()->model()->headerData(0, Qt::Horizontal).toString(),
              QString::fromUtf8("名前"));
    EXPECT_EQ(list.DetailsView()->columnWidth(0), 300);

    // The list is already sorted by name, ascending, so this first click turns the order round.
    // The whole list is reversed, which puts the folders after the files.
    ClickHeader(list, 0);
    EXPECT_EQ(ListNames(list),
              (Names{"c-middle.txt", "b-small.txt", "A-large.txt", "Zfolder", "afolder"}));
    // Folders have no size: they keep the order of the sort before.
    ClickHeader(list, 1);
    EXPECT_EQ(ListNames(list),
              (Names{"Zfolder", "afolder", "b-small.txt", "c-middle.txt", "A-large.txt"}));
    // A second click on the same column sorts descending: 3000, 1500, 10, then the folders.
    // Zfolder stays ahead of afolder, because rows that compare equal are not swapped when the
    // direction turns.
    ClickHeader(list, 1);
    EXPECT_EQ(ListNames(list),
              (Names{"A-large.txt", "c-middle.txt", "b-small.txt", "Zfolder", "afolder"}));
    // Another column begins ascending again, so the folders return to the front. The three files
    // do not differ here and keep the order A, c, b that the size sort left.
    ClickHeader(list, 2);
    EXPECT_EQ(ListNames(list),
              (Names{"Zfolder", "afolder", "A-large.txt", "c-middle.txt", "b-small.txt"}));
    // By name again, after the rows have moved under other columns.
    ClickHeader(list, 0);
    EXPECT_EQ(ListNames(list),
              (Names{"afolder", "Zfolder", "A-large.txt", "b-small.txt", "c-middle.txt"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewsTest, LabelEditingRenamesOnTheServer) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    list.SetViewStyle(LIST_STYLE_DETAILS);
    QApplication::processEvents();
    // One click gives the ascending order here. In the folder inside it, which is sorted from the
    // start, the same click would give the descending one.
    ClickHeader(list, 0); // sorted by name
    list.SelectRow(ListRow(list, "b-small.txt"));
    QTest::keyClick(list.DetailsView(), Qt::Key_F2);
    QLineEdit* editor = Editor(list.DetailsView());
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8("名簿.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Both paths are checked, as a copy under the new name would leave the old file in place.
    EXPECT_TRUE(Server().Exists("dx/1/typ/school/名簿.txt"));
    EXPECT_FALSE(Server().Exists("dx/1/typ/school/b-small.txt"));
    // The list stays sorted by name: the new name takes its place.
    EXPECT_EQ(ListNames(list),
              (Names{"afolder", "Zfolder", "A-large.txt", "c-middle.txt", S("名簿.txt")}));

    // The same name again sends nothing and changes nothing.
    const int row = ListRow(list, S("名簿.txt"));
    // The row is looked up anew after the rename, since the sort has moved the file from the
    // middle of the list to its end.
    EXPECT_FALSE(list.OnEndLabelEdit(row, QString::fromUtf8("名簿.txt")));
    // A name the server already has: the node refuses, and the editor opens again.
    boxes.clear();
    EXPECT_FALSE(list.OnEndLabelEdit(row, QString::fromUtf8("c-middle.txt")));
    ASSERT_EQ(boxes.size(), 1u);
    QApplication::processEvents();
    ASSERT_NE(Editor(list.DetailsView()), nullptr);
    // Ends the reopened edit without a name, so that no editor is left over when the tree's own
    // edit starts.
    QTest::keyClick(Editor(list.DetailsView()), Qt::Key_Escape);
    EXPECT_TRUE(Server().Exists("dx/1/typ/school/c-middle.txt"));

    // A folder renamed in the tree.
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem folder = FindChild(tree, school, "Zfolder");
    ASSERT_NE(folder, kNoTreeItem);
    tree.SelectItem(folder);
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit* treeEditor = Editor(&tree);
    ASSERT_NE(treeEditor, nullptr);
    treeEditor->setText(QString::fromUtf8("行事"));
    QTest::keyClick(treeEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Server().Exists("dx/1/typ/school/行事"));
    // The item handle taken before the rename still leads to the folder, now under its new name.
    EXPECT_EQ(tree.GetItemNode(folder)->GetName(), S("行事"));
}

// Names compare without letter case, and a double-byte character only
// with itself: ア (83 41) is not ヂ (83 61).
TEST_F(ViewsTest, FindItemFoldsOnlySingleByteLetters) {
    Server().PutFile("dx/1/typ/school/ア.txt", "a");
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    const CFileListView& list = *frame->ListView();
    // The second bytes, 41 and 61, are also the codes of A and a. A fold that went byte by byte
    // would turn 83 61 into 83 41 and find this file under the other name.
    const int a = ListRow(list, S("ア.txt"));
    // Without this check a missing file would give -1, and the next comparison would pass because
    // FindItem also found nothing.
    ASSERT_GE(a, 0);
    EXPECT_EQ(list.FindItem(S("ア.TXT")), a);
    EXPECT_EQ(list.FindItem("a-LARGE.txt"), ListRow(list, "A-large.txt"));
    EXPECT_EQ(list.FindItem(S("ヂ.txt")), -1);
}

TEST_F(ViewsTest, PupilIsToldWhyARenameCannotStart) {
    const auto frame = Open(PupilValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    // The flag is put on the client's node after the folder has been listed. The refusals below
    // follow from this flag on the shown folder.
    frame->TreeView()->GetItemNode(school)->ChangeFlags(0, NODE_FLAG_STUDENT_READ_ONLY);
    list.SelectRow(ListRow(list, "b-small.txt"));
    boxes.clear();
    QTest::keyClick(list.IconView(), Qt::Key_F2);
    EXPECT_EQ(boxes, (Names{S("この場所では、生徒が名前を変更することはできません。")}));
    // The box comes instead of the editor, so the pupil never types a name that would then be
    // refused.
    EXPECT_EQ(Editor(list.IconView()), nullptr);
    boxes.clear();
    list.OnCommand(ID_NEW_FOLDER);
    EXPECT_EQ(boxes, (Names{S("この場所では、生徒がフォルダを作成することはできません。")}));
}

TEST_F(ViewsTest, ContextMenusCarryTheirItemsAndStates) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    // Lists each item's text and whether it is enabled. Separators are left out, so indexes into
    // the result count only real items, unlike indexes into actions() itself.
    auto texts = [](const QMenu& menu) {
        std::vector<std::pair<QString, bool>> items;
        for (const QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                items.emplace_back(action->text(), action->isEnabled());
            }
        }
        return items;
    };
    using Items = std::vector<std::pair<QString, bool>>;
    auto q = [](const char* utf8) { return QString::fromUtf8(utf8); };

    list.DetailsView()->clearSelection();
    std::unique_ptr<QMenu> none = list.BuildContextMenu();
    EXPECT_EQ(texts(*none), (Items{{q("表示形式"), true},
                                   {q("貼り付け"), false},
                                   {q("フォルダ新規作成"), true},
                                   {q("ここへ保存"), false},
                                   {q("このフォルダを最新の情報に更新"), true}}));
    const QMenu* style = none->actions().at(0)->menu();
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->actions().at(0)->isChecked()); // icons

    list.setFocus();
    list.IconView()->setFocus();
    list.SelectRow(ListRow(list, "A-large.txt"));
    std::unique_ptr<QMenu> selected = list.BuildContextMenu();
    const Items items = texts(*selected);
    // The checks below index up to 5, so a shorter menu has to stop the test here.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], (std::pair<QString, bool>{q("開く"), true}));
    EXPECT_EQ(items[1], (std::pair<QString, bool>{q("コピー"), true}));
    EXPECT_EQ(items[2], (std::pair<QString, bool>{q("貼り付け"), false})); // nothing copied
    EXPECT_EQ(items[3], (std::pair<QString, bool>{q("削除"), true}));
    // Only the text is checked for this item; the test says nothing about its state.
    EXPECT_EQ(items[4].first, q("名前の変更"));
    EXPECT_EQ(items[5], (std::pair<QString, bool>{q("プロパティ"), true}));

    CFolderTreeView& tree = *frame->TreeView();
    // The parent is open because school was clicked inside it, so its menu starts with the item
    // that collapses it. For afolder, which is not expanded, the same place holds the item that
    // expands.
    std::unique_ptr<QMenu> expanded = tree.BuildContextMenu(tree.GetParentItem(school));
    EXPECT_EQ(texts(*expanded).front(), (std::pair<QString, bool>{q("折りたたみ"), true}));
    const TreeItem folder = FindChild(tree, school, "afolder");
    std::unique_ptr<QMenu> leaf = tree.BuildContextMenu(folder);
    const Items leafItems = texts(*leaf);
    ASSERT_EQ(leafItems.size(), 6u);
    EXPECT_EQ(leafItems[0].first, q("展開"));
    EXPECT_EQ(leafItems[5], (std::pair<QString, bool>{q("プロパティ"), true}));
    EXPECT_TRUE(leafItems[4].second); // a server folder may be renamed
}

TEST_F(ViewsTest, DoubleClickOpensAFolderAndBackspaceGoesBack) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    Server().PutFile("dx/1/typ/school/afolder/inner.txt", "i");
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    list.OnDoubleClick(ListRow(list, "afolder"));
    QApplication::processEvents();
    EXPECT_EQ(ListNames(list), (Names{"inner.txt"}));
    EXPECT_EQ(frame->TreeView()->GetItemNode(frame->TreeView()->GetSelectedItem())->GetName(),
              "afolder");
    Server().PutFile("dx/1/typ/school/afolder/second.txt", "s");
    // The second file was added behind the client's back, so the list learns of it only through
    // this refresh. The count of 2 after Ctrl+A depends on that.
    list.OnCommand(ID_REFRESH_FOLDER);
    QTest::keyClick(list.IconView(), Qt::Key_A, Qt::ControlModifier);
    CNodeList selected;
    list.GetSelectedNodes(selected);
    EXPECT_EQ(selected.GetCount(), 2);
    QTest::keyClick(list.IconView(), Qt::Key_Backspace);
    EXPECT_EQ(frame->TreeView()->GetSelectedItem(), school);
    // Row 0 shows that the list has followed the tree back: afolder is the first row of the school
    // folder, and a name that is not listed has no such row.
    EXPECT_EQ(ListRow(list, "afolder"), 0);
}

TEST_F(ViewsTest, CollapsingAboveTheSelectionShowsTheCollapsedFolder) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem area = tree.GetParentItem(school);
    // Collapsing hides the selected item, so the selection moves up to the collapsed folder and
    // the list follows. The area holds only folders, which is why its rows and its tree children
    // can be compared by count.
    tree.ItemOf(area)->setExpanded(false);
    EXPECT_EQ(tree.GetSelectedItem(), area);
    EXPECT_EQ(ListNames(*frame->ListView()).size(), ChildNames(tree, area).size());
}

TEST_F(ViewsTest, NotificationOneTogglesTheListStyle) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    CFileListView& list = *frame->ListView();
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_ICONS);
    frame->Controller().NotifyListeners(1, 0);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_DETAILS);
    // Only notification 1 changes the style. The styles run icons, details, details after the 2,
    // and icons again after the second 1. A style value of 2 is ignored and leaves the icons.
    frame->Controller().NotifyListeners(2, 0);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_DETAILS);
    frame->Controller().NotifyListeners(1, 0);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_ICONS);
    list.SetViewStyle(2);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_ICONS);
}

TEST_F(ViewsTest, ContextMenuCommandsOpenAnEditorThatKeepsTheTypedName) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    CFolderTreeView& tree = *frame->TreeView();
    // For a new folder, before is the name it is created with, ahead of the typed one. The same
    // check then covers both kinds: the typed name exists and the earlier one is gone.
    struct Case {
        const char* command;
        Spot spot; // what is right-clicked
        const char* typed;
        const char* before; // the name on the server before the rename
    };
    // The tree case has to stay last. Its right click selects the folder in the tree, and the
    // check after the loop expects that folder, by then named moved, to be the selected one.
    const std::vector<Case> cases = {
        {"名前の変更", ListItem(list, "b-small.txt"), "renamed.txt", "b-small.txt"},
        {"フォルダ新規作成", ListBlank(list), "made", "新しいフォルダ"},
        {"名前の変更", SchoolTreeFolder(tree, "Zfolder"), "moved", "Zfolder"},
    };
    for (const Case& c : cases) {
        // Counted anew for each case, because the requests add up over the test. One more MOVE is
        // expected each time, also for the new folder, which is made first and then renamed.
        const std::size_t moves = Requests("MOVE").size();
        ASSERT_TRUE(RightClickMenu(c.spot, c.command).picked) << c.command << " " << c.typed;
        QLineEdit* editor = OpenEditor(*frame);
        ASSERT_NE(editor, nullptr) << c.typed;
        // The window's focus widget: the window itself may get its activation
        // back from the closed popup only a moment later.
        EXPECT_EQ(frame->focusWidget(), editor) << c.typed;
        TypeName(*editor, c.typed);
        EXPECT_TRUE(Server().Exists(std::string("dx/1/typ/school/") + c.typed)) << c.typed;
        EXPECT_FALSE(Server().Exists(std::string("dx/1/typ/school/") + c.before)) << c.typed;
        EXPECT_EQ(Requests("MOVE").size(), moves + 1) << c.typed;
        EXPECT_EQ(OpenEditor(*frame), nullptr) << c.typed;
    }
    EXPECT_EQ(tree.GetItemNode(tree.GetSelectedItem())->GetName(), "moved");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewsTest, RefusedRenameReopensTheEditorWithTheTypedText) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    CFolderTreeView& tree = *frame->TreeView();
    // Each case clicks an item that is not selected yet (a click on a
    // selected one starts the slow-click edit instead), then presses F2.
    struct Case {
        Spot spot;
        const char* typed;
        std::string refusal; // empty: the name checker's own text
    };
    // The first name differs from c-middle.txt only in letter case and is still refused as taken.
    // The second has a colon, which the name checker rejects. The third is the name of the
    // folder's neighbour in the tree.
    const std::vector<Case> cases = {
        {ListItem(list, "b-small.txt"), "C-MIDDLE.txt",
         S("ファイル'C-MIDDLE.txt'は既に存在します。別の名前を付けてください。")},
        {ListItem(list, "c-middle.txt"), "two:parts", ""},
        {SchoolTreeFolder(tree, "Zfolder"), "afolder",
         S("ファイル'afolder'は既に存在します。別の名前を付けてください。")},
    };
    for (const Case& c : cases) {
        Click(c.spot);
        // The spot's widget is the viewport that takes mouse clicks; keys belong to the view
        // around it, hence the parent.
        QTest::keyClick(c.spot.widget()->parentWidget(), Qt::Key_F2);
        QLineEdit* editor = OpenEditor(*frame);
        ASSERT_NE(editor, nullptr) << c.typed;
        boxes.clear();
        TypeName(*editor, c.typed);
        ASSERT_EQ(boxes.size(), 1u) << c.typed;
        if (!c.refusal.empty()) {
            EXPECT_EQ(boxes[0], c.refusal);
        }
        QLineEdit* again = AwaitEditor(*frame);
        ASSERT_NE(again, nullptr) << c.typed;
        EXPECT_EQ(again->text(), QString::fromUtf8(c.typed));
        // The refused name comes back fully selected, so the user can correct it or simply type
        // over it.
        EXPECT_EQ(again->selectedText(), QString::fromUtf8(c.typed));
        // Gives up the edit and keeps the old name. An editor left open here would be found by the
        // next case as if F2 had opened it.
        QTest::keyClick(again, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(OpenEditor(*frame), nullptr);
    }
    // All three names were refused before any rename request went out, so the server never had to
    // decide.
    EXPECT_TRUE(Requests("MOVE").empty());
    for (const char* kept : {"b-small.txt", "c-middle.txt", "Zfolder"}) {
        EXPECT_TRUE(Server().Exists(std::string("dx/1/typ/school/") + kept)) << kept;
    }
}

TEST_F(ViewsTest, RightClickOnBlankSpaceLetsGoOfTheSelection) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    const Spot item = ListItem(list, "A-large.txt");
    for (const int style : {LIST_STYLE_ICONS, LIST_STYLE_DETAILS}) {
        list.SetViewStyle(style);
        QApplication::processEvents();
        Click(item);
        ASSERT_TRUE(list.HasSelection()) << style;

        // The first item tells which menu came up: the one for a selected file starts with
        // opening, the one for blank space with the display style. A right click on the selected
        // item keeps the selection that the second click, on blank space, must drop.
        const ShownMenu onItem = RightClickMenu(item);
        ASSERT_TRUE(onItem.shown) << style;
        EXPECT_EQ(onItem.items.front(), QString::fromUtf8("開く")) << style;
        EXPECT_TRUE(list.HasSelection()) << style;

        const ShownMenu onBlank = RightClickMenu(ListBlank(list));
        ASSERT_TRUE(onBlank.shown) << style;
        EXPECT_EQ(onBlank.items.front(), QString::fromUtf8("表示形式")) << style;
        EXPECT_FALSE(list.HasSelection()) << style;
    }
}

TEST_F(ViewsTest, FolderThatCannotBeListedSaysWhyOnce) {
    const std::string downServer =
        "http://127.0.0.1:" + std::to_string(outside::FreeLoopbackPort());
    // A proxy that answers everything with its own page, sent with 207.
    platform::test_support::FakeHttpPeer proxyPage(
        platform::test_support::PeerScript::reply(platform::test_support::httpResponse(
            207, "<html><body><p>Sign in to use the network.</p></body></html>",
            "Content-Type: text/html\r\n")));
    // 207 is the status of a good WebDAV listing, so the status alone does not give this page
    // away; the client has to notice that the body is no listing.
    const std::string pageServer = "http://" + proxyPage.hostPort();
    // The tuples keep bare pointers into downServer and pageServer, so both strings must live as
    // long as the cases.
    const std::vector<std::tuple<const char*, const char*, std::string>> cases = {
        {"AuthPass", "wrong", "アクセス権限がありません。"},
        {"ServerURL", downServer.c_str(), "アクセスに失敗しました。"},
        {"ServerURL", pageServer.c_str(), "アクセスに失敗しました。"},
    };
    for (const auto& [key, value, text] : cases) {
        SCOPED_TRACE(value);
        // Each round starts from fresh values and spoils one of them, so the failure and its text
        // come from that key alone.
        auto values = TeacherValues();
        values[key] = value;
        const auto frame = Open(values);
        ASSERT_TRUE(created) << key;
        boxes.clear();
        // The tree item is there to be clicked even when the server cannot be reached; only the
        // listing of the folder fails. Exactly one box must result, although both the tree and the
        // list show the folder.
        ShowSchoolFolder(*frame);
        EXPECT_EQ(boxes, (Names{S(text.c_str())})) << key;
        // The list let go of the places of the folder shown before.
        EXPECT_TRUE(ListNames(*frame->ListView()).empty()) << key;

        boxes.clear();
        ASSERT_TRUE(
            RightClickMenu(ListBlank(*frame->ListView()), "このフォルダを最新の情報に更新").picked);
        EXPECT_EQ(boxes, (Names{S(text.c_str())})) << key;
    }
}

TEST_F(ViewsTest, FailedRefreshKeepsWhatTheFolderShowed) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    CFolderTreeView& tree = *frame->TreeView();
    // Made while the folder can still be listed, and looked up by name only when clicked. That
    // click therefore also needs afolder to have stayed in the tree after the failed refresh.
    const Spot folder = SchoolTreeFolder(tree, "afolder");
    const Names listed = ListNames(list);
    const Names folders = ChildNames(tree, school);
    // Makes sure there is something to lose; two empty lists would also compare equal after the
    // refresh.
    ASSERT_EQ(listed.size(), 5u);

    // The server stops taking the client's password.
    frame->Controller().GetDavSession().SetCredentials(outside::SchoolServer::kTeacher, "old");
    boxes.clear();
    ASSERT_TRUE(RightClickMenu(ListBlank(list), "このフォルダを最新の情報に更新").picked);
    EXPECT_EQ(boxes, (Names{S("アクセス権限がありません。")}));
    EXPECT_EQ(ListNames(list), listed);
    EXPECT_EQ(ChildNames(tree, school), folders);

    // Another folder: told so, and no file of the school folder stays in
    // the list as if it were the new folder's.
    boxes.clear();
    Click(folder);
    EXPECT_EQ(tree.GetItemNode(tree.GetSelectedItem())->GetName(), "afolder");
    EXPECT_EQ(boxes, (Names{S("アクセス権限がありません。")}));
    // The rule differs from the refresh above: the same folder keeps its old rows on failure,
    // while a newly chosen one shows none.
    EXPECT_TRUE(ListNames(list).empty());
}

TEST_F(ViewsTest, ScreenshotOfTheTeachersWindow) {
    Server().PutFile("dx/1/typ/school/お知らせ.txt", "今週の連絡です。\n");
    Server().PutFile("dx/1/typ/school/学習プリント.pdf", std::string(52000, 'p'));
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    frame->ListView()->SetViewStyle(LIST_STYLE_DETAILS);
    QApplication::processEvents();
    // The directory is a macro set by the build and must be a string literal or convert to a
    // string. Creating it again does no harm when it exists.
    const std::string folder = DOKUBOX_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const QString path = QString::fromStdString(folder + "/dokubox-teacher.png");
    // The window is drawn into an image, and the .png ending chooses the format. A failed write
    // returns false and stops the test. The picture itself is not compared with anything.
    ASSERT_TRUE(frame->grab().save(path));
    EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
}

} // namespace
} // namespace dokubox::test
