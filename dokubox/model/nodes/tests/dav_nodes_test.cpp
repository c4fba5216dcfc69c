// The WebDAV folder and item nodes against the school server stand-in.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/folder_ops.h"
#include "dokubox/model/testing/fake_views.h"
#include "dokubox/model/testing/test_support.h"
#include "dokubox/server/dav/dav_session.h"
#include "outside/school-server/school_server.h"
#include "platform/message_box.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/text.h"
#include "service/dav/testing/dav_replies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace dokubox {
namespace {

using test::FakeFrame;
using test::FakeList;
using test::FakeTree;
using Names = std::vector<std::string>;

std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

// Works like a client that is signed in as a teacher and has the shared school folder selected.
// Tests change the server's files directly, refresh, and then act on the nodes they find in the
// tree or the list.
class DavNodesTest : public outside::SharedSchoolServerTest {
protected:
    void SetUp() override {
        SharedSchoolServerTest::SetUp();
        // Made before the node is selected, so that a test which puts no file there still has a
        // folder to list.
        Server().MakeFolder("dx/12/typ/school");
        test::SignInToServer(controller, Server().HostPort(), outside::SchoolServer::kTeacher,
                             outside::SchoolServer::kTeacherPassword, true);
        controller.SetTreeView(&tree);
        controller.SetListView(&list);
        controller.SetOwnerWindow(&frame);
        auto node = std::make_unique<CSchoolSharedFolderNode>(
            S("校内共有のフォルダ"), controller.GetPathBuilder().GetSchoolSharedPath(),
            &controller);
        // The tree owns the node from the next line on; this pointer is for the tests' calls.
        folder = node.get();
        folderItem = tree.InsertNode(kNoTreeItem, std::move(node));
        tree.SelectItem(folderItem);
    }

    // The request lines of one method in the server's access log; the
    // challenge that precedes each authenticated request is left out.
    std::vector<std::string> Requests(const std::string& method) {
        return test::RequestsOf(Server().AccessLog(), method);
    }
    // Takes the name in code page 932, so a Japanese name goes through S() first. Rows without a
    // node are passed over, and nullptr means that no row has the name.
    CFolderNode* ListNode(const std::string& name) {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItemNode(i) && list.GetItemNode(i)->GetName() == name) {
                return list.GetItemNode(i);
            }
        }
        return nullptr;
    }

    CFolderController controller;
    // The tree is declared after the controller, so its nodes are destroyed while the controller
    // they point to still exists.
    FakeTree tree;
    FakeList list;
    CFolderNode* folder = nullptr;
    TreeItem folderItem = kNoTreeItem;
    FakeFrame frame;
    std::vector<std::string>& boxes = frame.boxes;
};

TEST_F(DavNodesTest, ListsTheFolderIntoTreeAndList) {
    // Putting the inner file also makes the folder "sub". The inner file itself must not show up,
    // as the listing covers one level.
    Server().PutFile("dx/12/typ/school/sub/inner.txt", "i");
    Server().PutFile("dx/12/typ/school/a.txt", "12345");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    EXPECT_EQ(tree.ChildNames(folderItem), (Names{"sub"}));
    EXPECT_EQ(list.Names(), (Names{"sub", "a.txt"})); // a fixed folder keeps the listing order
    CFolderNode* file = ListNode("a.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetPath(), Server().DavUrl("dx/12/typ/school/a.txt"));
    // The five bytes are rounded up, so a small file does not read as 0 KB.
    EXPECT_EQ(file->GetColumnText(1), "1 KB");
    EXPECT_EQ(ListNode("sub")->GetColumnText(2), S("フォルダ"));
    EXPECT_TRUE(boxes.empty());
}

// The wave dash and the heart have no form in code page 932, so the two files get no row. The user
// gets one message with the count 2, not one message per file.
TEST_F(DavNodesTest, NamesTheListCannotHoldAreToldOncePerListing) {
    Server().PutFile("dx/12/typ/school/ok.txt", "o");
    Server().PutFile("dx/12/typ/school/〜.txt", "w");
    Server().PutFile("dx/12/typ/school/♥.txt", "h");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    EXPECT_EQ(list.Names(), (Names{"ok.txt"}));
    EXPECT_EQ(boxes,
              (Names{S("このフォルダには、名前に表示できない文字を含む項目が 2 個あります。")}));
}

// Unlike a binder subfolder, a plain file keeps the letter case that was typed, so this rename
// does need a request. The same node then carries the new name without another refresh.
TEST_F(DavNodesTest, RenameThatOnlyChangesLetterCaseSendsOneMove) {
    Server().PutFile("dx/12/typ/school/report.doc", "r");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    CFolderNode* report = ListNode("report.doc");
    ASSERT_NE(report, nullptr);
    bool editAgain = true;
    EXPECT_TRUE(report->Rename("Report.doc", &editAgain));
    EXPECT_FALSE(editAgain);
    EXPECT_EQ(Requests("MOVE").size(), 1u);
    EXPECT_EQ(report->GetName(), "Report.doc");
    EXPECT_TRUE(Server().Exists("dx/12/typ/school/Report.doc"));
    EXPECT_FALSE(Server().Exists("dx/12/typ/school/report.doc"));
    EXPECT_TRUE(boxes.empty());
}

// The clash is found although the letter case differs: "b.doc" meets "B.DOC". The message repeats
// the name as typed, and editAgain tells the caller to reopen the label for another try.
TEST_F(DavNodesTest, RenameOntoAnotherItemsNameIsRefusedWithoutARequest) {
    Server().PutFile("dx/12/typ/school/a.doc", "a");
    Server().PutFile("dx/12/typ/school/B.DOC", "b");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    CFolderNode* a = ListNode("a.doc");
    ASSERT_NE(a, nullptr);
    bool editAgain = false;
    EXPECT_FALSE(a->Rename("b.doc", &editAgain));
    EXPECT_TRUE(editAgain);
    EXPECT_EQ(boxes, (Names{S("ファイル'b.doc'は既に存在します。別の名前を付けてください。")}));
    EXPECT_TRUE(Requests("MOVE").empty());
    EXPECT_EQ(Server().ReadFile("dx/12/typ/school/B.DOC"), "b");

    // Cleared so that the single message expected below is the one about the colon. This refusal
    // concerns the name itself and needs no other file to clash with.
    boxes.clear();
    EXPECT_FALSE(a->Rename("a:b", &editAgain));
    EXPECT_TRUE(editAgain);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(S("は使えません。")), std::string::npos);
    EXPECT_TRUE(Requests("MOVE").empty());
}

