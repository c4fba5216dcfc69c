/*
 * Tests how folder nodes merge a listing into the tree and the list, with scripted listings in
 * place of a server. A test sets the listing or the status of a ScriptedFolder, calls Refresh, and
 * compares the views; Refresh(false) updates tree and list, Refresh(true) leaves the list's rows
 * as they are. Node pointers and handles kept from before a refresh show whether a node survived
 * it. The later tests use the same small tree for paths, rights, the home folder and the save
 * command.
 */
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/content_list.h"
#include "dokubox/model/nodes/virtual_folder_node.h"
#include "dokubox/model/testing/fake_views.h"
#include "dokubox/model/testing/test_support.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace dokubox {
namespace {

using test::FakeList;
using test::FakeTree;
using test::MakeEntry;
using test::ScriptedFolder;
using Names = std::vector<std::string>;

// A teacher's client whose tree holds root > area > one scripted server folder.
struct FolderNodeTest : ::testing::Test {
    // The profile and the views are set before the nodes go in from the top down, because each
    // insertion needs its parent's item. The scripted folder is selected last and becomes the
    // current folder.
    FolderNodeTest() {
        controller.GetProfile().SetAuthCredentials("u", "p");
        controller.SetUserProfile("1", "t", "p", "T", "1", "1");
        controller.SetTreeView(&tree);
        controller.SetListView(&list);
        controller.SetOwnerWindow(&frame);
        rootItem = tree.InsertNode(kNoTreeItem, std::make_unique<CRootNode>("root", &controller));
        areaItem =
            tree.InsertNode(rootItem, std::make_unique<CFolderAreaNode>("area", &controller));
        auto scripted = std::make_unique<ScriptedFolder>("shared", "http://s/dav/a", &controller);
        // Taken before the move: the tests write the script through this pointer while the tree
        // owns the node.
        folder = scripted.get();
        folderItem = tree.InsertNode(areaItem, std::move(scripted));
        tree.SelectItem(folderItem);
    }
    Names TreeNames() const { return tree.ChildNames(folderItem); }

