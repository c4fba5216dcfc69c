// The folder tree and the file list of a running frame: browsing, sorting,
// label editing, menus and keys, against the test school server.

#include "dokubox/shell/app/shell_commands.h"
#include "shell_fixture.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>

namespace dokubox::test {
namespace {

// Gives every test below the same school folder of three files and two folders, and the steps to
// open it in a frame. A test calls Open first and then ShowSchoolFolder, which fills `school`; the
// later lookups in the tree start from that item.
class ViewsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Names and sizes run in different orders, so that a sort by the wrong column shows: by
        // name it is A-large, b-small, c-middle, by size b-small (10), c-middle (1500), A-large
        // (3000). The mixed capitals of Zfolder and afolder do the same for a comparison that
        // minds case, which would put "Z" before "a".
        Server().PutFile("dx/1/typ/school/b-small.txt", std::string(10, 'b'));
        Server().PutFile("dx/1/typ/school/A-large.txt", std::string(3000, 'a'));
        Server().PutFile("dx/1/typ/school/c-middle.txt", std::string(1500, 'c'));
        Server().MakeFolder("dx/1/typ/school/Zfolder");
        Server().MakeFolder("dx/1/typ/school/afolder");
    }

    // Expands ドクボックス and clicks the school folder, as the user does.
    void ShowSchoolFolder(CFolderFrame& frame) {
        CFolderTreeView& tree = *frame.TreeView();
        const TreeItem area = FindChild(tree, RootItem(tree), S("ドクボックス"));
        ASSERT_NE(area, kNoTreeItem);
        // Must come before the click: an item under a collapsed parent has no visible rectangle to
        // aim at.
        tree.ItemOf(area)->setExpanded(true);
        school = FindChild(tree, area, S("校内共有のフォルダ"));
        ASSERT_NE(school, kNoTreeItem);
        const QRect rect = tree.visualItemRect(tree.ItemOf(school));
        // Needs no delay against a double click, since the tests call this before they make any
        // other click.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
        ASSERT_EQ(tree.GetSelectedItem(), school);
    }
    void ClickHeader(CFileListView& list, int column) {
        QHeaderView* header = list.DetailsView()->header();
        // The middle of the section, well away from its edges, where a press would take hold of
        // the resize handle instead of sorting.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        // Far apart from the click before, so that no two make a double click.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2),
                          QApplication::doubleClickInterval() + 10);
    }
    // Finds any line edit below the view, without asking whether it is visible as OpenEditor does;
    // nullptr when there is none, which the tests use to show that no editing began.
    QLineEdit* Editor(QWidget* view) { return view->findChild<QLineEdit*>(); }

    // Stays kNoTreeItem until ShowSchoolFolder has found the folder.
    TreeItem school = kNoTreeItem;
};

