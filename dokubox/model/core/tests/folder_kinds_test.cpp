/*
 * Checks which places of the folder tree a user type, server type and start mode lead to, both as
 * records from ListFolderKinds and as nodes in the tree. Most tests build a Client, which gives a
 * real CFolderController its start values and profile, attaches fake views, then selects and
 * refreshes a root node. The tests then compare the records with the nodes that the refresh put
 * below the root. The table test at the end needs no controller and reads the two kind tables
 * directly.
 */
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/core/folder_kind_tables.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/nodes/virtual_folder_node.h"
#include "dokubox/model/testing/fake_views.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

using test::FakeList;
using test::FakeTree;

// Expected names are written in UTF-8 here but compared with the controller's Shift_JIS strings,
// so Japanese literals have to pass through this conversion.
std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

// A controller with fake views and a root node in the tree.
struct Client {
    // The order counts: the root name and the visible kinds depend on the start values, the
    // profile and the loaded table, so all three are in place before the root node is made and
    // refreshed.
    explicit Client(const char* userType, int serverType = 1, int mode = 0) {
        StartValues values;
        values.server = *service::ServerAddress::Parse("http://s");
        values.schoolId = 12;
        values.serverType = serverType;
        values.mode = mode;
        controller.SetStartValues(values);
        controller.GetProfile().SetAuthCredentials("u001", "pw");
        controller.SetUserProfile(userType, "login", "pw", S("山田"), "3", "2");
        controller.SetTreeView(&tree);
        controller.SetListView(&list);
        // Initialize is not called here, so the kind table is loaded by hand: mode 3 gets the
        // binder table, other modes the full one.
        controller.GetFolderKinds().Load(mode == 3 ? BinderKindTable() : FolderKindTable());
        // The tree takes ownership of the node, so the controller is given the pointer looked up
        // through the new item.
        rootItem = tree.InsertNode(
            kNoTreeItem, std::make_unique<CRootNode>(controller.GetRootName(), &controller));
        controller.SetRootNode(tree.GetItemNode(rootItem));
        tree.SelectItem(rootItem);
        controller.RefreshCurrentFolder();
    }
    // The names listed under the child of the root that has this name.
    std::vector<std::string> Under(const std::string& areaName) {
        for (CFolderNode* node : tree.Children(rootItem)) {
            if (node->GetName() == areaName) {
                node->Refresh(true); // builds the children, which may rename their records
                std::vector<FolderKindInfo> records;
                ListFolderKinds(controller, node->GetKind(), records);
                std::vector<std::string> names;
                for (const FolderKindInfo& record : records) {
                    names.push_back(record.name);
                }
                return names;
            }
        }
        // Differs from an empty list, so a missing area cannot pass for an area without records.
        return {"(no such area)"};
    }
    std::vector<std::string> RootRecords() {
        std::vector<FolderKindInfo> records;
        ListFolderKinds(controller, NODE_ROOT, records);
        std::vector<std::string> names;
        for (const FolderKindInfo& record : records) {
            names.push_back(record.name);
        }
        return names;
    }

    // Declared before the tree so that it is destroyed after it: the tree's nodes hold a pointer
    // to this controller.
    CFolderController controller;
    FakeTree tree;
    FakeList list;
    TreeItem rootItem = kNoTreeItem;
};

using Names = std::vector<std::string>;

TEST(FolderKinds, TeacherSeesTheTeacherPlaces) {
    Client teacher("1", 1);
    EXPECT_EQ(teacher.RootRecords(), (Names{S("ドクボックス"), S("フォルヴァン"), S("資料室")}));
    EXPECT_EQ(teacher.Under(S("ドクボックス")),
              (Names{S("生徒の個人フォルダ"), S("山田の個人フォルダ"), S("校内共有のフォルダ"),
                     S("先生共有のフォルダ"), S("自治体共有のフォルダ")}));
    EXPECT_EQ(
        teacher.Under(S("フォルヴァン")),
        (Names{S("生徒の個人フォルヴァン"), S("山田の個人フォルヴァン"), S("学級のフォルヴァン")}));
    std::vector<FolderKindInfo> binderArea;
    ListFolderKinds(teacher.controller, NODE_BINDER_AREA, binderArea);
    // The same area ends with NODE_CLASS_BINDER for a pupil, as the next test shows.
    EXPECT_EQ(binderArea.back().kind, NODE_CLASS_BINDER_LIST);
}

TEST(FolderKinds, PupilSeesOnlyThePupilPlaces) {
    Client pupil("2", 1);
    EXPECT_EQ(pupil.RootRecords(), (Names{S("ドクボックス"), S("フォルヴァン"), S("資料室")}));
    EXPECT_EQ(pupil.Under(S("ドクボックス")),
              (Names{S("山田の個人フォルダ"), S("校内共有のフォルダ")}));
    std::vector<FolderKindInfo> binderArea;
    ListFolderKinds(pupil.controller, NODE_BINDER_AREA, binderArea);
    // Asserted, not just expected, because the next line reads index 1.
    ASSERT_EQ(binderArea.size(), 2u);
    EXPECT_EQ(binderArea[1].kind, NODE_CLASS_BINDER);
}

TEST(FolderKinds, MunicipalityFolderHiddenForServerTypesZeroAndThree) {
    for (const int serverType : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(serverType);
        Client teacher("1", serverType);
        std::vector<FolderKindInfo> records;
        ListFolderKinds(teacher.controller, NODE_FOLDER_AREA, records);
        // The municipality record comes last when it is shown, so the last record decides: types
        // 1, 2 and 4 end with it, 0 and 3 with another kind.
        const bool shown = records.back().kind == NODE_MUNICIPALITY_SHARED;
        EXPECT_EQ(shown, serverType != 0 && serverType != 3);
    }
}

