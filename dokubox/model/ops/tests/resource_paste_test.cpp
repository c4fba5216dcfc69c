// Material registered in the resource room, registered items copied within
// it and out of it, against the school server's WebDAV tree and the
// resource-room script's stand-in with its database. The registration
// settings come from the fake frame's scripted answer.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/resource_room_nodes.h"
#include "dokubox/model/ops/server_paste.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"
#include "dokubox/model/ops/transfer/drag_out.h"
#include "dokubox/model/testing/fake_views.h"
#include "dokubox/model/testing/test_support.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "outside/school-scripts/school_db.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "outside/school-scripts/testing/resource_room_rows.h"
#include "outside/school-scripts/testing/school_scripts_fixture.h"
#include "platform/message_box.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace dokubox {
namespace {

using Names = std::vector<std::string>;
using outside::SchoolServer;
namespace fs = std::filesystem;

// Registers and copies resource-room material through the nodes' PasteServerItems and
// PasteLocalFiles and through the drag-out download, then compares database rows, hidden folders
// and file trees with literal listings. SetUp signs a teacher in and inserts the three nodes that
// tests paste onto. A test puts its material on the server, scripts the settings dialog with
// Answer, pastes, and reads the job's course from frame.lastJob. The answer has to be scripted
// before the paste, which asks for it in mid-call. Text the client shows is compared after
// conversion by S, while listings read back from the server's disk and database are compared as
// plain UTF-8 literals.
std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

// The file name is stored as given, while title and author go through S. Callers here pass ASCII
// file names, for which the two encodings agree.
ResourceRoomItem Record(const char* title, const char* file, const char* author = "山田") {
    ResourceRoomItem record;
    record.title = S(title);
    record.author = S(author);
    record.file = file;
    return record;
}

using outside::test_support::TreeOf;

// The base classes supply Server() and the controller with its tree, list and frame. The tree owns
// the inserted nodes, so room, sansu and school are plain pointers that stay good only as long as
// their nodes stay in the tree.
class ResourcePasteTest : public outside::SharedSchoolScriptsTest,
                          protected test::ControllerWithViews {
protected:
    // Both paths end in a slash, so a name can be appended directly. The 12 in them is the school
    // number that SetUp puts into the start values and that RegisterOnServer writes into its rows;
    // the three have to agree.
    static constexpr const char* kRoom = "pub/12/typ/school/";
    static constexpr const char* kSchool = "dx/12/typ/school/";

    void SetUp() override {
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        SharedSchoolScriptsTest::SetUp();
        Server().MakeFolder(kSchool);
        Server().MakeFolder(std::string(kRoom) + "sansu");
        // This is a local copy: the server address, the school number and the script URL take
        // effect only with SetStartValues below. The paths for the nodes are asked of the path
        // builder after that.
        StartValues values = controller.GetStartValues();
        values.server = *service::ServerAddress::Parse("http://" + Server().HostPort());
        values.schoolId = 12;
        values.scripts.resourceRoom =
            outside::SchoolScriptUrl(Server(), outside::SchoolScript::ResourceRoom);
        controller.SetStartValues(values);
        controller.GetDavSession().SetServerHost(Server().HostPort());
        controller.GetProfile().SetAuthCredentials(SchoolServer::kTeacher,
                                                   SchoolServer::kTeacherPassword);
        controller.SetUserProfile("1", SchoolServer::kTeacher, SchoolServer::kTeacherPassword,
                                  S("山田"), "1", "1");
        auto top = std::make_unique<CResourceRoomNode>(
            S("資料室"), controller.GetPathBuilder().GetResourceRoomPath(), &controller);
        // The pointer is taken before the move in the next line empties the unique_ptr.
        room = top.get();
        roomItem = tree.InsertNode(kNoTreeItem, std::move(top));
        ResourceRoomItem folder;
        folder.isFolder = 1;
        folder.folder = "sansu";
        // The folder goes under the room's tree item, so the room has to be inserted first.
        sansu = InsertUnder(roomItem, folder);
        auto shared = std::make_unique<CSchoolSharedFolderNode>(
            S("校内共有のフォルダ"), controller.GetPathBuilder().GetSchoolSharedPath(),
            &controller);
        school = shared.get();
        tree.InsertNode(kNoTreeItem, std::move(shared));
        // The database is made by the first request.
        std::vector<ResourceRoomItem> rows;
        // RegisterOnServer and Registered open the database directly, so it has to exist before a
        // test body runs. This search is also the leading 0 in the FuncsSent expectations below.
        ASSERT_TRUE(CResourceRoomRequest(&controller).SearchNow(Url(kRoom), rows));
    }

    // The row's isFolder alone decides the node's kind. Nothing is created on the server, which is
    // how a test can get a node for a folder the server does not have.
    CFolderNode* InsertUnder(TreeItem parent, const ResourceRoomItem& row) {
        auto node = std::make_unique<CResourceRoomItemNode>(
            row.isFolder ? NODE_RESOURCE_FOLDER : NODE_RESOURCE_ITEM, row, &controller);
        CFolderNode* made = node.get();
        tree.InsertNode(parent, std::move(node));
        return made;
    }

    // The server URL of a path below the WebDAV root (UTF-8).
    std::string Url(const std::string& path) { return Server().DavUrl(S(path.c_str())); }
    // The leading 1 is the dialog result that lets a registration go ahead; the cancel test sets 2
    // instead. Records and keywords belong together by index, and several keywords of one item are
    // joined with \r. With perFile each pasted item becomes a registered item of its own; without
    // it, all of them go into one item described by the first record.
    void Answer(std::vector<ResourceRoomItem> records, Names keywords, bool perFile) {
        frame.registerAnswer = {1, std::move(records), std::move(keywords), perFile};
    }

    // A data item as a registration leaves it: its hidden folder with the
    // files and its row (location: a resource-room folder below the root).
    std::string RegisterOnServer(const std::string& location, const std::string& name,
                                 const std::string& title,
                                 const std::vector<std::pair<std::string, std::string>>& files,
                                 const std::string& keywords = {}) {
        // The first file is the one named in the row and in the returned URL, so the vector must
        // not be empty. Location "pub/12/typ/school/", name "r1" and file "a.doc" give the file
        // pub/12/typ/school/.!r1/a.doc and the URL of that same path.
        for (const auto& [file, content] : files) {
            Server().PutFile(location + ".!" + name + "/" + file, content);
        }
        // The row is written straight into the database, so preparing material this way adds
        // neither a script request nor a COPY to what the test counts later.
        outside::school::SchoolDb db(outside::SchoolDatabasePath(Server()), "");
        db.Prepare("INSERT INTO rr_items VALUES (?1, ?2, ?3, '山田', ?4, ?5, 12, 'teacher', "
                   "1300000000)")
            .Bind(1, location)
            .Bind(2, name)
            .Bind(3, title)
            .Bind(4, files.front().first)
            .Bind(5, keywords)
            .Run();
        return Url(location + ".!" + name + "/" + files.front().first);
    }

    // One text per row: title|author|file|keywords, then " => " and the content of the item's
    // hidden folder, as in "図形|山田|b.txt| => b.txt=B". Files are listed as name=content and folders
    // with a trailing slash, so one comparison covers both the row and the files on disk.
    Names Registered(const std::string& location) {
        return outside::test_support::RegisteredRows(Server(), location);
    }
    Names HiddenFolders(const std::string& location) {
        return outside::test_support::HiddenFolders(Server(), location);
    }
    // The functions the resource-room script was asked for, in order.
    std::vector<int> FuncsSent() {
        std::vector<int> funcs;
        // The marker "func" plus the form feed is five characters long, so the function number is
        // the character at + 5. Just one digit is read: a '7' there gives 7. Requests to other
        // scripts and requests without the marker are passed over.
        for (const outside::ReceivedRequest& request : outside::ReceivedRequests(Server())) {
            const std::size_t at = request.plain.find("func\x0c");
            if (request.script == "dr" && at != std::string::npos) {
                funcs.push_back(request.plain[at + 5] - '0');
            }
        }
        return funcs;
    }
    size_t Copies() { return test::RequestsOf(Server().AccessLog(), "COPY").size(); }

    CFolderNode* room = nullptr;
    CFolderNode* sansu = nullptr;
    CFolderNode* school = nullptr;
    TreeItem roomItem = kNoTreeItem;
    // Guards boxes, which the handler fills from the jobs' worker threads. The tests read boxes
    // without the lock, after the call that ran the job has returned.
    std::mutex boxMutex;
    Names boxes; // shown over the jobs' dialogs, from their worker threads
    // Declared last so that it is destroyed first: the lambda writes to boxes under boxMutex, and
    // both must outlive it. Each box is answered with OK, so a job that shows one goes on at once.
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& request) {
        const std::lock_guard<std::mutex> lock(boxMutex);
        boxes.push_back(request.text);
        return platform::BoxOk;
    }};
};