// The server keeps names apart that differ only in case, kana type or
// width; a rename onto the other name used to replace that file.
TEST_F(DavNodesTest, RenameOntoANameThatDiffersOnlyInCaseOrKanaKeepsBothFiles) {
    const std::pair<const char*, const char*> pairs[] = {
        {"Aa.txt", "aa.txt"}, {"かな.txt", "カナ.txt"}, {"ＡＢ.txt", "AB.txt"}};
    for (const auto& [one, other] : pairs) {
        // Both directions are tried, since the check must not depend on which of the two names is
        // the new one: three pairs give six renames.
        for (const auto& [from, to] : {std::pair{one, other}, std::pair{other, one}}) {
            SCOPED_TRACE(std::string(from) + " -> " + to);
            // The server takes names in UTF-8, while the list and Rename take them in code page
            // 932; hence the bare name here and S() below.
            Server().PutFile(std::string("dx/12/typ/school/") + from, "from");
            Server().PutFile(std::string("dx/12/typ/school/") + to, "to");
            ASSERT_TRUE(controller.RefreshCurrentFolder());
            CFolderNode* item = ListNode(S(from));
            ASSERT_NE(item, nullptr);
            // Emptied after the refresh, so that the comparison sees just the message of this
            // rename.
            boxes.clear();
            bool editAgain = false;
            EXPECT_FALSE(item->Rename(S(to), &editAgain));
            EXPECT_TRUE(editAgain);
            EXPECT_EQ(boxes,
                      (Names{platform::sjis("ファイル'") + S(to) +
                             platform::sjis("'は既に存在します。別の名前を付けてください。")}));
            // The contents differ on purpose: had one file replaced the other, a wrong text would
            // show it.
            EXPECT_EQ(Server().ReadFile(std::string("dx/12/typ/school/") + from), "from");
            EXPECT_EQ(Server().ReadFile(std::string("dx/12/typ/school/") + to), "to");
            // Removed straight from the disk, so that the next pass lists no leftovers and the
            // access log gains no requests.
            std::filesystem::remove(Server().DavRoot() + "/dx/12/typ/school/" + from);
            std::filesystem::remove(Server().DavRoot() + "/dx/12/typ/school/" + to);
        }
    }
    // Covers all six passes, as the log is not reset between them.
    EXPECT_TRUE(Requests("MOVE").empty());
}

TEST_F(DavNodesTest, RenamingAFolderMovesBothUrlsWithTheirSlash) {
    Server().MakeFolder("dx/12/typ/school/old");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    CFolderNode* old = tree.Children(folderItem).at(0);
    bool editAgain = false;
    ASSERT_TRUE(old->Rename("new", &editAgain));
    const std::vector<std::string> moves = Requests("MOVE");
    ASSERT_EQ(moves.size(), 1u);
    // The blank after the slash ends the address in the request line. Without the blank, the check
    // would also pass for an item inside "old".
    EXPECT_NE(moves[0].find("/dav/dx/12/typ/school/old/ "), std::string::npos) << moves[0];
    EXPECT_TRUE(Server().Exists("dx/12/typ/school/new"));
    // The node's own path follows the rename, with the slash that later requests for this folder
    // rely on.
    EXPECT_EQ(old->GetPath(), Server().DavUrl("dx/12/typ/school/new/"));
}

