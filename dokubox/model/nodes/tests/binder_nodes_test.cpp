// The binder boxes against the school server stand-in: the binder listing
// with its look-ups, what a box accepts, and the changes a box allows.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/binder_nodes.h"
#include "dokubox/model/testing/fake_views.h"
#include "dokubox/model/testing/test_support.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"
#include "outside/school-server/school_server.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>
#include <optional>

namespace dokubox {
namespace {

using test::FakeFrame;
using test::FakeList;
using test::FakeTree;
using Names = std::vector<std::string>;

std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

// Ends in a slash, so a test appends a name directly: kBox + "a.qvx" is a document, kBox + "unit1"
// a folder.
constexpr char kBox[] = "sys/12/usr/teacher/folvane/";

// Runs the real controller with fake views against the server, with a personal binder box as the
// selected folder. A test puts files on the server, calls RefreshCurrentFolder, and then compares
// the views, the access log and the message boxes.
class BinderNodesTest : public outside::SharedSchoolServerTest {
protected:
    // The order counts: the views are attached before the node goes into the tree, and the box is
    // selected last, as RefreshCurrentFolder works on the selected folder.
    void SetUp() override {
        SharedSchoolServerTest::SetUp();
        // The server's own folder stays where it is; the log goes here.
        tmpdir.emplace("TMPDIR", logFolder.path());
        Server().MakeFolder(kBox);
        test::SignInToServer(controller, Server().HostPort(), outside::SchoolServer::kTeacher,
                             outside::SchoolServer::kTeacherPassword, true);
        controller.SetTreeView(&tree);
        controller.SetListView(&list);
        controller.SetOwnerWindow(&frame);
        auto node = std::make_unique<CPersonalBinderNode>(
            S("個人のフォルヴァン"),
            controller.GetPathBuilder().GetPersonalBinderPath(outside::SchoolServer::kTeacher, {}),
            &controller);
        // The plain pointer is taken before the move, since the tree owns the node afterwards.
        box = node.get();
        boxItem = tree.InsertNode(kNoTreeItem, std::move(node));
        tree.SelectItem(boxItem);
    }
    std::string Url(const std::string& rel) { return Server().DavUrl(std::string(kBox) + rel); }
    // Finds a row by its exact name in code page 932. A row can be without a node, so that is
    // checked first. The result is nullptr when nothing matches, and the tests assert on it where
    // a missing row is a likely failure.
    CFolderNode* ListNode(const std::string& name) {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItemNode(i) && list.GetItemNode(i)->GetName() == name) {
                return list.GetItemNode(i);
            }
        }
        return nullptr;
    }
    // Ends the TMPDIR override while logFolder, whose path it holds, still exists.
    void TearDown() override { tmpdir.reset(); }
    std::vector<std::string> Requests(const std::string& method) {
        return test::RequestsOf(Server().AccessLog(), method);
    }

    // Declared before the controller, so it is destroyed after it and the log's folder outlasts
    // the log.
    platform::test_support::TempDir logFolder{"binder-nodes"};
    std::optional<platform::test_support::ScopedEnv> tmpdir;
    // The controller's log keeps its errors.
    platform::test_support::ScopedEnv logLevel{"VALTO_DEBUG_LOG", "1"};
    CFolderController controller;
    FakeTree tree;
    FakeList list;
    FakeFrame frame;
    // Not owned: valid as long as the tree keeps the node at boxItem.
    CFolderNode* box = nullptr;
    TreeItem boxItem = kNoTreeItem;
    // Another name for the frame's own vector, so it must be declared after frame. Clearing it
    // clears what the frame recorded.
    std::vector<std::string>& boxes = frame.boxes;
};