TEST_F(ResourcePasteTest, PerFileRegistrationGivesEachItemAHiddenFolderOfItsOwn) {
    Server().PutFile(std::string(kSchool) + "a.txt", "A");
    Server().PutFile(std::string(kSchool) + "b.txt", "B");
    Server().PutFile(std::string(kSchool) + "c.txt", "C");
    Server().PutFile(std::string(kSchool) + "sub/d.txt", "D");
    // A folder among them keeps its name inside its item's folder.
    const std::vector<IdNameRecord> items = {
        {NODE_DAV_FILE, Url(std::string(kSchool) + "a.txt")},
        {NODE_DAV_FILE, Url(std::string(kSchool) + "b.txt")},
        {NODE_DAV_FILE, Url(std::string(kSchool) + "c.txt")},
        {NODE_DAV_SUBFOLDER, Url(std::string(kSchool) + "sub/")}};
    // Titles set on the clipboard have to reach the settings dialog as they are; registerAsked
    // below shows that they did.
    controller.GetClipboard().SetPasteTitles({S("題")});
    // The answers follow the order of the items. The first item gets two keywords, かけ算 and 九九,
    // which come back in its row still joined by \r.
    Answer({Record("九九", "a.txt"), Record("図形", "b.txt"), Record("時計", "c.txt"),
            Record("束", "sub")},
           {S("かけ算") + "\r" + S("九九"), "", S("時間"), ""}, true);
    ASSERT_TRUE(sansu->PasteServerItems(items, 1));

    ASSERT_EQ(frame.registerAsked.size(), 1u);
    EXPECT_EQ(frame.registerAsked[0].items, items);
    EXPECT_EQ(frame.registerAsked[0].titles, (Names{S("題")}));
    EXPECT_EQ(frame.jobCaptions, (Names{S("資料室へ登録しています...")}));
    EXPECT_EQ(frame.jobAnimations, (std::vector<int>{211}));
    EXPECT_EQ(frame.lastJob->texts, (Names{S("九九"), S("図形"), S("時計"), S("束")}));
    EXPECT_EQ(frame.lastJob->steps, 4);
    EXPECT_EQ(frame.lastJob->upper, 4);
    // After SetUp's 0 each of the four items sends a pair: 1 asks for a registration name, 2
    // registers the item. The pairs alternate, so an item is finished before the next one asks for
    // its name.
    EXPECT_EQ(FuncsSent(), (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 1, 2}));
    const std::string at = std::string(kRoom) + "sansu/";
    EXPECT_EQ(Registered(at),
              (Names{"九九|山田|a.txt|かけ算\r九九 => a.txt=A", "図形|山田|b.txt| => b.txt=B",
                     "時計|山田|c.txt|時間 => c.txt=C", "束|山田|sub| => sub/ sub/d.txt=D"}));
    EXPECT_EQ(HiddenFolders(at).size(), 4u);
    // Always copies: the sources stay.
    EXPECT_EQ(Server().ReadFile(std::string(kSchool) + "a.txt"), "A");
    EXPECT_TRUE(frame.lastJob->questions.empty());
    EXPECT_TRUE(boxes.empty());
}