TEST(FolderKinds, UserWithoutRoleAndBinderModeSeeLess) {
    // User type "9" matches no record, so the root must have no child nodes and must also report
    // that it has none.
    Client nobody("9");
    EXPECT_TRUE(nobody.RootRecords().empty());
    EXPECT_TRUE(nobody.tree.Children(nobody.rootItem).empty());
    EXPECT_FALSE(nobody.tree.GetItemNode(nobody.rootItem)->HasChildrenFlag());

    Client binder("1", 1, 3);
    EXPECT_EQ(binder.RootRecords(), (Names{S("フォルヴァン")}));
}

TEST(FolderKinds, TreeShowsTheAreasAndKeepsTheRenamedPersonalFolder) {
    Client teacher("1", 1);
    EXPECT_EQ(teacher.tree.ChildNames(teacher.rootItem),
              (Names{S("ドクボックス"), S("フォルヴァン"), S("資料室")}));
    // Listing the folder area again keeps its nodes.
    CFolderNode* teacherArea = teacher.tree.Children(teacher.rootItem)[0];
    ASSERT_TRUE(teacherArea->Refresh(true));
    // Counted after the first refresh, which may insert nodes; the second one must find them again
    // and add nothing.
    const int teacherInserted = teacher.tree.inserted;
    ASSERT_TRUE(teacherArea->Refresh(true));
    EXPECT_EQ(teacher.tree.inserted, teacherInserted);
    EXPECT_EQ(teacher.tree.deleted, 0);

    Client pupil("2", 1);
    CFolderNode* area = pupil.tree.Children(pupil.rootItem)[0];
    ASSERT_TRUE(area->Refresh(true));
    // References, not plain pointers: a CNodeRef turns empty when its node is destroyed, while a
    // pointer would dangle if the second refresh replaced the nodes.
    std::vector<CNodeRef> first;
    for (CFolderNode* node : pupil.tree.Children(area->GetTreeItem())) {
        first.emplace_back(node);
    }
    EXPECT_EQ(pupil.tree.ChildNames(area->GetTreeItem()),
              (Names{S("山田の個人フォルダ"), S("校内共有のフォルダ")}));
    const int inserted = pupil.tree.inserted;
    ASSERT_TRUE(area->Refresh(true));
    EXPECT_EQ(pupil.tree.inserted, inserted);
    ASSERT_EQ(first.size(), 2u);
    // The personal path uses the id from SetAuthCredentials, "u001", and not the "login" passed to
    // SetUserProfile.
    EXPECT_EQ(first[0].GetPath(), "http://s/dav/dx/12/usr/u001/");
    EXPECT_EQ(first[1].GetPath(), "http://s/dav/dx/12/typ/school/");
}

TEST(FolderKinds, RootNameAndColumns) {
    // Client sets no school name, so the controller falls back to the default root name.
    Client unnamed("1");
    EXPECT_EQ(unnamed.controller.GetRootName(), S("ルート"));
    CFolderNode* root = unnamed.tree.GetItemNode(unnamed.rootItem);
    EXPECT_EQ(root->GetName(), S("ルート"));
    EXPECT_EQ(root->GetColumnText(0), "");
    EXPECT_EQ(root->GetTreeIconIndex(false), ICON_ROOT);
    EXPECT_EQ(unnamed.list.GetColumnMode(), LIST_COLUMNS_FILES);
    EXPECT_EQ(unnamed.list.GetImageSource(), LIST_IMAGES_NODE_ICONS);
    EXPECT_EQ(unnamed.list.Names(), (Names{S("ドクボックス"), S("フォルヴァン"), S("資料室")}));
    CFolderNode* area = unnamed.tree.Children(unnamed.rootItem)[0];
    EXPECT_EQ(area->GetColumnText(0), S("ドクボックス"));
    EXPECT_EQ(area->GetColumnText(1), "");

    // No views or nodes are needed here, since the root name follows from the start values alone.
    CFolderController named;
    StartValues values;
    values.schoolName = S("第一小学校");
    named.SetStartValues(values);
    EXPECT_EQ(named.GetRootName(), S("第一小学校"));
}

TEST(FolderKindTables, EndWithTheEndRecordAndBinderTableHasOnlyBinderPlaces) {
    const auto normal = FolderKindTable();
    // The end record counts here: 14 entries are 13 places plus the end record, whose parentKind
    // is 0.
    ASSERT_EQ(normal.size(), 14u);
    EXPECT_EQ(normal.back().parentKind, 0);
    const auto binder = BinderKindTable();
    ASSERT_EQ(binder.size(), 7u);
    const int kinds[] = {17, 9, 19, 10, 18, 11, 0};
    const int masks[] = {7, 7, 4, 6, 5, 2, 0};
    // The size assertion above keeps the index inside the two arrays of seven.
    for (std::size_t i = 0; i < binder.size(); ++i) {
        EXPECT_EQ(binder[i].kind, kinds[i]) << i;
        EXPECT_EQ(binder[i].visibility, masks[i]) << i;
    }
    // Leaves out the end record; writing i + 1 < size also avoids the wrap-around that size - 1
    // would give for an empty table.
    for (std::size_t i = 0; i + 1 < binder.size(); ++i) {
        EXPECT_NE(binder[i].kind, 2);
        EXPECT_NE(binder[i].kind, 14);
        EXPECT_NE(binder[i].kind, 27);
        EXPECT_TRUE(binder[i].param.empty());
    }
    EXPECT_EQ(binder.back().parentKind, 0);
}

} // namespace
} // namespace dokubox