// Folders and files are made out of order, so the expected lists show the sorting as well as the
// rule that folders come before documents.
TEST_F(BinderNodesTest, ABoxListsFoldersThenDocumentsWithAuthorDateAndTemplateMark) {
    Server().MakeFolder(std::string(kBox) + "unit2");
    Server().MakeFolder(std::string(kBox) + "unit1");
    Server().PutFile(std::string(kBox) + "b.qvx", "b");
    Server().PutFile(std::string(kBox) + "a.qvx", "a");
    Server().PutFile(std::string(kBox) + "c.qvx", "c");
    CDavSession& session = controller.GetDavSession();
    ASSERT_EQ(session.SetAuthorProperty(Url("a.qvx"), S("山田")), 0);
    ASSERT_EQ(session.SetTemplateProperty(Url("b.qvx"), 1), 0);

    // The box answers with a name of its own, not with the title that SetUp passed to its
    // constructor.
    EXPECT_EQ(box->GetName(), S("Tの個人フォルヴァン"));
    // The count is taken after the two property calls, so the difference further down holds the
    // requests of this one refresh: 1 + 3 = 4.
    const std::size_t lookups = Requests("PROPFIND").size();
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    EXPECT_EQ(tree.ChildNames(boxItem), (Names{"unit1", "unit2"}));
    EXPECT_EQ(list.Names(), (Names{"unit1", "unit2", "a.qvx", "b.qvx", "c.qvx"}));
    // One listing and one look-up for each of the three documents.
    EXPECT_EQ(Requests("PROPFIND").size() - lookups, 4u);
    EXPECT_EQ(list.GetColumnMode(), LIST_COLUMNS_BINDER);

    CFolderNode* a = ListNode("a.qvx");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetKind(), NODE_BINDER_DOCUMENT);
    EXPECT_EQ(a->GetColumnText(1), S("山田"));
    // The date comes from the moment the file was put, so the test can only rule out the dashes.
    EXPECT_NE(a->GetColumnText(2), "---");
    EXPECT_EQ(a->GetColumnText(3), "");
    // The mark was set on b.qvx alone; the same column of a.qvx was empty just above.
    EXPECT_EQ(ListNode("b.qvx")->GetColumnText(3), S("○"));
    EXPECT_EQ(a->GetPath(), Url("a.qvx"));
    EXPECT_FALSE(a->CanRename());
    EXPECT_EQ(tree.Children(boxItem).at(0)->GetKind(), NODE_BINDER_SUBFOLDER);
    EXPECT_TRUE(boxes.empty());
}

// The first refresh has to succeed, so that there is a node which the refused one could wrongly
// remove.
TEST_F(BinderNodesTest, ABoxThatCannotBeListedKeepsItsNodesAndTellsTheUser) {
    Server().MakeFolder(std::string(kBox) + "unit1");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    ASSERT_EQ(tree.ChildNames(boxItem), (Names{"unit1"}));
    // The password is changed behind the controller's back: the box stays selected and the next
    // listing is refused.
    controller.GetDavSession().SetCredentials("teacher", "wrong");
    EXPECT_FALSE(controller.RefreshCurrentFolder());
    EXPECT_EQ(tree.ChildNames(boxItem), (Names{"unit1"}));
    EXPECT_EQ(boxes.size(), 1u);
}

// A box whose documents the server answers for each in its own way: one
// moved elsewhere, one gone since the listing, one closed to the user.
class BinderLookUpTest : public BinderNodesTest {
protected:
    // The rules name single documents and leave the folder open, so its listing still succeeds and
    // the three failures come from the look-ups: moved.qvx answers 301, gone.qvx 404 and
    // closed.qvx 403.
    outside::SchoolServerOptions ServerOptions() const override {
        const std::string box = std::string("/dav/") + kBox;
        outside::SchoolServerOptions options;
        options.snippets["binders.conf"] =
            "Redirect 301 " + box + "moved.qvx http://127.0.0.1:1/moved.qvx\n" + "Redirect 404 " +
            box + "gone.qvx\n" + "<Location \"" + box +
            "closed.qvx\">\n    Require all denied\n</Location>\n";
        return options;
    }
};

// Each document the box cannot look up is left out and logged; the others
// are listed, and the user is told nothing.
TEST_F(BinderLookUpTest, ADocumentThatCannotBeLookedUpIsLeftOutOfItsBox) {
    Server().MakeFolder(std::string(kBox) + "unit1");
    // The three troubled documents do exist on disk, so the listing names them and the box has to
    // try each one.
    for (const char* name : {"a.qvx", "closed.qvx", "gone.qvx", "moved.qvx", "z.qvx"}) {
        Server().PutFile(std::string(kBox) + name, name);
    }
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    EXPECT_EQ(list.Names(), (Names{"unit1", "a.qvx", "z.qvx"}));
    EXPECT_EQ(tree.ChildNames(boxItem), (Names{"unit1"}));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::string log = platform::test_support::readFile(controller.GetLog().OutputPath());
    for (const char* name : {"closed.qvx", "gone.qvx", "moved.qvx"}) {
        // The address must follow the tag line directly, so a document's name elsewhere in the log
        // does not count as its entry.
        EXPECT_NE(log.find(std::string("[binder search]\r\n") + Url(name)), std::string::npos)
            << name << "\n"
            << log;
    }
}