// Binder documents register as WebDAV material does.
TEST_F(ResourcePasteTest, GroupRegistrationPutsAFileAndAFolderTreeIntoOneItem) {
    Server().PutFile(std::string(kSchool) + "a.txt", "A");
    Server().PutFile(std::string(kSchool) + "sub/inner/deep.txt", "D");
    // Rows of the first pass stay on the server for the second, so the expected count grows: 1
    // after the WebDAV file, 2 after the binder document.
    std::size_t registered = 0;
    for (const NODE_KIND first : {NODE_DAV_FILE, NODE_BINDER_DOCUMENT}) {
        SCOPED_TRACE(first);
        Answer({Record("まとめ", "a.txt")}, {S("束")}, false);
        ASSERT_TRUE(
            room->PasteServerItems({{first, Url(std::string(kSchool) + "a.txt")},
                                    {NODE_DAV_SUBFOLDER, Url(std::string(kSchool) + "sub/")}},
                                   1));
        const Names rows = Registered(kRoom);
        // Has to stop the test when no row was added, because rows.back() below would otherwise
        // read from an empty vector or see the row of the pass before.
        ASSERT_EQ(rows.size(), ++registered);
        EXPECT_EQ(rows.back(),
                  "まとめ|山田|a.txt|束 => a.txt=A sub/ sub/inner/ sub/inner/deep.txt=D");
        EXPECT_EQ(frame.lastJob->texts, (Names{S("まとめ")}));
        EXPECT_EQ(frame.lastJob->steps, 2);
    }
    // One pair of 1 and 2 for each pass, although each pass pastes a file and a folder: the group
    // takes a single name and a single row.
    EXPECT_EQ(FuncsSent(), (std::vector<int>{0, 1, 2, 1, 2}));
    // The folder went in one COPY.
    EXPECT_EQ(Copies(), 4u);
}