TEST_F(ViewsTest, SelectingAFolderListsItAndTheColumnsSortIt) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    // Folders come before files, and each group is sorted by name without regard to case.
    EXPECT_EQ(ListNames(list),
              (Names{"afolder", "Zfolder", "A-large.txt", "b-small.txt", "c-middle.txt"}));
    // The tree takes only the folders of what the list shows, in the same order.
    EXPECT_EQ(ChildNames(*frame->TreeView(), school), (Names{"afolder", "Zfolder"}));
    const int large = ListRow(list, "A-large.txt");
    // 3000 / 1024 is about 2.9, so cutting off the fraction would give 2 KB.
    EXPECT_EQ(list.GetItemNode(large)->GetColumnText(1), "3 KB");
    EXPECT_FALSE(list.GetItemNode(large)->GetColumnText(3).empty());

    // A folder inside the fixed one is sorted by name when it is shown.
    Server().PutFile("dx/1/typ/school/afolder/b-small.txt", std::string(10, 'b'));
    Server().PutFile("dx/1/typ/school/afolder/A-large.txt", std::string(3000, 'a'));
    Server().PutFile("dx/1/typ/school/afolder/c-middle.txt", std::string(1500, 'c'));
    Server().MakeFolder("dx/1/typ/school/afolder/Zfolder");
    Server().MakeFolder("dx/1/typ/school/afolder/afolder");
    // The contents were put on the server after the school folder was listed, so they can only
    // appear if opening the folder reads it from the server.
    list.OnDoubleClick(ListRow(list, "afolder"));
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_TRUE(list.IsSortAscending());
    EXPECT_EQ(ListNames(list),
              (Names{"afolder", "Zfolder", "A-large.txt", "b-small.txt", "c-middle.txt"}));

    list.SetViewStyle(LIST_STYLE_DETAILS);
    QApplication::processEvents();
    ASSERT_EQ(list.DetailsView()->model()->columnCount(), 4);
    EXPECT_EQ(list.DetailsView()->model()->headerData(0, Qt::Horizontal).toString(),
              QString::fromUtf8("名前"));
    EXPECT_EQ(list.DetailsView()->columnWidth(0), 300);

    // The list is already sorted by name ascending, so this first click turns the order round.
    // Descending, the folders go below the files.
    ClickHeader(list, 0);
    EXPECT_EQ(ListNames(list),
              (Names{"c-middle.txt", "b-small.txt", "A-large.txt", "Zfolder", "afolder"}));
    // Folders have no size: they keep the order of the sort before.
    ClickHeader(list, 1);
    EXPECT_EQ(ListNames(list),
              (Names{"Zfolder", "afolder", "b-small.txt", "c-middle.txt", "A-large.txt"}));
    // Only the files turn round and the folders drop below them. Zfolder stays ahead of afolder,
    // because equal items keep their order in a descending sort too; simply reversing the rows
    // would swap them.
    ClickHeader(list, 1);
    EXPECT_EQ(ListNames(list),
              (Names{"A-large.txt", "c-middle.txt", "b-small.txt", "Zfolder", "afolder"}));
    // The three .txt files come out as the size sort left them, A-large, c-middle, b-small: they
    // count as equal in this column, and so do the two folders.
    ClickHeader(list, 2);
    EXPECT_EQ(ListNames(list),
              (Names{"Zfolder", "afolder", "A-large.txt", "c-middle.txt", "b-small.txt"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewsTest, LabelEditingRenamesOnTheServer) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    list.SetViewStyle(LIST_STYLE_DETAILS);
    list.SelectRow(ListRow(list, "b-small.txt"));
    // The key goes to the details view because that is the style set above; the editor is then
    // looked up as a child of the same view.
    QTest::keyClick(list.DetailsView(), Qt::Key_F2);
    QLineEdit* editor = Editor(list.DetailsView());
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8("名簿.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Server paths are given in UTF-8, while node names are compared in the encoding that S()
    // produces. Plain ASCII names such as c-middle.txt need no conversion.
    EXPECT_TRUE(Server().Exists("dx/1/typ/school/名簿.txt"));
    EXPECT_FALSE(Server().Exists("dx/1/typ/school/b-small.txt"));
    EXPECT_NE(ListRow(list, S("名簿.txt")), -1);

    // The same name again sends nothing and changes nothing.
    const int row = ListRow(list, S("名簿.txt"));
    // Called directly, without an open editor. False means that the new text is not taken over as
    // the label.
    EXPECT_FALSE(list.OnEndLabelEdit(row, QString::fromUtf8("名簿.txt")));
    // A name the server already has: the node refuses, and the editor opens again.
    boxes.clear();
    EXPECT_FALSE(list.OnEndLabelEdit(row, QString::fromUtf8("c-middle.txt")));
    ASSERT_EQ(boxes.size(), 1u);
    // Lets queued events run before the editor is looked for, in case the reopening goes through
    // the event queue.
    QApplication::processEvents();
    ASSERT_NE(Editor(list.DetailsView()), nullptr);
    // Closes the reopened editor without a rename, so that it is out of the way when the tree gets
    // its keys.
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
    // The item id taken before the rename still leads to the node, which now carries the new name:
    // the tree keeps the item and does not build another.
    EXPECT_EQ(tree.GetItemNode(folder)->GetName(), S("行事"));
}

TEST_F(ViewsTest, PupilIsToldWhyARenameCannotStart) {
    const auto frame = Open(PupilValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFileListView& list = *frame->ListView();
    // The flag is put on the school folder's node, not on the file's: what a pupil may do to
    // b-small.txt is decided by the folder it lies in.
    frame->TreeView()->GetItemNode(school)->ChangeFlags(0, NODE_FLAG_STUDENT_READ_ONLY);
    list.SelectRow(ListRow(list, "b-small.txt"));
    boxes.clear();
    QTest::keyClick(list.IconView(), Qt::Key_F2);
    // Comparing the whole vector also proves that exactly one box came up. The boxes are cleared
    // before each step for that reason.
    EXPECT_EQ(boxes, (Names{S("この場所では、生徒が名前を変更することはできません。")}));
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
    // The menus are built but never shown, so texts and states can be read without a popup's event
    // loop. The unique_ptr owns the menu, and the `style` submenu below is valid only as long as
    // `none` is.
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
    // An assertion, not an expectation, because the lines below index up to items[5].
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], (std::pair<QString, bool>{q("開く"), true}));
    // For these four only the text and the place are checked; whether they are enabled is left
    // open.
    EXPECT_EQ(items[1].first, q("コピー"));
    EXPECT_EQ(items[2].first, q("貼り付け"));
    EXPECT_EQ(items[3].first, q("削除"));
    EXPECT_EQ(items[4].first, q("名前の変更"));
    EXPECT_EQ(items[5], (std::pair<QString, bool>{q("プロパティ"), true}));

    CFolderTreeView& tree = *frame->TreeView();
    // ShowSchoolFolder has expanded this parent, so its menu starts with the entry to collapse it.
    // The afolder item below was never expanded and offers to expand instead.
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
    // Opening a folder in the list moves the tree's selection along, which is what Backspace
    // relies on further down.
    EXPECT_EQ(frame->TreeView()->GetItemNode(frame->TreeView()->GetSelectedItem())->GetName(),
              "afolder");
    Server().PutFile("dx/1/typ/school/afolder/second.txt", "s");
    // second.txt arrived while the folder was on show. The count of 2 after Ctrl+A holds only if
    // the refresh has fetched it beside inner.txt.
    list.OnCommand(ID_REFRESH_FOLDER);
    QTest::keyClick(list.IconView(), Qt::Key_A, Qt::ControlModifier);
    CNodeList selected;
    list.GetSelectedNodes(selected);
    EXPECT_EQ(selected.GetCount(), 2);
    QTest::keyClick(list.IconView(), Qt::Key_Backspace);
    EXPECT_EQ(frame->TreeView()->GetSelectedItem(), school);
    // The list shows the school folder again, where afolder sorts first.
    EXPECT_EQ(ListRow(list, "afolder"), 0);
}

TEST_F(ViewsTest, CollapsingAboveTheSelectionShowsTheCollapsedFolder) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem area = tree.GetParentItem(school);
    // Hides the selected school folder, so the selection has to move up to the nearest item still
    // visible, and the list has to follow it.
    tree.ItemOf(area)->setExpanded(false);
    EXPECT_EQ(tree.GetSelectedItem(), area);
    EXPECT_EQ(ListNames(*frame->ListView()).size(), ChildNames(tree, area).size());
}