    test::FakeFrame frame; // first: the controller may still talk to it while it goes
    CFolderController controller;
    FakeTree tree;
    FakeList list;
    TreeItem rootItem = kNoTreeItem;
    TreeItem areaItem = kNoTreeItem;
    TreeItem folderItem = kNoTreeItem;
    ScriptedFolder* folder = nullptr;
};

TEST_F(FolderNodeTest, SameListingTwiceKeepsTheSameNodes) {
    folder->listing = {MakeEntry("b", true), MakeEntry("a", true), MakeEntry("c.txt", false)};
    ASSERT_TRUE(folder->Refresh(false));
    const std::vector<CFolderNode*> first = tree.Children(folderItem);
    EXPECT_EQ(TreeNames(), (Names{"a", "b"})); // a first listing is sorted before the merge
    EXPECT_EQ(list.GetItemCount(), 3);
    // Not zero by now, as the fixture and the first refresh have put nodes in. The second refresh
    // must add nothing to it.
    const int inserted = tree.inserted;

    ASSERT_TRUE(folder->Refresh(false));
    // Compares addresses, not names: a rebuilt tree would look the same but leave old pointers
    // dangling.
    EXPECT_EQ(tree.Children(folderItem), first);
    EXPECT_EQ(tree.inserted, inserted);
    EXPECT_EQ(tree.deleted, 0);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_TRUE(folder->HasChildrenFlag());
}

TEST_F(FolderNodeTest, FolderThatBecameAFileLeavesTheTree) {
    folder->listing = {MakeEntry("x", true), MakeEntry("y", true)};
    ASSERT_TRUE(folder->Refresh(false));
    // A handle instead of a pointer, since the node is about to be deleted and a handle can be
    // asked afterwards.
    CNodeRef oldX = tree.Children(folderItem)[0];
    ASSERT_EQ(oldX.GetName(), "x");

    // The name stays and the type changes, so matching by name alone would keep a folder node for
    // what is now a file.
    folder->listing = {MakeEntry("y", true), MakeEntry("x", false, 10)};
    ASSERT_TRUE(folder->Refresh(false));
    EXPECT_TRUE(oldX.IsNull()); // the handle knows its node is gone
    EXPECT_EQ(TreeNames(), (Names{"y"}));
    const int x = list.FindItem("x");
    ASSERT_GE(x, 0);
    EXPECT_FALSE(list.GetItemNode(x)->IsFolder());
    EXPECT_EQ(list.GetItemNode(x)->GetParent(), folder);
    // A file's path has no slash at its end, so this also shows that the row is not the old folder
    // node.
    EXPECT_EQ(list.GetItemNode(x)->GetPath(), "http://s/dav/a/x");
}

TEST_F(FolderNodeTest, EmptyListingClearsTheChildrenAndTheFlag) {
    folder->listing = {MakeEntry("x", true), MakeEntry("f", false)};
    ASSERT_TRUE(folder->Refresh(false));
    ASSERT_TRUE(folder->HasChildrenFlag());
    // An empty listing with a good status is a real answer, so it clears the views. A failed
    // listing, tested further down, leaves them alone.
    folder->listing.clear();
    ASSERT_TRUE(folder->Refresh(false));
    EXPECT_TRUE(TreeNames().empty());
    EXPECT_FALSE(folder->HasChildrenFlag());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(FolderNodeTest, KeysMatchIgnoringCaseAndNewFoldersAreAppended) {
    folder->listing = {MakeEntry("Docs", true), MakeEntry("zeta", true)};
    ASSERT_TRUE(folder->Refresh(false));
    CFolderNode* docs = tree.Children(folderItem)[0];
    // "docs" pairs with the node made for "Docs", and "mid" is new.
    folder->listing = {MakeEntry("docs", true), MakeEntry("mid", true), MakeEntry("zeta", true)};
    ASSERT_TRUE(folder->Refresh(false));
    EXPECT_EQ(tree.Children(folderItem)[0], docs);
    EXPECT_EQ(docs->GetName(), "docs"); // updated from the listing
    // "mid" stands behind "zeta" although the listing has it before: existing tree nodes keep
    // their places and new ones go to the end.
    EXPECT_EQ(TreeNames(), (Names{"docs", "zeta", "mid"}));
    EXPECT_GT(list.sorts, 0);
}

// Names the collation takes as level are other folders on the server: each
// keeps a node of its own through a refresh, whatever the listing's order.
// The refresh used to pair a node with another folder's entry, so the tree
// showed one folder's name over the other's subfolders.
TEST_F(FolderNodeTest, FoldersWhoseNamesOnlyCollateLevelKeepNodesOfTheirOwn) {
    const Names names = {platform::sjis("かっこう"),
                         platform::sjis("がっこう"),
                         platform::sjis("ガッコウ"),
                         "a b",
                         "ab",
                         "(ab)"};
    for (const std::string& name : names) {
        folder->listing.push_back(MakeEntry(name, true));
    }
    ASSERT_TRUE(folder->Refresh(false));
    std::map<std::string, CFolderNode*> nodes;
    for (CFolderNode* node : tree.Children(folderItem)) {
        nodes[node->GetName()] = node;
    }
    // The map is keyed by the exact name, so six entries mean that no two folders were taken as
    // one.
    ASSERT_EQ(nodes.size(), names.size());

    // Listed again in another order, one of them gone.
    folder->listing.clear();
    // The reversed order would expose a pairing by position, and the missing folder one that takes
    // the nearest name: two of the others differ from it just in voicing or kana type.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (*name != platform::sjis("がっこう")) {
            folder->listing.push_back(MakeEntry(*name, true));
        }
    }
    ASSERT_TRUE(folder->Refresh(false));
    const std::vector<CFolderNode*> children = tree.Children(folderItem);
    ASSERT_EQ(children.size(), names.size() - 1);
    for (CFolderNode* node : children) {
        // at() throws for a name that was not there before, and the comparison fails if a node has
        // taken over another folder's name.
        EXPECT_EQ(nodes.at(node->GetName()), node) << node->GetName();
        EXPECT_NE(node->GetName(), platform::sjis("がっこう"));
    }
    // One deletion for the one missing folder, so the other five were kept and not made anew.
    EXPECT_EQ(tree.deleted, 1);
}

TEST_F(FolderNodeTest, QuietRefreshLeavesTheListAlone) {
    folder->listing = {MakeEntry("sub", true), MakeEntry("f1", false), MakeEntry("f2", false)};
    ASSERT_TRUE(folder->Refresh(true));
    EXPECT_EQ(TreeNames(), (Names{"sub"}));
    EXPECT_EQ(list.GetItemCount(), 0);
    // An empty list could also come from clearing it, so the count of clears is checked as well.
    EXPECT_EQ(list.clears, 0);
}