// A title with a tab would split the request's fields: refused before the
// server is asked for anything. A clean one lands as a row and its hidden
// folder, and is then renamed and deleted through the script.
TEST_F(ResourcePasteTest, ARegistrationWithATabIsRefusedAndACleanOneCanBeRenamedAndDeleted) {
    Server().PutFile(std::string(kSchool) + "a.txt", "A");
    const std::vector<IdNameRecord> items = {{NODE_DAV_FILE, Url(std::string(kSchool) + "a.txt")}};
    Answer({Record("九九\tの表", "a.txt")}, {""}, false);
    EXPECT_FALSE(room->PasteServerItems(items, 1));
    EXPECT_EQ(boxes, (Names{SeparatorRefusalText()}));
    // Only SetUp's search was sent. The refusal comes before the name request, so no name is used
    // up and there is nothing to take back on the server.
    EXPECT_EQ(FuncsSent(), (std::vector<int>{0}));
    EXPECT_TRUE(HiddenFolders(kRoom).empty());
    EXPECT_TRUE(Registered(kRoom).empty());

    Answer({Record("九九の表", "a.txt")}, {""}, true);
    ASSERT_TRUE(room->PasteServerItems(items, 1));
    // The registration name is chosen on the server, so the test learns it from the disk. The size
    // is asserted because index 0 is read further down.
    ASSERT_EQ(HiddenFolders(kRoom).size(), 1u);
    EXPECT_EQ(Registered(kRoom), (Names{"九九の表|山田|a.txt| => a.txt=A"}));

    // The room as the user opens it: the new item is listed by its title.
    tree.SelectItem(roomItem);
    // Sends the second 0 of the list at the end of this test.
    ASSERT_TRUE(controller.RefreshCurrentFolder());
    EXPECT_EQ(list.Names(), (Names{"sansu", S("九九の表")}));
    // Row 0 is the folder sansu, so the new item is row 1. Its path, checked next, leads to the
    // file inside the hidden folder, while its visible name is the title.
    CFolderNode* item = list.GetItemNode(1);
    EXPECT_EQ(item->GetPath(), Url(std::string(kRoom) + HiddenFolders(kRoom)[0] + "/a.txt"));
    bool editAgain = false;
    ASSERT_TRUE(item->Rename(S("かけ算の表"), &editAgain));
    EXPECT_EQ(Registered(kRoom), (Names{"かけ算の表|山田|a.txt| => a.txt=A"}));
    ASSERT_TRUE(item->Delete());
    EXPECT_TRUE(Registered(kRoom).empty());
    EXPECT_TRUE(HiddenFolders(kRoom).empty());
    // In order: SetUp's search, name and registration of the second attempt, the listing after the
    // refresh, 7 for the rename and 3 for the delete. The refused attempt left no trace.
    EXPECT_EQ(FuncsSent(), (std::vector<int>{0, 1, 2, 0, 7, 3}));
}