TEST_F(BinderNodesTest, OnlyBinderItemsFromElsewhereAreAccepted) {
    Server().MakeFolder(std::string(kBox) + "unit1/inner");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    CFolderNode* unit1 = tree.Children(boxItem).at(0);
    // Another user's box on the same server. For folder kinds the cases below add the slash that
    // ends a folder's address.
    const std::string elsewhere = Server().DavUrl("sys/12/usr/other/folvane/x.qvx");
    struct Case {
        const char* label;
        const CFolderNode* target;
        int kind;
        std::string url;
        bool accepted;
    };
    // The kind alone rules out the plain and local items, even with an address that a binder
    // document is accepted with. The two subfolder refusals depend on the address: there the item
    // is the target itself, once unit1 and once the box.
    const Case cases[] = {
        {"document into box", box, NODE_BINDER_DOCUMENT, elsewhere, true},
        {"subfolder into box", box, NODE_BINDER_SUBFOLDER, elsewhere + "/", true},
        {"plain file", box, NODE_DAV_FILE, elsewhere, false},
        {"plain folder", box, NODE_DAV_SUBFOLDER, elsewhere + "/", false},
        {"local file", box, NODE_NONE, "/tmp/x.qvx", false},
        {"empty url", box, NODE_BINDER_DOCUMENT, "", false},
        {"subfolder onto itself", unit1, NODE_BINDER_SUBFOLDER, Url("unit1/"), false},
        {"subfolder into its own box", box, NODE_BINDER_SUBFOLDER, Url(""), false},
        {"document into subfolder", unit1, NODE_BINDER_DOCUMENT, elsewhere, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.target->CanAccept(c.kind, c.url), c.accepted) << c.label;
    }
    // A paste whose first item is no binder item does nothing.
    EXPECT_FALSE(box->PasteServerItems({{NODE_DAV_FILE, elsewhere}}, 1));
    EXPECT_TRUE(Requests("COPY").empty());
}

TEST_F(BinderNodesTest, SubfolderNamesAreLowerCasedAndDocumentsDeleted) {
    Server().MakeFolder(std::string(kBox) + "unit1");
    Server().MakeFolder(std::string(kBox) + "Unit3");
    Server().PutFile(std::string(kBox) + "a.qvx", "a");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    // Looks among the tree's children anew at each call, because the renames below change the
    // names it searches by.
    const auto subfolder = [&](const std::string& name) -> CFolderNode* {
        for (CFolderNode* child : tree.Children(boxItem)) {
            if (child->GetName() == name) {
                return child;
            }
        }
        return nullptr;
    };
    // Starts as true, so the check below proves that Rename clears it.
    bool editAgain = true;
    // Only a change of letter case: no request at all.
    ASSERT_TRUE(subfolder("unit1")->Rename("UNIT1", &editAgain));
    EXPECT_FALSE(editAgain);
    EXPECT_TRUE(Requests("MOVE").empty());
    // The typed "Unit2" reaches the server as "unit2".
    ASSERT_TRUE(subfolder("unit1")->Rename("Unit2", &editAgain));
    EXPECT_TRUE(Server().Exists(std::string(kBox) + "unit2"));
    // A capital name made outside the client is moved to its lower-case form.
    ASSERT_TRUE(subfolder("Unit3")->Rename("Unit3", &editAgain));
    EXPECT_TRUE(Server().Exists(std::string(kBox) + "unit3"));
    // The two moves are unit1 to unit2 and Unit3 to unit3; the first rename, to "UNIT1", added
    // none.
    EXPECT_EQ(Requests("MOVE").size(), 2u);

    CFolderNode* document = ListNode("a.qvx");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->Delete());
    EXPECT_FALSE(Server().Exists(std::string(kBox) + "a.qvx"));
    const std::vector<std::string> deletes = Requests("DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    // The blank after the name is the one before the protocol version in the request line, so the
    // address must end there, without a folder's slash.
    EXPECT_NE(deletes[0].find("/folvane/a.qvx "), std::string::npos) << deletes[0];
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BinderNodesTest, APupilCannotChangeTheClassBox) {
    // The first "2" makes the user a pupil. "3" and "4" are the same numbers as in the class box's
    // path, so the pupil is refused even in the box of the own class.
    controller.SetUserProfile("2", "p", "p", "P", "3", "4");
    Server().MakeFolder("sys/12/typ/school/3/4/folvane/unit1");
    auto node = std::make_unique<CClassBinderNode>(
        S("学級のフォルヴァン"), controller.GetPathBuilder().GetClassBinderPath(3, 4, {}),
        &controller);
    CFolderNode* classBox = node.get();
    const TreeItem item = tree.InsertNode(kNoTreeItem, std::move(node));
    tree.SelectItem(item);
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    CFolderNode* unit1 = tree.Children(item).at(0);
    // The loop's node hides the unique_ptr of the same name, which is empty since the move. Both
    // levels are checked, as the restriction must reach the subfolder too.
    for (const CFolderNode* node : {classBox, unit1}) {
        EXPECT_FALSE(node->CanCreateFolder());
        EXPECT_FALSE(node->CanDelete());
        EXPECT_FALSE(node->CanRename());
        EXPECT_FALSE(node->CanCopy());
    }
    EXPECT_EQ(classBox->GetFlags() & NODE_FLAG_CAN_PASTE, 0u);
}

} // namespace
} // namespace dokubox