TEST_F(FolderNodeTest, FailedListingKeepsWhatTheViewsShowedAndSaysWhy) {
    folder->listing = {MakeEntry("sub", true), MakeEntry("f", false)};
    ASSERT_TRUE(folder->Refresh(false));
    const Names shown = list.Names();
    ASSERT_EQ(shown.size(), 2u);
    // The folder is refreshed twice for each status, once loud and once quiet. The user is told
    // both times, hence two equal messages.
    for (const auto& [status, text] : std::vector<std::pair<int, const char*>>{
             {-5, "アクセス権限がありません。"}, {-1, "アクセスに失敗しました。"}}) {
        folder->status = status;
        frame.boxes.clear();
        EXPECT_FALSE(folder->Refresh(false));
        EXPECT_FALSE(folder->Refresh(true));
        EXPECT_EQ(TreeNames(), (Names{"sub"})) << status;
        EXPECT_EQ(list.Names(), shown) << status;
        EXPECT_EQ(frame.boxes, (Names{platform::sjis(text), platform::sjis(text)})) << status;
    }

    // Another folder that cannot be read does not show this one's files as its own.
    auto scripted = std::make_unique<ScriptedFolder>("other", "http://s/dav/b", &controller);
    ScriptedFolder* other = scripted.get();
    // Selecting the new folder makes it current while the list still holds the rows of "shared".
    // Its failed refresh has to empty the list, though a failure in the same folder keeps the
    // rows.
    tree.SelectItem(tree.InsertNode(areaItem, std::move(scripted)));
    other->status = -7;
    frame.boxes.clear();
    EXPECT_FALSE(other->Refresh(false));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(frame.boxes, (Names{platform::sjis("他のユーザが操作（ロック）しています。")}));
}

TEST_F(FolderNodeTest, NamesThatAreNoPathElementAreNotListed) {
    // The names break the rules that IsSafePathElement keeps: two dot names, a slash and a control
    // byte. One such name does not spoil the rest of the listing.
    folder->listing = {MakeEntry("..", true), MakeEntry("a/b", false), MakeEntry("c\x01", false),
                       MakeEntry(".", true), MakeEntry("ok.txt", false)};
    ASSERT_TRUE(folder->Refresh(false));
    EXPECT_EQ(list.Names(), (Names{"ok.txt"}));
    // Both folders in the listing have dot names, so the tree gets nothing.
    EXPECT_TRUE(TreeNames().empty());
}

TEST_F(FolderNodeTest, HandlesOfFolderNodesShownInTheListTurnEmptyWhenTheTreeDropsThem) {
    folder->listing = {MakeEntry("sub", true)};
    ASSERT_TRUE(folder->Refresh(false));
    ASSERT_EQ(list.GetItemCount(), 1);
    folder->listing.clear();
    ASSERT_TRUE(folder->Refresh(true)); // quiet: the list still shows "sub"
    // The row is still there but its node is gone. Code that walks the list must therefore expect
    // nullptr from GetItemNode.
    EXPECT_EQ(list.GetItemNode(0), nullptr);
}

TEST_F(FolderNodeTest, PathsClimbTheTree) {
    folder->listing = {MakeEntry("B", true)};
    ASSERT_TRUE(folder->Refresh(false));
    auto* sub = static_cast<ScriptedFolder*>(nullptr);
    (void)sub;
    CFolderNode* b = tree.Children(folderItem)[0];
    // The folder was made without a slash at the end; the path adds it. A child's path is the
    // parent's path, its own name and, for a folder, another slash.
    EXPECT_EQ(folder->GetPath(), "http://s/dav/a/");
    EXPECT_EQ(b->GetPath(), "http://s/dav/a/B/");
    tree.SelectItem(b->GetTreeItem());
    // This node is in neither view and has no parent of its own, so its path is built on the
    // current folder, which is why B is selected first.
    CDavItemNode file(NODE_DAV_FILE, MakeEntry("F", false), &controller);
    EXPECT_EQ(file.GetPath(), "http://s/dav/a/B/F");
    // The first argument holds the flags to clear, the second those to set. With this flag the
    // climb stops at B, and its path starts with its own name.
    b->ChangeFlags(0, NODE_FLAG_PATH_ROOT);
    EXPECT_EQ(b->GetPath(), "B/");
}

TEST_F(FolderNodeTest, PupilsChangeNothingBelowARestrictedNode) {
    folder->listing = {MakeEntry("sub", true)};
    ASSERT_TRUE(folder->Refresh(false));
    CNodeRef sub = tree.Children(folderItem)[0];
    EXPECT_TRUE(sub.CanCreateFolder() && sub.CanDelete() && sub.CanRename() && sub.CanCopy());

    // The flag goes on the area, two levels above "sub", so the check has to climb through the
    // parents to find it.
    tree.GetItemNode(areaItem)->ChangeFlags(0, NODE_FLAG_STUDENT_READ_ONLY);
    EXPECT_TRUE(sub.CanDelete()); // a teacher keeps the node's bits
    // Only the profile changes and no node is rebuilt, so the rights must be worked out at each
    // call and not stored in the node.
    controller.GetProfile().SetFromStartParameters("2", "p", "p", "P", "1", "1");
    EXPECT_TRUE(sub.IsStudentRestricted());
    EXPECT_FALSE(sub.CanCreateFolder() || sub.CanDelete() || sub.CanRename() || sub.CanCopy());
    EXPECT_FALSE(folder->CreateFolder("x"));

    // A handle without a node answers with refusals and empty values, so callers can ask it
    // without a check of their own.
    CNodeRef empty;
    EXPECT_TRUE(empty.IsStudentRestricted());
    EXPECT_FALSE(empty.CanCopy());
    EXPECT_EQ(empty.GetPath(), "");
    EXPECT_EQ(empty.GetKind(), NODE_NONE);
}