TEST_F(ResourcePasteTest, CancelledSettingsRegisterNothing) {
    Server().PutFile(std::string(kSchool) + "a.txt", "A");
    // Stands for a dialog closed without OK. The paste still returns true, since a cancel is no
    // failure, but no job starts and no registration name is asked for.
    frame.registerAnswer.result = 2;
    EXPECT_TRUE(room->PasteServerItems({{NODE_DAV_FILE, Url(std::string(kSchool) + "a.txt")}}, 1));
    EXPECT_EQ(frame.registerAsked.size(), 1u);
    EXPECT_TRUE(frame.jobCaptions.empty());
    EXPECT_EQ(FuncsSent(), (std::vector<int>{0}));
}

// When the resource room gives no usable name, nothing is copied and
// nothing registered: the name request fails, or hands out a name that
// would lead out of the resource-room folder.
TEST_F(ResourcePasteTest, WithoutAUsableRegistrationNameNothingIsCopied) {
    using platform::test_support::FakeHttpPeer;
    using platform::test_support::httpResponse;
    using platform::test_support::PeerScript;
    Server().PutFile(std::string(kSchool) + "a.txt", "A");
    const std::vector<IdNameRecord> items = {{NODE_DAV_FILE, Url(std::string(kSchool) + "a.txt")}};
    ResourceRoomItem gone;
    gone.isFolder = 1;
    gone.folder = "gone"; // no such folder on the server: the script refuses
    CFolderNode* missing = InsertUnder(roomItem, gone);
    Answer({Record("九九", "a.txt")}, {""}, false);
    EXPECT_FALSE(missing->PasteServerItems(items, 1));
    // The name request 1 went out and was refused; without a name no registration 2 may follow.
    EXPECT_EQ(FuncsSent(), (std::vector<int>{0, 1}));

    // The reply reports success and hands out "../x" as the name. Joined to the room's path it
    // would point one level higher, so the paste has to fail although the script said OK.
    FakeHttpPeer script(PeerScript::reply(httpResponse(200, "DOKUBIX_QUERY_DR\n1\nOK\n../x\n")));
    // From here the script requests go to this peer and no longer reach the school server, so they
    // are counted through script.requests() instead of FuncsSent.
    StartValues values = controller.GetStartValues();
    values.scripts.resourceRoom = script.url("/dr.cgi");
    controller.SetStartValues(values);
    EXPECT_FALSE(room->PasteServerItems(items, 1));
    EXPECT_EQ(script.requests().size(), 1u) << "the name request only";

    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(Registered(kRoom).empty());
    EXPECT_TRUE(HiddenFolders(kRoom).empty());
    EXPECT_TRUE(boxes.empty());
}

