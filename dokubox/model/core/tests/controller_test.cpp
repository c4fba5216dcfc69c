/*
 * Tests the folder controller against fake views that record what it asks of them, together with
 * the listener pair it inherits. The fixture signs in a teacher, loads the normal folder-kind
 * table and opens a tree with only a root node, whose refresh supplies the first children. The
 * tests then drive the controller and check the recorded calls, the selection or the names in the
 * tree.
 */
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/core/folder_kind_tables.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/virtual_folder_node.h"
#include "dokubox/model/testing/fake_views.h"
#include "platform/text.h"

#include <gtest/gtest.h>
#include <map>

namespace dokubox {
namespace {

using test::FakeList;
using test::FakeTree;

struct FakeToolbar : ICommandToolbar {
    void EnableCommand(int id, bool enabled) override { calls.emplace_back(id, enabled); }
    std::vector<std::pair<int, bool>> calls;
};

// Counts each call to SetRightPaneAlone, even one that leaves the value as it was, so a test can
// tell that the controller made no needless call.
struct FakeSplitter : IPaneSplitter {
    bool IsRightPaneAlone() const override { return alone; }
    void SetRightPaneAlone(bool value) override {
        alone = value;
        ++changes;
    }
    bool alone = false;
    int changes = 0;
};

// The fixed size of 200 by 100 is what the drag test's coordinates are measured against.
struct FakePane : IDragScrollTarget {
    int ClientWidth() const override { return 200; }
    int ClientHeight() const override { return 100; }
    void Scroll(ScrollStep step) override { steps.push_back(step); }
    std::vector<ScrollStep> steps;
};

struct FolderControllerTest : ::testing::Test {
    FolderControllerTest() {
        controller.GetProfile().SetAuthCredentials("u", "p");
        controller.SetUserProfile("1", "t", "p", "T", "1", "1");
        controller.SetTreeView(&tree);
        controller.SetListView(&list);
        controller.SetSplitter(&splitter);
        // The records and the views have to be in place before the refresh at the end, because the
        // virtual nodes take their children from this list.
        controller.GetFolderKinds().Load(FolderKindTable());
        rootItem = tree.InsertNode(kNoTreeItem, std::make_unique<CRootNode>("root", &controller));
        controller.SetRootNode(tree.GetItemNode(rootItem));
        tree.SelectItem(rootItem);
        controller.RefreshCurrentFolder();
    }
    // Declared first and so destroyed last: the root node in the tree holds this controller's
    // address.
    CFolderController controller;
    FakeTree tree;
    FakeList list;
    FakeSplitter splitter;
    TreeItem rootItem = kNoTreeItem;
};

TEST_F(FolderControllerTest, ToolbarIsTouchedOnlyWhenTheStatesChange) {
    FakeToolbar toolbar;
    controller.UpdateCommandUI(toolbar);
    // The first update reports all four commands although all are disabled, so the toolbar starts
    // from a known state. The second update finds the same states and must make no call.
    EXPECT_EQ(toolbar.calls,
              (std::vector<std::pair<int, bool>>{
                  {ID_COPY, false}, {ID_PASTE, false}, {ID_DELETE, false}, {ID_SAVE_HERE, false}}));
    toolbar.calls.clear();
    controller.UpdateCommandUI(toolbar);
    EXPECT_TRUE(toolbar.calls.empty());
}

TEST_F(FolderControllerTest, DragNearAnEdgeScrollsThatWay) {
    using Step = IDragScrollTarget::ScrollStep;
    // In the pane of 200 by 100, y = 5 lies near the top and y = 95 near the bottom, while x = 3
    // and x = 195 lie near the sides. The last case is near two edges at once and expects both
    // steps, the vertical one first.
    const struct {
        unsigned x, y;
        std::vector<Step> steps;
    } cases[] = {
        {100, 50, {}},
        {100, 5, {Step::LineUp}},
        {100, 95, {Step::LineDown}},
        {3, 50, {Step::ColumnLeft}},
        {195, 95, {Step::LineDown, Step::ColumnRight}},
    };
    for (const auto& c : cases) {
        FakePane pane;
        controller.AutoScrollForDrag(pane, c.x, c.y);
        EXPECT_EQ(pane.steps, c.steps) << c.x << "," << c.y;
    }
}

TEST_F(FolderControllerTest, TreePaneTogglesThroughTheSplitter) {
    EXPECT_TRUE(controller.IsTreeShown());
    // The tree is already shown, so this must not reach the splitter; the two toggles below
    // account for both changes counted at the end.
    controller.ShowTree(true);
    EXPECT_EQ(splitter.changes, 0);
    controller.ToggleFolderTree();
    EXPECT_FALSE(controller.IsTreeShown());
    controller.ToggleFolderTree();
    EXPECT_TRUE(controller.IsTreeShown());
    EXPECT_EQ(splitter.changes, 2);
}

TEST_F(FolderControllerTest, ParentFolderFromTheTopDoesNothing) {
    controller.GoToParentFolder();
    EXPECT_EQ(tree.GetSelectedItem(), rootItem);
    // The home row comes first in the table but needs a kadai, which this user lacks, so child 0
    // is the folder area.
    CFolderNode* area = tree.Children(rootItem).at(0);
    area->Open();
    EXPECT_EQ(controller.GetCurrentFolder(), area);
    controller.GoToParentFolder();
    EXPECT_EQ(tree.GetSelectedItem(), rootItem);
    EXPECT_FALSE(controller.GoToHomeFolder()); // no home node
}

TEST_F(FolderControllerTest, NewUserRebuildsTheTree) {
    CFolderNode* area = tree.Children(rootItem).at(0);
    area->Refresh(true);
    // the pupils' folders, personal, school, teacher
    EXPECT_EQ(tree.Children(area->GetTreeItem()).size(), 4u);
    controller.SetUserProfile("2", "p", "p", "P", "1", "1");
    // Fetched again, since the pointer from before belongs to the previous user's tree.
    area = tree.Children(rootItem).at(0);
    area->Refresh(true);
    // A pupil passes only the personal and the school rows. The personal folder is expected under
    // the user's name "P", not under the table's text.
    EXPECT_EQ(tree.ChildNames(area->GetTreeItem()),
              (std::vector<std::string>{"P" + platform::sjis("の個人フォルダ"),
                                        platform::sjis("校内共有のフォルダ")}));
}

struct Recorder : CListenerBase {
    Recorder(std::vector<int>& log, int id) : log(log), id(id) {}
    std::uint32_t OnNotify(std::uint32_t event, std::uint32_t) override {
        // Puts listener and event into one number: listener 2 hearing event 1 logs 21. This stays
        // unambiguous while events are below 10.
        log.push_back(id * 10 + static_cast<int>(event));
        return 1;
    }
    std::vector<int>& log;
    int id;
};

TEST(Listeners, NotifiedInOrderAndDetachedOnDestruction) {
    std::vector<int> log;
    CFolderController controller;
    Recorder first(log, 1);
    first.Attach(&controller);
    {
        // The inner block ends this listener's life before event 2 is sent, so its destructor has
        // to have detached it by then.
        Recorder second(log, 2);
        second.Attach(&controller);
        controller.NotifyListeners(1, 0);
    }
    controller.NotifyListeners(2, 0);
    controller.RemoveListener(&first);
    controller.RemoveListener(&first); // absent: nothing happens
    controller.NotifyListeners(3, 0);
    // Event 1 reaches both in order of attachment (11, 21), event 2 only the first (12), and event
    // 3 nobody.
    EXPECT_EQ(log, (std::vector<int>{11, 21, 12}));
    // Clears the remembered subject, so the destructor does not ask the controller to remove the
    // listener once more.
    first.Attach(nullptr);
}

} // namespace
} // namespace dokubox