TEST_F(FolderNodeTest, ContentListAnswersOnlyForItsKind) {
    CContentList content;
    content.SetDavEntries({MakeEntry("b", false), MakeEntry("A", true)});
    EXPECT_EQ(content.GetFolderKind(0), nullptr);
    // Two entries have the indexes 0 and 1, so 2 is just past the end: it gives nullptr here and
    // an empty name below.
    EXPECT_EQ(content.GetDavEntry(2), nullptr);
    EXPECT_EQ(content.GetItemName(2), "");
    content.Sort();
    // "A" was second and is first now; it would be by its name as well as for being a folder.
    EXPECT_EQ(content.GetItemName(0), "A");
    EXPECT_TRUE(content.IsItemFolder(0));
    // The new content replaces the entries, so index 0 no longer gives one. A folder kind counts
    // as a folder without any flag in the data.
    content.SetFolderKinds({FolderKindInfo(7, 1, 2, "x", "")});
    EXPECT_EQ(content.GetDavEntry(0), nullptr);
    EXPECT_TRUE(content.IsItemFolder(0));
}

TEST_F(FolderNodeTest, DefaultFolderNamesAndHomeKinds) {
    EXPECT_EQ(GetDefaultFolderName(NODE_DAV_SUBFOLDER), platform::sjis("新しいフォルダ"));
    EXPECT_EQ(GetDefaultFolderName(NODE_RESOURCE_FOLDER), platform::sjis("新しい資料フォルダ"));
    // An empty name is the answer for kinds that have no default folder name, here a file and the
    // root.
    EXPECT_EQ(GetDefaultFolderName(NODE_DAV_FILE), "");
    EXPECT_EQ(GetDefaultFolderName(NODE_ROOT), "");
    EXPECT_TRUE(CanBeHomeKind(NODE_SCHOOL_SHARED));
    EXPECT_FALSE(CanBeHomeKind(NODE_PERSONAL_FOLDER));
}

TEST_F(FolderNodeTest, HomeFolderRefusalsNameThePlace) {
    test::FakeFrame frame;
    controller.SetOwnerWindow(&frame);
    EXPECT_FALSE(controller.SaveHomeFolder(tree.GetItemNode(rootItem)));
    // Not in the tree: the refusal goes by the node's kind, so the place where it hangs does not
    // matter.
    CDavFolderNode personal(NODE_PERSONAL_FOLDER, "p", "http://s/p", &controller);
    EXPECT_FALSE(controller.SaveHomeFolder(&personal));
    EXPECT_EQ(frame.boxes, (Names{platform::sjis("ルートフォルダはホームに設定できません。"),
                                  platform::sjis("このフォルダは他の人が見ることができないため、"
                                                 "ホームに設定できません。")}));
}

TEST_F(FolderNodeTest, SaveHereFollowsTheBinderFileUnderTheFocus) {
    // Saving needs both the start values and a fitting row: first the values stay fixed while the
    // row changes, then the other way round.
    StartValues values;
    values.mode = 3;
    values.saveLoad = "Save";
    controller.SetStartValues(values);
    folder->listing = {MakeEntry("x.qvx", false), MakeEntry("x.QVX", false),
                       MakeEntry("qvx", false)};
    ASSERT_TRUE(folder->Refresh(false));
    // The selected row counts as the target because the list has the focus, not the tree.
    list.focus = true;
    const struct {
        const char* name;
        // The ending is compared with its letter case, so "x.QVX" is refused, and "qvx" has no dot
        // and thus no ending.
        bool enabled;
    } cases[] = {{"x.qvx", true}, {"x.QVX", false}, {"qvx", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Names names = list.Names();
        // std::find compares exactly, so "x.qvx" and "x.QVX" give different rows. A miss would
        // give the number of rows, which the next assertion catches.
        list.selectedItem =
            static_cast<int>(std::find(names.begin(), names.end(), c.name) - names.begin());
        ASSERT_LT(list.selectedItem, list.GetItemCount());
        EXPECT_EQ((controller.GetCommandStates() & CMD_CAN_SAVE_HERE) != 0, c.enabled);
    }
    // With "Load", the file that allowed saving above no longer does.
    values.saveLoad = "Load";
    controller.SetStartValues(values);
    list.selectedItem = list.FindItem("x.qvx");
    EXPECT_EQ(controller.GetCommandStates() & CMD_CAN_SAVE_HERE, 0);
}

} // namespace
} // namespace dokubox