// Registered items onto a WebDAV folder: one file under its title with the
// file's extension, made unique in the target; several files as a folder.
TEST_F(ResourcePasteTest, RegisteredItemsLandInAFolderUnderTheirTitles) {
    // The extension comes from the registered file, not from the title. "資料" with a.doc lands as
    // 資料.doc; "資料.txt" with a.doc would be 資料.doc again and becomes 資料(2).doc; "資料.txt" with the
    // file "a", which has no extension, keeps its own and lands as 資料.txt. The fourth item holds
    // two files and becomes the folder 二つ.
    const std::vector<IdNameRecord> items = {
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r1", "資料", {{"a.doc", "1"}})},
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r2", "資料.txt", {{"a.doc", "2"}})},
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r3", "資料.txt", {{"a", "3"}})},
        {NODE_RESOURCE_ITEM,
         RegisterOnServer(kRoom, "r4", "二つ", {{"x.txt", "X"}, {"y.txt", "Y"}})}};
    ASSERT_TRUE(school->PasteServerItems(items, 1));
    EXPECT_EQ(frame.jobCaptions, (Names{S("コピーしています...")}));
    EXPECT_EQ(frame.lastJob->steps, 4);
    EXPECT_EQ(frame.lastJob->texts, (Names{"a.doc", "a.doc", "a", "x.txt"}));
    // The same item a second time: 資料.doc and 資料(2).doc are taken, so it lands as 資料(3).doc with
    // the content 1. Nothing is overwritten and no question is asked.
    ASSERT_TRUE(school->PasteServerItems({items[0]}, 1));
    EXPECT_EQ(TreeOf(Server().DavRoot() + "/" + kSchool),
              (Names{"二つ/", "二つ/x.txt=X", "二つ/y.txt=Y", "資料(2).doc=2", "資料(3).doc=1",
                     "資料.doc=1", "資料.txt=3"}));
    // Copies: the resource room keeps its items.
    EXPECT_EQ(Registered(kRoom).size(), 4u);
    EXPECT_TRUE(boxes.empty());
}

// Every item's details are read before anything travels: one the room
// keeps none of stops the copy out of it and the download with nothing
// transferred.
TEST_F(ResourcePasteTest, AnItemWithoutDetailsStopsTheCopyAndTheDownloadBeforeAnyTransfer) {
    test::PrivateFolders folders;
    ASSERT_TRUE(controller.Initialize());
    Server().PutFile(std::string(kRoom) + ".!r9/b.txt", "2"); // on the server, not registered
    // The item with details stands first on purpose. A job that read the details item by item
    // would have copied r1 before it met r9, so zero COPY requests show that the reading comes
    // first.
    const std::vector<IdNameRecord> items = {
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r1", "資料", {{"a.doc", "1"}})},
        {NODE_RESOURCE_ITEM, Url(std::string(kRoom) + ".!r9/b.txt")}};
    school->PasteServerItems(items, 1);
    EXPECT_EQ(Copies(), 0u);
    EXPECT_EQ(TreeOf(Server().DavRoot() + "/" + kSchool), Names{});

    // The drag's items are filled in by hand and the rendering is called directly, which runs the
    // download without a real drag.
    DragOutState& state = controller.GetDragOut().State();
    state.items = items;
    controller.GetDragOut().RenderDragData();
    EXPECT_TRUE(state.localPaths.empty());
    EXPECT_EQ(TreeOf(controller.GetInstanceTempFolder() + "/"), Names{});
    // The list covers both halves of the test: the copy stopped without a box, and just the
    // download told the user.
    EXPECT_EQ(boxes, (Names{S("ダウンロードするフォルヴァンの情報が取得できません")}));
}