TEST_F(DavNodesTest, NewFolderTwiceTakesTheNextFreeName) {
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    controller.GetFolderOps().CreateSubfolder();
    EXPECT_TRUE(Server().Exists("dx/12/typ/school/新しいフォルダ"));
    // A new folder goes straight into label editing, and editedItem is its row. The check comes
    // first because that row is used as an index next.
    ASSERT_GE(list.editedItem, 0);
    EXPECT_EQ(list.GetItemNode(list.editedItem)->GetName(), S("新しいフォルダ"));

    // The first folder still has the default name, so this call has to pass it over and take "
    // (2)".
    controller.GetFolderOps().CreateSubfolder();
    EXPECT_TRUE(Server().Exists("dx/12/typ/school/新しいフォルダ (2)"));
    EXPECT_EQ(list.GetItemNode(list.editedItem)->GetName(), S("新しいフォルダ (2)"));
    // The tree shows both folders although the test has not refreshed in between.
    EXPECT_EQ(tree.ChildNames(folderItem).size(), 2u);
    const std::vector<std::string> made = Requests("MKCOL");
    ASSERT_EQ(made.size(), 2u);
    // A folder's address, as nginx takes it.
    EXPECT_NE(made[0].find("/ HTTP/"), std::string::npos) << made[0];
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DavNodesTest, FailedRequestsShowTheStatusText) {
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    // Set after a refresh that worked, so the one message below belongs to the refused
    // CreateFolder.
    controller.GetDavSession().SetCredentials("teacher", "wrong");
    EXPECT_FALSE(folder->CreateFolder("x"));
    EXPECT_EQ(boxes, (Names{S("アクセス権限がありません。")}));
    EXPECT_FALSE(Server().Exists("dx/12/typ/school/x"));
}

TEST_F(DavNodesTest, DeletedCurrentFolderMovesTheViewToItsParent) {
    Server().MakeFolder("dx/12/typ/school/gone");
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    CFolderNode* gone = tree.Children(folderItem).at(0);
    // Selecting the item makes "gone" the current folder; without this the test would delete an
    // ordinary child.
    tree.SelectItem(gone->GetTreeItem());
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    // The pointer is not used after this line, as the node leaves the tree with its folder.
    ASSERT_TRUE(gone->Delete());
    EXPECT_FALSE(Server().Exists("dx/12/typ/school/gone"));
    EXPECT_TRUE(controller.RefreshCurrentFolder());
    EXPECT_EQ(controller.GetCurrentFolder(), folder);
    EXPECT_TRUE(tree.ChildNames(folderItem).empty());
}

// A 207 reply that is no multistatus (a misconfigured proxy's page) used to
// be listed as an empty folder: the folder looked empty, and a rename found
// no name in it that the new one could clash with.
TEST(DavNodesPageTest, AFolderWhoseReplyIsNoMultistatusIsNotShownEmpty) {
    using platform::test_support::FakeHttpPeer;
    using platform::test_support::PeerScript;
    using service::test_support::Member;
    // The status alone looks like a good listing; just the body tells that it is none.
    FakeHttpPeer server(PeerScript::reply(platform::test_support::httpResponse(
        207, "<html><body><p>Sign in to use the network.</p></body></html>",
        "Content-Type: text/html\r\n")));
    test::ControllerWithViews views;
    test::SignInToServer(views.controller, server.hostPort(), outside::SchoolServer::kTeacher,
                         outside::SchoolServer::kTeacherPassword, true);
    const std::string url = views.controller.GetPathBuilder().GetSchoolSharedPath();
    const std::string path = url.substr(url.find('/', std::strlen("http://")));
    // This reply serves the first refresh. The page given to the constructor then answers the
    // second refresh and the rename. The first member is the folder itself, which is why three
    // members give two names.
    server.then(PeerScript::reply(service::test_support::XmlReply(
        207, service::test_support::Multistatus(Member(path) + Member(path + "a.doc") +
                                                Member(path + "b.doc")))));
    auto node =
        std::make_unique<CSchoolSharedFolderNode>(S("校内共有のフォルダ"), url, &views.controller);
    views.tree.SelectItem(views.tree.InsertNode(kNoTreeItem, std::move(node)));
    ASSERT_TRUE(views.controller.RefreshCurrentFolder());
    ASSERT_EQ(views.list.Names(), (Names{"a.doc", "b.doc"}));

    // Now the page arrives: the refresh has to fail and leave the two names of the good listing in
    // place.
    EXPECT_FALSE(views.controller.RefreshCurrentFolder());
    EXPECT_EQ(views.frame.boxes, (Names{S("アクセスに失敗しました。")}));
    EXPECT_EQ(views.list.Names(), (Names{"a.doc", "b.doc"}));

    views.frame.boxes.clear();
    bool editAgain = true;
    // The name is taken, yet the message is that of a failed access: the rename lists the folder
    // again, cannot read the reply, and gives up before it compares names.
    EXPECT_FALSE(views.list.GetItemNode(0)->Rename("b.doc", &editAgain));
    EXPECT_EQ(views.frame.boxes, (Names{S("アクセスに失敗しました。")}));
    // No MOVE went out, so b.doc cannot have been replaced.
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.method, "PROPFIND");
    }
}

} // namespace
} // namespace dokubox