TEST_F(ViewsTest, NotificationOneTogglesTheListStyle) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    CFileListView& list = *frame->ListView();
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_ICONS);
    // Code 1 switches between icons and details, while code 2 must leave the style alone. The
    // second 1 shows that the switch works in both directions.
    frame->Controller().NotifyListeners(1, 0);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_DETAILS);
    frame->Controller().NotifyListeners(2, 0);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_DETAILS);
    frame->Controller().NotifyListeners(1, 0);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_ICONS);
    list.SetViewStyle(2);
    EXPECT_EQ(list.GetViewStyle(), LIST_STYLE_ICONS);
}

TEST_F(ViewsTest, ScreenshotOfTheTeachersWindow) {
    Server().PutFile("dx/1/typ/school/お知らせ.txt", "今週の連絡です。\n");
    Server().PutFile("dx/1/typ/school/学習プリント.pdf", std::string(52000, 'p'));
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    ShowSchoolFolder(*frame);
    frame->ListView()->SetViewStyle(LIST_STYLE_DETAILS);
    // Lets the change to the details style be laid out before the window is grabbed.
    QApplication::processEvents();
    // The macro has to come from the build as a string literal. The file name is fixed, so each
    // run replaces the picture of the run before.
    const std::string folder = DOKUBOX_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const QString path = QString::fromStdString(folder + "/dokubox-teacher.png");
    ASSERT_TRUE(frame->grab().save(path));
    EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
}

} // namespace
} // namespace dokubox::test