// A resource-room folder onto a WebDAV folder: the registered items of
// every level land side by side, without the room's own folders.
TEST_F(ResourcePasteTest, AResourceRoomFolderLandsFlatWithUntitledItemsNumbered) {
    const std::string kyozai = std::string(kRoom) + "kyozai/";
    Server().MakeFolder(kyozai + "a");
    Server().MakeFolder(kyozai + "b");
    RegisterOnServer(kyozai, "r1", "", {{"x.txt", "X"}});
    RegisterOnServer(kyozai + "a/", "r2", "", {{"y.txt", "Y"}});
    RegisterOnServer(kyozai + "b/", "r3", "表", {{"z.doc", "Z"}});
    // The item in a/ gets the plain 無題 and the one directly in kyozai the 無題(2), so the items of
    // the subfolders land before those of the folder itself. Each item becomes a folder here, even
    // with a single file, unlike items that are pasted one by one.
    ASSERT_TRUE(school->PasteServerItems({{NODE_RESOURCE_FOLDER, Url(kyozai)}}, 1));
    EXPECT_EQ(TreeOf(Server().DavRoot() + "/" + kSchool),
              (Names{"無題(2)/", "無題(2)/x.txt=X", "無題/", "無題/y.txt=Y", "表/", "表/z.doc=Z"}));
    EXPECT_EQ(frame.lastJob->texts, (Names{"kyozai"}));
}

TEST_F(ResourcePasteTest, RegisteredItemsPastedOntoAnotherFolderAreRegisteredAgain) {
    Server().MakeFolder(std::string(kRoom) + "kyozai");
    const std::vector<IdNameRecord> items = {
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r1", "九九", {{"a.doc", "1"}}, "k1\rk2")},
        {NODE_RESOURCE_ITEM,
         RegisterOnServer(kRoom, "r2", "二つ", {{"x.txt", "X"}, {"y.txt", "Y"}})},
        {NODE_RESOURCE_FOLDER, Url(std::string(kRoom) + "kyozai/")},
        {NODE_RESOURCE_FOLDER, Url(std::string(kRoom) + "kyozai/")}};
    const Names question = {
        S("資料室のフォルダはコピーできません。フォルダを除いてコピーします。よろしいですか？")};

    // 7 is the message box's No and 6 its Yes. After No the paste returns false and not even the
    // two registered items are copied.
    frame.answers = {7};
    EXPECT_FALSE(sansu->PasteServerItems(items, 1));
    EXPECT_EQ(frame.boxes, question);
    EXPECT_TRUE(frame.jobCaptions.empty());

    frame.boxes.clear();
    frame.answers = {6};
    ASSERT_TRUE(sansu->PasteServerItems(items, 1));
    EXPECT_EQ(frame.boxes, question) << "one question for both folders";
    // The captions were not cleared between the two pastes, so there is one empty caption from
    // each question.
    EXPECT_EQ(frame.captions, (Names{"", ""}));
    EXPECT_EQ(frame.jobCaptions, (Names{S("コピーしています...")}));
    EXPECT_EQ(frame.lastJob->steps, 4);
    EXPECT_EQ(frame.lastJob->texts, (Names{S("九九"), S("二つ")}));
    // Title, author, file and keywords are taken over from the source item without the settings
    // dialog being scripted; "k1\rk2" arrives with its separator.
    EXPECT_EQ(Registered(std::string(kRoom) + "sansu/"),
              (Names{"九九|山田|a.doc|k1\rk2 => a.doc=1", "二つ|山田|x.txt| => x.txt=X y.txt=Y"}));
    EXPECT_EQ(Registered(kRoom).size(), 2u) << "the originals stay";

    // A resource-room folder first: nothing at all.
    frame.boxes.clear();
    // The first item decides: with a folder in front the paste is refused without a question,
    // although a registered item follows.
    EXPECT_FALSE(sansu->PasteServerItems({items[2], items[0]}, 1));
    EXPECT_TRUE(frame.boxes.empty());
    EXPECT_EQ(frame.jobCaptions.size(), 1u);
}

TEST_F(ResourcePasteTest, LocalFilesAreUploadedIntoNewItemsAndRegistered) {
    platform::test_support::TempDir local{"dokubox-local"};
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the paste reads it.
    std::ofstream(local.path() + "/a.txt") << "A";
    std::ofstream(local.path() + "/b.txt") << "B";
    fs::create_directories(local.path() + "/f/g");
    std::ofstream(local.path() + "/f/g/c.txt") << "C";
    Answer({Record("一", "a.txt"), Record("二", "b.txt")}, {"", S("鍵")}, true);
    ASSERT_TRUE(sansu->PasteLocalFiles(
        {{NODE_NONE, local.path() + "/a.txt"}, {NODE_NONE, local.path() + "/b.txt"}}, 1));
    EXPECT_EQ(frame.jobCaptions, (Names{S("アップロードしています・・・")}));
    EXPECT_EQ(frame.lastJob->texts, (Names{S("一"), S("二")}));
    EXPECT_EQ(frame.lastJob->steps, 2);
    const std::string at = std::string(kRoom) + "sansu/";
    EXPECT_EQ(Registered(at), (Names{"一|山田|a.txt| => a.txt=A", "二|山田|b.txt|鍵 => b.txt=B"}));

    // Now as a group: the file and the folder tree f go into one hidden folder under one row, with
    // the subfolders kept.
    Answer({Record("束", "a.txt")}, {""}, false);
    ASSERT_TRUE(room->PasteLocalFiles(
        {{NODE_NONE, local.path() + "/a.txt"}, {NODE_NONE, local.path() + "/f"}}, 1));
    EXPECT_EQ(Registered(kRoom), (Names{"束|山田|a.txt| => a.txt=A f/ f/g/ f/g/c.txt=C"}));
    // Two pairs from the upload per file and one from the group.
    EXPECT_EQ(FuncsSent(), (std::vector<int>{0, 1, 2, 1, 2, 1, 2}));
    EXPECT_TRUE(boxes.empty());

    // Stopped after the first file: the group is registered with what was sent.
    Answer({Record("途中", "a.txt")}, {""}, false);
    // Works on the next job only, so it has to be set before the paste. The paste returns true in
    // spite of the stop, and the row's folder holds a.txt but no b.txt.
    frame.nextJob.cancelAtStep = 1;
    ASSERT_TRUE(sansu->PasteLocalFiles(
        {{NODE_NONE, local.path() + "/a.txt"}, {NODE_NONE, local.path() + "/b.txt"}}, 1));
    EXPECT_EQ(Registered(at).back(), "途中|山田|a.txt| => a.txt=A");
}

// Registered items dragged out of the client are saved under their titles
// in the instance folder, a title that names another place made one safe
// local name.
TEST_F(ResourcePasteTest, DraggedRegisteredItemsAreDownloadedUnderTheirTitles) {
    test::PrivateFolders folders;
    ASSERT_TRUE(controller.Initialize());
    DragOutState& state = controller.GetDragOut().State();
    // The local name is the title with the extension of the file: "資料.txt" with a.doc is saved as
    // 資料.doc. In "../外" the slash becomes an underscore, giving .._外 inside the instance folder.
    // The item with two files becomes a folder.
    state.items = {
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r1", "資料.txt", {{"a.doc", "1"}})},
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r2", "二つ", {{"x.txt", "X"}, {"y", "Y"}})},
        {NODE_RESOURCE_ITEM, RegisterOnServer(kRoom, "r3", "../外", {{"b", "2"}})}};
    controller.GetDragOut().RenderDragData();
    EXPECT_EQ(frame.jobCaptions, (Names{S("ダウンロードしています・・・")}));
    const std::string root = controller.GetInstanceTempFolder() + "/";
    EXPECT_EQ(state.localPaths, (Names{root + "資料.doc", root + "二つ", root + ".._外"}));
    EXPECT_EQ(TreeOf(root), (Names{".._外=2", "二つ/", "二つ/x.txt=X", "二つ/y=Y", "資料.doc=1"}));
    // The progress texts show the titles as registered, before they are turned into local names.
    EXPECT_EQ(frame.lastJob->texts, (Names{S("資料.txt"), S("二つ"), S("../外")}));
    EXPECT_EQ(frame.lastJob->steps, 3);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace dokubox
