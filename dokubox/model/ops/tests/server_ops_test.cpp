// The operations that change the server (delete, copy and paste, the
// template mark) against the school server stand-in, with the views and the
// frame faked: jobs run on a worker thread of their own, and a view used
// from there fails the test.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/delete_job.h"
#include "dokubox/model/ops/folder_ops.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"
#include "dokubox/model/ops/transfer/drag_out.h"
#include "dokubox/model/ops/transfer/drop_in.h"
#include "dokubox/model/ops/transfer/local_names.h"
#include "dokubox/model/ops/transfer/transfer_data.h"
#include "dokubox/model/testing/fake_views.h"
#include "dokubox/model/testing/test_support.h"
#include "dokubox/server/dav/dav_session.h"
#include "outside/school-server/loopback_proxy.h"
#include "outside/school-server/school_server.h"
#include "platform/message_box.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/text.h"
#include "service/handoff/clipboard_formats.h"
#include "service/handoff/transfer_blocks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <ne_request.h>

namespace dokubox {
namespace {

using test::FakeFrame;
using test::FakeList;
using test::FakeTree;
using Names = std::vector<std::string>;
using outside::SchoolServer;

// Runs the client's delete, clipboard, drag and drop, upload, template-mark and properties
// operations against a shared test server. SetUp connects the controller to the faked views, signs
// a teacher in and selects the school's shared folder. A test puts files on the server, lists them
// with Show, picks nodes with ListNodes and starts the operation. It then compares the server's
// files, its request log and what the views recorded. Answers for the frame and for the next job
// have to be set before the operation starts, because it runs to its end within the call.
std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

// Two lists of boxes must be kept apart: frame.boxes holds what was asked or shown through the
// owner window, boxes what the jobs showed through the platform's message box. A question before a
// job lands in the first, a failure inside it in the second.
class ServerOpsTest : public outside::SharedSchoolServerTest {
protected:
    void SetUp() override {
        SharedSchoolServerTest::SetUp();
        Server().MakeFolder("dx/12/typ/school");
        controller.SetTreeView(&tree);
        controller.SetListView(&list);
        controller.SetOwnerWindow(&frame);
        SignIn(true);
        auto node = std::make_unique<CSchoolSharedFolderNode>(
            S("校内共有のフォルダ"), controller.GetPathBuilder().GetSchoolSharedPath(),
            &controller);
        // Taken before the move, which leaves node empty; from then on the tree owns the folder
        // node.
        school = node.get();
        schoolItem = tree.InsertNode(kNoTreeItem, std::move(node));
        tree.SelectItem(schoolItem);
        list.focus = true;
        // The clipboard belongs to the whole process and would carry one test's copy into the
        // next. It can be missing, hence the check.
        if (QClipboard* clipboard = SystemClipboard()) {
            clipboard->clear();
        }
    }

    // May be called again in the middle of a test to change the role. The tests use this to copy
    // as a teacher and then paste or delete as a pupil.
    void SignIn(bool teacher) {
        test::SignInToServer(
            controller, Server().HostPort(),
            teacher ? SchoolServer::kTeacher : SchoolServer::kPupil,
            teacher ? SchoolServer::kTeacherPassword : SchoolServer::kPupilPassword, teacher);
    }

    // Lists `folder` (a path below the school folder; "" for the school
    // folder itself) into the views, as a click in the tree does.
    void Show(const std::string& folder = {}) {
        // The school folder is listed first even when a subfolder is wanted, since its tree
        // children are then searched by name. Only one level is looked through: "src" is found,
        // "src/sub" is not. A failed assertion leaves this helper but not the calling test, which
        // goes on.
        tree.SelectItem(schoolItem);
        ASSERT_TRUE(controller.RefreshCurrentFolder());
        if (folder.empty()) {
            return;
        }
        for (CFolderNode* child : tree.Children(schoolItem)) {
            if (child->GetName() == S(folder.c_str())) {
                tree.SelectItem(child->GetTreeItem());
                ASSERT_TRUE(controller.RefreshCurrentFolder());
                return;
            }
        }
        FAIL() << "no folder " << folder;
    }
    CNodeList ListNodes(const Names& names) {
        // The result follows the order of `names`, not that of the list, so a test can decide
        // which item a job meets first. A name that is not shown fails the test but is otherwise
        // skipped.
        CNodeList nodes;
        for (const std::string& name : names) {
            bool found = false;
            for (int i = 0; i < list.GetItemCount(); ++i) {
                if (list.GetItemNode(i)->GetName() == S(name.c_str())) {
                    nodes.Add(list.GetItemNode(i));
                    found = true;
                }
            }
            EXPECT_TRUE(found) << name;
        }
        return nodes;
    }
    // The request lines of one method since the server's log was last emptied. Listings and setup
    // requests count as well, so a test asks for the method its operation sends.
    std::vector<std::string> Requests(const std::string& method) {
        return test::RequestsOf(Server().AccessLog(), method);
    }
    // Takes the path as it is, for calls that work on the server's files. SchoolUrl takes UTF-8
    // too but converts it with S before the URL is built, so "資料.doc" can be written the same way
    // for both.
    std::string SchoolPath(const std::string& path) { return "dx/12/typ/school/" + path; }
    std::string SchoolUrl(const std::string& path) {
        return Server().DavUrl(SchoolPath(S(path.c_str())));
    }
    // A lock of another client on the item: its DELETE is then refused.
    void LockOnServer(const std::string& path) {
        // A session of its own, so the client under test knows nothing of the lock and cannot
        // present its token.
        CDavSession other(nullptr);
        other.SetServerHost(Server().HostPort());
        other.SetCredentials(SchoolServer::kTeacher, SchoolServer::kTeacherPassword);
        // neon keeps only a pointer to the request body, so this string has to live until
        // SendRequest has returned. As a local of this function it does, and the lambda can hold
        // it by reference.
        const std::string body =
            "<?xml version=\"1.0\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/>"
            "</D:lockscope><D:locktype><D:write/></D:locktype><D:owner>other</D:owner>"
            "</D:lockinfo>";
        ASSERT_EQ(other.SendRequest(SchoolUrl(path), "LOCK", {}, "[lock]",
                                    [&body](ne_request* request) {
                                        ne_set_request_body_buffer(request, body.data(),
                                                                   body.size());
                                        return true;
                                    }),
                  kDavOk);
    }
    // Reads the raw bytes of one of the client's own formats. The length comes from the byte
    // array, so zero bytes in a block survive.
    std::string ClipboardBlock(std::string_view format) {
        const QMimeData* data = SystemClipboard()->mimeData();
        const QByteArray bytes = data->data(TransferMimeType(format));
        return bytes.toStdString();
    }
    void PutOnClipboard(const std::string& block) {
        auto* data = new QMimeData;
        data->setData(TransferMimeType(service::kFormatHdropEx),
                      QByteArray(block.data(), static_cast<qsizetype>(block.size())));
        // Hands the data over to the clipboard, which deletes it; the test must not.
        SystemClipboard()->setMimeData(data);
    }

    // A local folder of the test with files (UTF-8 paths below it, "x/"
    // for folders).
    std::string LocalTree(const std::vector<std::pair<std::string, std::string>>& files) {
        // An entry ending in "/" makes an empty folder and its content is ignored; for a file the
        // folders above it are made as needed. The paths must not be empty, because the last
        // character is read. The returned base ends in a slash, so callers append names directly.
        for (const auto& [path, content] : files) {
            const std::string full = local.path() + "/" + path;
            if (path.back() == '/') {
                std::filesystem::create_directories(full);
                continue;
            }
            std::filesystem::create_directories(std::filesystem::path(full).parent_path());
            std::ofstream(full, std::ios::binary) << content;
        }
        return local.path() + "/";
    }
    // Offers local paths as a file manager does, as a URI list and without any of the client's own
    // formats. The files need not exist, which the upload failure test uses.
    void PutFilesOnClipboard(const std::vector<std::string>& paths) {
        auto* data = new QMimeData;
        const std::string list = service::BuildUriList(paths);
        data->setData(kFileListMimeType,
                      QByteArray(list.data(), static_cast<qsizetype>(list.size())));
        SystemClipboard()->setMimeData(data);
    }

    platform::test_support::TempDir local{"dokubox-local"};
    // Declared before the tree, so it is destroyed after it: the nodes in the tree were made with
    // the controller's address and must not outlive it.
    CFolderController controller;
    FakeTree tree;
    FakeList list;
    FakeFrame frame;
    CFolderNode* school = nullptr;
    TreeItem schoolItem = kNoTreeItem;
    // The handler runs on the jobs' worker threads, so it takes this lock to add to boxes. It is
    // declared after both and so goes first, before what its lambda uses.
    std::mutex boxMutex;
    Names boxes; // the boxes of the jobs, shown from their worker threads
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& request) {
        const std::lock_guard<std::mutex> lock(boxMutex);
        boxes.push_back(request.text);
        return platform::BoxOk;
    }};
};

TEST_F(ServerOpsTest, DeleteAsksOnceThenDeletesEachSelectedItemWithOneRequest) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().PutFile(SchoolPath("b.txt"), "b");
    Server().PutFile(SchoolPath("c.txt"), "c");
    Server().PutFile(SchoolPath("full/inner/deep.txt"), "d");
    Server().PutFile(SchoolPath("keep/x.txt"), "x");
    Show();
    // 6 is the message box's Yes. One answer is enough because the question is asked once for the
    // whole selection.
    frame.answers = {6};
    // Starts at a value the call does not produce, so the check for 1 shows that the call wrote
    // it.
    int started = -1;
    EXPECT_TRUE(controller.GetDeleteJob().DeleteSelection(
        ListNodes({"a.txt", "b.txt", "c.txt", "full"}), &started));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(frame.captions, (Names{S("複数ファイルの削除の確認")}));
    EXPECT_EQ(frame.boxes, (Names{S("これらの 4 個のファイルを削除してもよろしいですか？")}));
    EXPECT_EQ(frame.jobCaptions, (Names{S("削除しています...")}));
    EXPECT_EQ(frame.jobAnimations, (std::vector<int>{212}));
    EXPECT_EQ(frame.lastJob->texts, (Names{"a.txt", "b.txt", "c.txt", "full"}));
    // The steps are the selected items, not the files in them: the folder with its deep tree
    // counts as one.
    EXPECT_EQ(frame.lastJob->upper, 4);
    const std::vector<std::string> deletes = Requests("DELETE");
    ASSERT_EQ(deletes.size(), 4u);
    // The folder's URL ends in a slash, and the blank after it is the one before the protocol
    // version in the request line. This single request removes the whole tree, so inner/deep.txt
    // never gets one of its own.
    EXPECT_NE(deletes[3].find("/school/full/ "), std::string::npos) << deletes[3];
    for (const char* gone : {"a.txt", "b.txt", "c.txt", "full"}) {
        EXPECT_FALSE(Server().Exists(SchoolPath(gone))) << gone;
    }
    EXPECT_EQ(Server().ReadFile(SchoolPath("keep/x.txt")), "x");
    EXPECT_TRUE(boxes.empty());
}

// No answer is scripted here, and what the frame then replies does not count as Yes. Each case
// therefore ends with the question.
TEST_F(ServerOpsTest, TheQuestionFitsTheSelectionAndNoDeletesNothing) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().MakeFolder(SchoolPath("empty"));
    Show();
    // The wording has three forms: one folder with its contents, one file, and several items with
    // their number. A file and a folder together use the third, with 2 in the text.
    const struct {
        Names selection;
        const char* caption;
        std::string text;
    } cases[] = {
        {{"empty"},
         "フォルダの削除の確認",
         S("フォルダ 'empty' とフォルダ内のすべてのファイルを削除してもよろしいですか？")},
        {{"a.txt"}, "ファイルの削除の確認", S("'a.txt' を削除してもよろしいですか？")},
        {{"a.txt", "empty"},
         "複数ファイルの削除の確認",
         S("これらの 2 個のファイルを削除してもよろしいですか？")},
    };
    for (const auto& c : cases) {
        frame.captions.clear();
        frame.boxes.clear();
        int started = -1;
        EXPECT_FALSE(controller.GetDeleteJob().DeleteSelection(ListNodes(c.selection), &started));
        EXPECT_EQ(started, 0);
        EXPECT_EQ(frame.captions, (Names{S(c.caption)}));
        EXPECT_EQ(frame.boxes, (Names{c.text}));
    }
    EXPECT_TRUE(frame.jobCaptions.empty());
    EXPECT_TRUE(Requests("DELETE").empty());
    EXPECT_TRUE(Server().Exists(SchoolPath("a.txt")));
}

TEST_F(ServerOpsTest, AFailedDeleteStopsTheJobAndNamesTheFailure) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().PutFile(SchoolPath("b.txt"), "b");
    Server().PutFile(SchoolPath("c.txt"), "c");
    // Locked before the job runs, so b.txt is refused in the middle of a selection of three.
    LockOnServer("b.txt");
    Show();
    frame.answers = {6};
    int started = 0;
    EXPECT_FALSE(controller.GetDeleteJob().DeleteSelection(ListNodes({"a.txt", "b.txt", "c.txt"}),
                                                           &started));
    // Tells whether the job ran, not whether it succeeded: here it is 1 together with a false
    // result, after a No it is 0.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(boxes, (Names{S("他のユーザが操作（ロック）しています。")}));
    EXPECT_FALSE(Server().Exists(SchoolPath("a.txt")));
    EXPECT_TRUE(Server().Exists(SchoolPath("b.txt")));
    EXPECT_TRUE(Server().Exists(SchoolPath("c.txt")));
    // One for a.txt, which went through, and one for b.txt, which was refused. c.txt was never
    // tried: the first failure ends the job, and what was deleted before it stays deleted.
    EXPECT_EQ(Requests("DELETE").size(), 2u);
}

TEST_F(ServerOpsTest, ServerGoneDuringADeleteEndsTheJobWithItsFailure) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().PutFile(SchoolPath("b.txt"), "b");
    Server().PutFile(SchoolPath("c.txt"), "c");
    Show();
    // Held by pointer so that the step handler can destroy it while the job is running. The folder
    // was listed before the proxy is set, so only the deletes pass through it.
    auto proxy = std::make_unique<outside::LoopbackProxy>();
    service::ProxySettings through;
    through.enabled = 1;
    through.port = proxy->Port();
    std::snprintf(through.hostName, sizeof through.hostName, "127.0.0.1");
    controller.GetDavSession().SetProxy(through);
    // The way to the server goes before the second item.
    frame.nextJob.onStep = [&proxy](int step) {
        // Step 1 has deleted a.txt by then. Closing the proxy at step 2 makes the request for
        // b.txt fail at the connection and not with an answer from the server.
        if (step == 2) {
            proxy.reset();
        }
    };
    frame.answers = {6};
    int started = 0;
    EXPECT_FALSE(controller.GetDeleteJob().DeleteSelection(ListNodes({"a.txt", "b.txt", "c.txt"}),
                                                           &started));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(boxes, (Names{S("アクセスに失敗しました。")}));
    EXPECT_FALSE(Server().Exists(SchoolPath("a.txt")));
    EXPECT_TRUE(Server().Exists(SchoolPath("b.txt")));
    EXPECT_TRUE(Server().Exists(SchoolPath("c.txt")));
}

TEST_F(ServerOpsTest, PupilDeletesOnlyOutsideRestrictedPlaces) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    SignIn(false);
    Show();
    // The first argument names the flags to clear, the second those to set. Here the restriction
    // is set, further down the same call with the arguments swapped lifts it.
    school->ChangeFlags(0, NODE_FLAG_STUDENT_READ_ONLY);
    // One more answer than is used: the restricted attempt must be refused before any question,
    // which the empty frame.boxes confirms.
    frame.answers = {6, 6};
    int started = -1;
    EXPECT_FALSE(controller.GetDeleteJob().DeleteSelection(ListNodes({"a.txt"}), &started));
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(frame.boxes.empty()) << "refused without a question";
    EXPECT_TRUE(Requests("DELETE").empty());

    school->ChangeFlags(NODE_FLAG_STUDENT_READ_ONLY, 0);
    EXPECT_TRUE(controller.GetDeleteJob().DeleteSelection(ListNodes({"a.txt"}), &started));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(Server().Exists(SchoolPath("a.txt")));
}

TEST_F(ServerOpsTest, CopyPutsTheItemsTheirFolderAndNoTitlesForServerFiles) {
    for (const char* name : {"a.txt", "b.txt", "資料.doc"}) {
        Server().PutFile(SchoolPath(std::string("src/") + name), "x");
    }
    Show("src");
    EXPECT_TRUE(controller.GetClipboard().CopySelection(ListNodes({"a.txt", "b.txt", "資料.doc"})));
    const std::optional<std::vector<service::TransferRecord>> records =
        service::ParseHdropEx(ClipboardBlock(service::kFormatHdropEx));
    ASSERT_TRUE(records.has_value());
    // The block takes 6 bytes plus 5 for each record on top of its URL. Three files thus give 21
    // bytes and the three URL lengths; a URL stored in another form or padded would change the
    // sum.
    std::size_t size = 6;
    for (const char* name : {"a.txt", "b.txt", "資料.doc"}) {
        size += SchoolUrl(std::string("src/") + name).size() + 5;
    }
    EXPECT_EQ(ClipboardBlock(service::kFormatHdropEx).size(), size);
    EXPECT_EQ(*records, (std::vector<service::TransferRecord>{{8, SchoolUrl("src/a.txt")},
                                                              {8, SchoolUrl("src/b.txt")},
                                                              {8, SchoolUrl("src/資料.doc")}}));
    // The source folder travels in a format of its own and with its trailing slash. The drop and
    // paste rules need it to recognise a paste back onto the folder the items came from.
    EXPECT_EQ(service::ReadTextBlock(ClipboardBlock(service::kFormatFromPath)), SchoolUrl("src/"));
    EXPECT_FALSE(
        SystemClipboard()->mimeData()->hasFormat(TransferMimeType(service::kFormatFolvaneTitle)));
    EXPECT_TRUE(frame.jobCaptions.empty()) << "nothing is downloaded before it is asked for";
}

// Another program pasting the copy as files gets local copies, downloaded
// when it asks, inside the instance folder under safe names.
TEST_F(ServerOpsTest, CopiedItemsAskedForAsFilesAreDownloadedFirst) {
    // Set up before Initialize in the tests that download, so that GetInstanceTempFolder leads to
    // a folder of this test.
    test::PrivateFolders folders;
    ASSERT_TRUE(controller.Initialize());
    // A byte that opens a two-byte character in Shift-JIS, repeated past any short buffer: a text
    // conversion on the way would damage it.
    const std::string binary(5000, '\x93');
    Server().PutFile(SchoolPath("src/a.bin"), binary);
    // The percent signs are part of the file's name. If the client decoded them once more, the
    // name would become ../../x and lead out of the instance folder; it has to stay one component,
    // as the expected path shows.
    Server().PutFile(SchoolPath("src/..%2F..%2Fx"), "hostile name");
    Server().PutFile(SchoolPath("src/f/1.txt"), "one");
    Server().PutFile(SchoolPath("src/f/g/2.txt"), "two");
    Show("src");
    ASSERT_TRUE(controller.GetClipboard().CopySelection(ListNodes({"a.bin", "..%2F..%2Fx", "f"})));
    // Asking for the file list is what starts the download, and the call returns only when the
    // copies are there. Until this line nothing has been fetched.
    const QByteArray list = SystemClipboard()->mimeData()->data(kFileListMimeType);
    EXPECT_EQ(frame.jobCaptions, (Names{S("ダウンロードしています・・・")}));
    const auto paths = service::ParseUriList(std::string_view(list.constData(), list.size()));
    ASSERT_TRUE(paths.has_value());
    const std::string root = controller.GetInstanceTempFolder() + "/";
    EXPECT_EQ(*paths, (Names{root + "a.bin", root + "..%2F..%2Fx", root + "f"}));
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(root + "a.bin"), binary);
    EXPECT_EQ(read(root + "..%2F..%2Fx"), "hostile name");
    EXPECT_EQ(read(root + "f/1.txt"), "one");
    EXPECT_EQ(read(root + "f/g/2.txt"), "two");
    // Files are counted here, also those inside the folder: a.bin, the percent name, f/1.txt and
    // f/g/2.txt. The paths handed on are just the three copied items.
    EXPECT_EQ(frame.lastJob->upper, 4);
    EXPECT_EQ(Requests("GET").size(), 4u);
    // Asked again: the same copies, no second download.
    EXPECT_EQ(SystemClipboard()->mimeData()->data(kFileListMimeType), list);
    EXPECT_EQ(Requests("GET").size(), 4u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ServerOpsTest, WhatCouldNotBeDownloadedIsNamedAndNotHandedOn) {
    test::PrivateFolders folders;
    ASSERT_TRUE(controller.Initialize());
    Server().PutFile(SchoolPath("fine.txt"), "f");
    Server().PutFile(SchoolPath("gone.txt"), "g");
    Server().PutFile(SchoolPath("blocked.txt"), "b");
    Show();
    // A folder where the copy of blocked.txt would go.
    std::filesystem::create_directories(controller.GetInstanceTempFolder() + "/blocked.txt");
    // gone.txt is copied while it still exists and removed right after, so its download is asked
    // of a server that no longer has it.
    ASSERT_TRUE(controller.GetClipboard().CopySelection(
        ListNodes({"gone.txt", "fine.txt", "blocked.txt"})));
    std::filesystem::remove(Server().DavRoot() + "/" + SchoolPath("gone.txt"));
    const QByteArray list = SystemClipboard()->mimeData()->data(kFileListMimeType);
    // The failures lie before and after fine.txt in the copy order. It still arrives, so one
    // failed file does not end the download, and only what is complete is handed on.
    EXPECT_EQ(service::ParseUriList(std::string_view(list.constData(), list.size())),
              (Names{controller.GetInstanceTempFolder() + "/fine.txt"}));
    // One box at the end, with the failed names in the order they were copied.
    EXPECT_EQ(boxes,
              (Names{S("ファイルのダウンロードに失敗しました") + "\n\ngone.txt\nblocked.txt"}));
}

TEST_F(ServerOpsTest, ATargetThatAskedForTheClientsOwnFormatGetsNoDownload) {
    test::PrivateFolders folders;
    ASSERT_TRUE(controller.Initialize());
    Server().PutFile(SchoolPath("a.txt"), "a");
    Show();
    ASSERT_TRUE(controller.GetClipboard().CopySelection(ListNodes({"a.txt"})));
    // Set by hand, as if the drop target had asked for the client's own block. Rendering then
    // marks the data ready without a job, because the block already holds the URLs.
    controller.GetDragOut().State().askedFormat = TransferMimeType(service::kFormatHdropEx);
    controller.GetDragOut().RenderDragData();
    EXPECT_EQ(controller.GetDragOut().State().dataReady, 1);
    EXPECT_TRUE(controller.GetDragOut().State().localPaths.empty());
    EXPECT_TRUE(frame.jobCaptions.empty());
    // A new copy starts afresh: nothing of the one before is named.
    ASSERT_TRUE(controller.GetClipboard().CopySelection(ListNodes({"a.txt"})));
    EXPECT_EQ(controller.GetDragOut().State().dataReady, 0);
}

// What may be dropped where, with which effect (0 none, 1 copy, 2 move).
TEST_F(ServerOpsTest, DropEffectsFollowTheRules) {
    Server().PutFile(SchoolPath("src/a.txt"), "a");
    Server().MakeFolder(SchoolPath("dst"));
    const std::string base = LocalTree({{"l.txt", "l"}});
    Show();
    // The children come in name order, so dst is 0 and src is 1. The assertion on the name below
    // catches a change of that order before the cases use the wrong folder.
    CFolderNode* src = tree.Children(schoolItem).at(1);
    CFolderNode* dst = tree.Children(schoolItem).at(0);
    ASSERT_EQ(dst->GetName(), "dst");
    // Builds what a drag from this client or another instance carries: one server file and the
    // folder it came from. The last argument is null because there are no titles to pass.
    auto serverItems = [&](const std::string& url, const std::string& from) {
        auto* data = new QMimeData;
        PutServerItems(*data, {{NODE_DAV_FILE, url}}, from, nullptr);
        return std::unique_ptr<QMimeData>(data);
    };
    auto localFiles = [&] {
        auto* data = new QMimeData;
        const std::string list = service::BuildUriList({base + "l.txt"});
        data->setData(kFileListMimeType,
                      QByteArray(list.data(), static_cast<qsizetype>(list.size())));
        return std::unique_ptr<QMimeData>(data);
    };
    const std::string fileUrl = SchoolUrl("src/a.txt");
    const std::string srcUrl = SchoolUrl("src/");
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        CFolderNode* target;
        bool pupilRestricted;
        int proposed;
        int effect;
    };
    // Filled by push_back because a case owns its data through a unique_ptr: an initializer list
    // would have to copy the cases.
    std::vector<Case> cases;
    cases.push_back({"a server file onto another folder: the proposal",
                     serverItems(fileUrl, srcUrl), dst, false, 2, 2});
    cases.push_back({"the same with Ctrl", serverItems(fileUrl, srcUrl), dst, false, 1, 1});
    // The same data as in the first case, but the target is the folder named as the source, so
    // even a proposed move is turned into no effect.
    cases.push_back({"onto its own folder", serverItems(fileUrl, srcUrl), src, false, 2, 0});
    cases.push_back({"local files: always a copy", localFiles(), dst, false, 2, 1});
    cases.push_back({"by a pupil into a restricted place", localFiles(), dst, true, 2, 0});
    cases.push_back({"an item of another server",
                     serverItems("http://elsewhere.example/dav/a.txt", srcUrl), dst, false, 2, 0});
    cases.push_back({"no target", localFiles(), nullptr, false, 2, 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignIn(!c.pupilRestricted);
        // Clears the flag and sets it again only if the case wants it, so no case inherits the
        // state of the one before. The flag is put on the school folder while the drop goes to dst
        // below it: the restriction has to hold for subfolders too.
        school->ChangeFlags(NODE_FLAG_STUDENT_READ_ONLY,
                            c.pupilRestricted ? NODE_FLAG_STUDENT_READ_ONLY : 0);
        // The faked tree answers with pointNode for whatever position it is asked about, so the
        // coordinates 10, 10 below carry no meaning.
        tree.pointInside = true;
        tree.pointNode = c.target;
        controller.GetDropIn().OnDragEnter(c.data.get());
        // In and out: the proposed effect goes in and the permitted one comes back. For local
        // files a proposed 2 comes back as 1.
        int effect = c.proposed;
        controller.GetDropIn().OnDragOver(10, 10, &effect, c.data.get());
        EXPECT_EQ(effect, c.effect);
        // The target is looked at only when an effect is expected, since the last case has none. A
        // refused drop must not highlight its folder.
        EXPECT_EQ(tree.dropHighlight, c.effect != 0 ? c.target->GetTreeItem() : kNoTreeItem);
        controller.GetDropIn().OnDragLeave();
        EXPECT_EQ(tree.dropHighlight, kNoTreeItem);
    }
    // The last case ran as a teacher, but role and flag are set again so that the drops below do
    // not depend on the order of the cases.
    school->ChangeFlags(NODE_FLAG_STUDENT_READ_ONLY, 0);
    SignIn(true);

    // Drops: local files uploaded, a server file moved.
    tree.pointNode = dst;
    int effect = 2;
    // The temporary data lives until the end of the statement, that is, through the whole of
    // OnDrop. The move that was offered is reported back as a copy, so the source of the drag
    // keeps its file.
    controller.GetDropIn().OnDrop(10, 10, &effect, localFiles().get());
    EXPECT_EQ(effect, 1);
    EXPECT_EQ(Server().ReadFile(SchoolPath("dst/l.txt")), "l");
    effect = 2;
    controller.GetDropIn().OnDrop(10, 10, &effect, serverItems(fileUrl, srcUrl).get());
    // The effect stays 2 because the server itself has moved the file: one MOVE request, and
    // nothing left in src.
    EXPECT_EQ(effect, 2);
    EXPECT_EQ(Server().ReadFile(SchoolPath("dst/a.txt")), "a");
    EXPECT_FALSE(Server().Exists(SchoolPath("src/a.txt")));
    EXPECT_EQ(Requests("MOVE").size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST(LocalNamesTest, EveryServerNameBecomesOneSafeComponent) {
    // From a server name in the code page to one local UTF-8 component. "../x" becomes .._x, since
    // only the slash is replaced, while "..", "." and the empty name would not name a file and
    // become "_". The last case cuts 300 characters to 255, the usual limit of a file name on
    // Linux.
    const std::pair<std::string, std::string> cases[] = {
        {"a.txt", "a.txt"},
        {"a/b", "a_b"},
        {"../x", ".._x"},
        {"..", "_"},
        {".", "_"},
        {"", "_"},
        {"tab\there", "tab_here"},
        {"\x95\x5C.txt", "表.txt"}, // the second byte of 表 is no separator
        {std::string(300, 'n'), std::string(255, 'n')},
    };
    for (const auto& [server, local] : cases) {
        EXPECT_EQ(SafeLocalName(server), local) << server;
    }
    // The way back, from a local UTF-8 name to the server's code page. There is no result when a
    // character does not exist there, as with the heart, or when the name contains a backslash.
    EXPECT_EQ(ServerNameOf("資料.doc"), S("資料.doc"));
    EXPECT_EQ(ServerNameOf("♥.txt"), std::nullopt);
    EXPECT_EQ(ServerNameOf("a\\b"), std::nullopt);
    // A Linux desktop's wave dash as the code page's; its yen sign is the
    // code page's backslash, no name.
    EXPECT_EQ(ServerNameOf("10月\u301C11月.txt"), S("10月～11月.txt"));
    EXPECT_EQ(ServerNameOf("a\u00A5b"), std::nullopt);
}

TEST_F(ServerOpsTest, CopyOfABinderDocumentFirstCarriesEveryTitle) {
    Server().PutFile(SchoolPath("book.qvx"), "q");
    Server().PutFile(SchoolPath("a.txt"), "a");
    Show();
    DavEntry entry = test::MakeEntry("book.qvx", false, 1);
    // The listing has shown book.qvx as an ordinary item, so a second node of the binder kind is
    // placed in the list and its row used. The list owns it from here.
    const int row = controller.GetListPane().Adopt(
        std::make_unique<CDavItemNode>(NODE_BINDER_DOCUMENT, entry, &controller));
    // The binder document has to stand first: with ordinary files alone the title format is left
    // out, as the copy test above shows. Once it is there, it names a.txt as well.
    CNodeList nodes;
    nodes.Add(list.GetItemNode(row));
    nodes.Add(ListNodes({"a.txt"}).GetAt(0));
    ASSERT_TRUE(controller.GetClipboard().CopySelection(nodes));
    EXPECT_EQ(service::ParseTitleList(ClipboardBlock(service::kFormatFolvaneTitle)),
              (Names{"book.qvx", "a.txt"}));
    EXPECT_EQ(service::ParseHdropEx(ClipboardBlock(service::kFormatHdropEx))->front().kind, 13u);
}

// Copy of two files and a folder into a folder holding one of the names in
// another letter case: one question, naming the file that would be replaced.
TEST_F(ServerOpsTest, PasteAsksOncePerClashAndNoLeavesOnlyThatItem) {
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "はい" : "いいえ");
        // Empties the request log together with the files. Without it the second pass would count
        // the two COPY requests of the first as well.
        Server().Reset();
        Server().PutFile(SchoolPath("src/a.txt"), "new a");
        Server().PutFile(SchoolPath("src/b.txt"), "new b");
        Server().PutFile(SchoolPath("src/f/x.txt"), "new x");
        // Differs from src/b.txt in case only. The question names this spelling, and after a Yes
        // the new content sits under it; a second file b.txt must not appear.
        Server().PutFile(SchoolPath("dst/B.TXT"), "old B");
        Show("src");
        ASSERT_TRUE(controller.GetClipboard().CopySelection(ListNodes({"a.txt", "b.txt", "f"})));
        Show("dst");
        EXPECT_TRUE(controller.GetClipboard().CanPasteHere());
        // Given to the next job, so it has to be set before Paste. One answer suffices, since
        // a.txt and f meet nothing in dst.
        frame.nextJob.overwriteAnswers = {overwrite ? OVERWRITE_YES : OVERWRITE_NO};
        EXPECT_TRUE(controller.GetClipboard().Paste());
        EXPECT_EQ(frame.lastJob->questions,
                  (Names{S("'B.TXT'ファイルは既に存在します。上書きしますか？")}));
        EXPECT_EQ(Server().ReadFile(SchoolPath("dst/a.txt")), "new a");
        EXPECT_EQ(Server().ReadFile(SchoolPath("dst/f/x.txt")), "new x");
        EXPECT_EQ(Server().ReadFile(SchoolPath("dst/B.TXT")), overwrite ? "new b" : "old B");
        EXPECT_FALSE(Server().Exists(SchoolPath("dst/b.txt")));
        // With No the clash is skipped without a request, which leaves the copies of a.txt and f;
        // with Yes there are three. The progress texts name the skipped file too.
        EXPECT_EQ(Requests("COPY").size(), overwrite ? 3u : 2u);
        EXPECT_EQ(frame.lastJob->texts, (Names{"a.txt", "b.txt", "f"}));
        // The list shows the pasted items.
        EXPECT_EQ(list.Names(), (Names{"a.txt", "B.TXT", "f"}));
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(ServerOpsTest, PasteRefusals) {
    Server().PutFile(SchoolPath("src/a.txt"), "a");
    Server().PutFile(SchoolPath("src/sub/b.txt"), "b");
    // The same path as on this server, under another host: the refusal has to come from the host
    // and not from the path.
    const std::string foreign =
        service::BuildHdropEx({{8, "http://elsewhere.example/dav/dx/12/typ/school/a.txt"}});
    // The steps are functions because they have to run in turn inside the loop: first something is
    // copied while src is shown, then the role may change, then the target is opened.
    struct Case {
        const char* name;
        std::function<void()> prepare; // puts something on the clipboard
        std::function<void()> target;  // shows the target
        bool pupil;
        Names boxes;
    };
    const std::vector<Case> cases = {
        {"onto the source folder",
         [&] { controller.GetClipboard().CopySelection(ListNodes({"a.txt"})); },
         [&] { Show("src"); },
         false,
         {S("コピー元とコピー先が同じです")}},
        {"a folder into itself",
         [&] { controller.GetClipboard().CopySelection(ListNodes({"sub"})); },
         [&] {
             // Show reaches one level only, so sub is found by hand: the first child of the school
             // folder is src, and its first child is sub.
             Show("src");
             tree.SelectItem(tree.Children(tree.Children(schoolItem).at(0)->GetTreeItem())
                                 .at(0)
                                 ->GetTreeItem());
             ASSERT_TRUE(controller.RefreshCurrentFolder());
         },
         false,
         {S("コピーは許可されていません")}},
        {"an item of another server",
         [&] { PutOnClipboard(foreign); },
         [&] { Show(); },
         false,
         {S("コピーは許可されていません")}},
        {"a pupil in a restricted place",
         [&] { controller.GetClipboard().CopySelection(ListNodes({"a.txt"})); },
         [&] {
             Show();
             school->ChangeFlags(0, NODE_FLAG_STUDENT_READ_ONLY);
         },
         true,
         {S("生徒は貼り付けできません。")}},
        {"a garbage block",
         [&] { PutOnClipboard(std::string(10000, '\x7f')); },
         [&] { Show(); },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignIn(true);
        // Lifts the restriction an earlier case may have left behind; otherwise it would still
        // hold for the next one.
        school->ChangeFlags(NODE_FLAG_STUDENT_READ_ONLY, 0);
        Show("src");
        c.prepare();
        // Only after the copy has been made as a teacher, so that the refusal belongs to the paste
        // alone.
        if (c.pupil) {
            SignIn(false);
        }
        c.target();
        frame.boxes.clear();
        // The boxes are compared after both calls, and one at most is expected: asking whether a
        // paste is possible and trying it must not both tell the user. The garbage block shows
        // none, because there is nothing to paste.
        EXPECT_FALSE(controller.GetClipboard().CanPasteHere());
        EXPECT_FALSE(controller.GetClipboard().Paste());
        EXPECT_EQ(frame.boxes, c.boxes);
    }
    EXPECT_TRUE(frame.jobCaptions.empty());
    EXPECT_TRUE(Requests("COPY").empty());
}

TEST_F(ServerOpsTest, PasteGoesToTheSelectedFolderOrTheShownOneNeverToAFile) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Server().PutFile(SchoolPath("into/keep.txt"), "k");
    Server().PutFile(SchoolPath("other/z.txt"), "z");
    Show("other");
    ASSERT_TRUE(controller.GetClipboard().CopySelection(ListNodes({"z.txt"})));
    Show();
    // A file is no place to paste into, and the shown folder is not taken in its stead: the target
    // is null and pasting is off. A selected folder is the target itself, and with nothing
    // selected, -1, it is the folder shown.
    list.selectedItem = list.FindItem("a.txt");
    EXPECT_EQ(controller.GetClipboard().GetPasteTargetNode(), nullptr);
    EXPECT_FALSE(controller.GetClipboard().CanPasteHere());
    list.selectedItem = list.FindItem("into");
    EXPECT_EQ(controller.GetClipboard().GetPasteTargetNode()->GetName(), "into");
    // The clipboard keeps its items after a paste, so the same copy can be pasted again further
    // down into the school folder.
    ASSERT_TRUE(controller.GetClipboard().Paste());
    EXPECT_EQ(Server().ReadFile(SchoolPath("into/z.txt")), "z");
    list.selectedItem = -1;
    EXPECT_EQ(controller.GetClipboard().GetPasteTargetNode(), school);
    ASSERT_TRUE(controller.GetClipboard().Paste());
    EXPECT_EQ(Server().ReadFile(SchoolPath("z.txt")), "z");
}

// The copy engine's rules, one paste each: the clipboard's items are given
// to the target straight.
TEST_F(ServerOpsTest, ClashesMergesAndAnswers) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // below the school folder
        Names items;                                            // in "src"
        std::deque<int> answers;
        Names questions;
        std::vector<std::pair<std::string, std::string>> after; // content, "" = absent
        Names boxes;
    };
    const std::string fileClash = S("ファイルは既に存在します。上書きしますか？");
    const std::string folderClash = S("フォルダは既に存在します。上書きしますか？");
    // The merge case shows how the answers are used up. Yes for 'x' lets the folders merge, No for
    // 1.txt keeps o1, and the third answer replaces 2.txt and also settles 3.txt, which gets no
    // question. new.txt meets nothing and is copied without one. In the last case gone.txt is
    // never put on the server, and its absence costs neither a box nor the item after it.
    const std::vector<Case> cases = {
        {"a free name: one copy, no question",
         {{"src/a.txt", "A"}},
         {"a.txt"},
         {},
         {},
         {{"dst/a.txt", "A"}},
         {}},
        {"a folder meets a file: the job stops there",
         {{"src/x/in.txt", "I"}, {"src/y.txt", "Y"}, {"dst/x", "file"}},
         {"x", "y.txt"},
         {},
         {},
         {{"dst/x", "file"}, {"dst/y.txt", ""}},
         {S("同じ名前でファイルからフォルダ、フォルダからファイルへコピーできません。")}},
        {"folders merge: a question per clash until すべて上書き",
         {{"src/x/1.txt", "n1"},
          {"src/x/2.txt", "n2"},
          {"src/x/3.txt", "n3"},
          {"src/x/new.txt", "new"},
          {"dst/x/1.txt", "o1"},
          {"dst/x/2.txt", "o2"},
          {"dst/x/3.txt", "o3"}},
         {"x"},
         {OVERWRITE_YES, OVERWRITE_NO, OVERWRITE_ALL},
         {"'x'" + folderClash, "'1.txt'" + fileClash, "'2.txt'" + fileClash},
         {{"dst/x/1.txt", "o1"},
          {"dst/x/2.txt", "n2"},
          {"dst/x/3.txt", "n3"},
          {"dst/x/new.txt", "new"},
          {"src/x/1.txt", "n1"}},
         {}},
        {"ｷｬﾝｾﾙ at the first clash: nothing after it",
         {{"src/a.txt", "A"}, {"src/b.txt", "B"}, {"src/c.txt", "C"}, {"dst/a.txt", "old"}},
         {"a.txt", "b.txt", "c.txt"},
         {OVERWRITE_CANCEL},
         {"'a.txt'" + fileClash},
         {{"dst/a.txt", "old"}, {"dst/b.txt", ""}, {"dst/c.txt", ""}},
         {}},
        {"an item deleted meanwhile is skipped",
         {{"src/b.txt", "B"}},
         {"gone.txt", "b.txt"},
         {},
         {},
         {{"dst/b.txt", "B"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server().Reset();
        Server().MakeFolder(SchoolPath("dst"));
        // Made for each case, because a case need not put a file into both folders and Show("dst")
        // fails without its folder.
        Server().MakeFolder(SchoolPath("src"));
        for (const auto& [path, content] : c.files) {
            Server().PutFile(SchoolPath(path), content);
        }
        Show("dst");
        std::vector<IdNameRecord> items;
        for (const std::string& name : c.items) {
            // The kind follows from the name: no dot means a folder, whose URL then needs the
            // trailing slash. Names in the table above have to keep to this.
            const bool folder = name.find('.') == std::string::npos;
            items.push_back(IdNameRecord{folder ? NODE_DAV_SUBFOLDER : NODE_DAV_FILE,
                                         SchoolUrl("src/" + name + (folder ? "/" : ""))});
        }
        frame.nextJob.overwriteAnswers = c.answers;
        boxes.clear();
        // The items are given to the shown folder directly, so the checks that Paste makes
        // beforehand play no part. The cases are judged by questions, files and boxes, since the
        // result differs between them.
        controller.GetCurrentFolder()->PasteServerItems(items, 1);
        EXPECT_EQ(frame.lastJob->questions, c.questions);
        for (const auto& [path, content] : c.after) {
            if (content.empty()) {
                EXPECT_FALSE(Server().Exists(SchoolPath(path))) << path;
            } else {
                EXPECT_EQ(Server().ReadFile(SchoolPath(path)), content) << path;
            }
        }
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST_F(ServerOpsTest, PastedLocalFilesAndFoldersAreUploadedWithTheirBytes) {
    // The length is given because the first byte is a zero, at which the literal would otherwise
    // end: \0, \x01, \xFF, \r, \n, \x1A and four characters of text make 10. The blank also ends
    // the hex escape before the e.
    const std::string binary("\0\x01\xFF\r\n\x1A end", 10);
    const std::string base = LocalTree({{"a.txt", "alpha"},
                                        {"b.bin", binary},
                                        {"資料.doc", std::string(100000, 'd')},
                                        {"unit/1.txt", "one"},
                                        {"unit/deeper/2.txt", "two"}});
    // Makes unit a folder that exists on both sides. The upload has to merge into it, without a
    // question and without touching old.txt.
    Server().PutFile(SchoolPath("unit/old.txt"), "kept");
    Show();
    PutFilesOnClipboard({base + "a.txt", base + "b.bin", base + "資料.doc", base + "unit"});
    EXPECT_TRUE(controller.GetClipboard().CanPasteHere());
    EXPECT_TRUE(controller.GetClipboard().Paste());
    EXPECT_EQ(Server().ReadFile(SchoolPath("a.txt")), "alpha");
    EXPECT_EQ(Server().ReadFile(SchoolPath("b.bin")), binary);
    EXPECT_EQ(Server().ReadFile(SchoolPath("資料.doc")), std::string(100000, 'd'));
    EXPECT_EQ(Server().ReadFile(SchoolPath("unit/1.txt")), "one");
    EXPECT_EQ(Server().ReadFile(SchoolPath("unit/deeper/2.txt")), "two");
    EXPECT_EQ(Server().ReadFile(SchoolPath("unit/old.txt")), "kept");
    // One for each file at any depth. unit/deeper is the one folder the server lacks, which gives
    // the single MKCOL checked below.
    EXPECT_EQ(Requests("PUT").size(), 5u);
    // The existing folder is merged, the missing one made.
    EXPECT_EQ(Requests("MKCOL").size(), 1u);
    EXPECT_EQ(frame.jobCaptions, (Names{S("アップロードしています・・・")}));
    // The job counts files, so unit adds two steps and not one.
    EXPECT_EQ(frame.lastJob->upper, 5);
    EXPECT_EQ(frame.lastJob->steps, 5);
    EXPECT_EQ(frame.lastJob->texts.front(), "a.txt");
    EXPECT_TRUE(boxes.empty());
    // The list shows what came.
    EXPECT_EQ(list.Names(), (Names{"unit", "a.txt", "b.bin", S("資料.doc")}));
}

TEST_F(ServerOpsTest, UploadAsksAboutTheServersSpellingAndNoSkipsOnlyThatFile) {
    const std::string base =
        LocalTree({{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
    Server().PutFile(SchoolPath("A.TXT"), "old A");
    Server().PutFile(SchoolPath("c.txt"), "old c");
    Show();
    PutFilesOnClipboard({base + "a.txt", base + "b.txt", base + "c.txt"});
    // The first answer goes to A.TXT and the second to c.txt; b.txt lies between them but meets
    // nothing and uses up none.
    frame.nextJob.overwriteAnswers = {OVERWRITE_NO, OVERWRITE_YES};
    EXPECT_TRUE(controller.GetClipboard().Paste());
    EXPECT_EQ(frame.lastJob->questions,
              (Names{S("'A.TXT'ファイルは既に存在します。上書きしますか？"),
                     S("'c.txt'ファイルは既に存在します。上書きしますか？")}));
    // The local name is a.txt, but the server's A.TXT counts as the same file. After No neither
    // its content nor its spelling changes, and no second file appears beside it.
    EXPECT_EQ(Server().ReadFile(SchoolPath("A.TXT")), "old A");
    EXPECT_FALSE(Server().Exists(SchoolPath("a.txt")));
    EXPECT_EQ(Server().ReadFile(SchoolPath("b.txt")), "new b");
    EXPECT_EQ(Server().ReadFile(SchoolPath("c.txt")), "new c");
    EXPECT_TRUE(boxes.empty());
}

// A file the job itself has just sent is a clash for a later one of the
// same name but for case: the question names it, "いいえ" keeps it.
TEST_F(ServerOpsTest, AFileTheJobSentClashesWithALaterOneOfTheSameName) {
    // The two files sit in different local folders, so both can be pasted at once and would land
    // in the same server folder.
    const std::string base = LocalTree({{"x/a.txt", "first"}, {"y/A.TXT", "second"}});
    Show();
    PutFilesOnClipboard({base + "x/a.txt", base + "y/A.TXT"});
    frame.nextJob.overwriteAnswers = {OVERWRITE_NO};
    EXPECT_TRUE(controller.GetClipboard().Paste());
    EXPECT_EQ(frame.lastJob->questions,
              (Names{S("'a.txt'ファイルは既に存在します。上書きしますか？")}));
    EXPECT_EQ(Server().ReadFile(SchoolPath("a.txt")), "first");
    EXPECT_FALSE(Server().Exists(SchoolPath("A.TXT")));
    // Only x/a.txt was sent; the skipped file costs no request.
    EXPECT_EQ(Requests("PUT").size(), 1u);
}

TEST_F(ServerOpsTest, WhatCouldNotBeUploadedIsNamedAtTheEnd) {
    const std::string base = LocalTree({{"fine.txt", "f"}, {"♥.txt", "h"}});
    Show();
    // vanished.txt was never made, so it cannot be read. The heart has no place in the code page,
    // so that file has no server name. fine.txt stands between them and must still arrive.
    PutFilesOnClipboard({base + "vanished.txt", base + "fine.txt", base + "♥.txt"});
    EXPECT_TRUE(controller.GetClipboard().Paste());
    EXPECT_EQ(Server().ReadFile(SchoolPath("fine.txt")), "f");
    ASSERT_EQ(boxes.size(), 1u);
    // The box lists the full local paths in the order of the paste. They are converted for the
    // expectation as well, so that the heart comes out the same on both sides.
    EXPECT_EQ(boxes[0], S("ファイルのアップロードに失敗しました") + "\n\n" +
                            platform::utf8ToCp932(base + "vanished.txt") + "\n" +
                            platform::utf8ToCp932(base + "♥.txt"));
}

// A server that answers the PUT with 404: the file is not reported done.
TEST_F(ServerOpsTest, APutAnswered404IsAFailure) {
    using platform::test_support::FakeHttpPeer;
    using platform::test_support::httpResponse;
    using platform::test_support::PeerScript;
    const std::string base = LocalTree({{"a.txt", "a"}});
    FakeHttpPeer peer(PeerScript::reply(httpResponse(500, "")));
    // Describes the target itself and nothing in it, so the upload sees an empty folder, has no
    // clash to ask about and goes straight to the PUT.
    const std::string listing =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>"
        "<D:href>/dav/up/</D:href><D:propstat><D:prop><D:creationdate>2020-01-01T00:00:00Z"
        "</D:creationdate><D:resourcetype><D:collection/></D:resourcetype></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>";
    peer.then(PeerScript::reply(
                  httpResponse(207, listing, "Content-Type: application/xml; charset=utf-8\r\n")))
        .then(PeerScript::reply(httpResponse(404, "")));
    // Session and folder both have to point at the peer, or the upload would go to the school
    // server.
    controller.GetDavSession().SetServerHost(peer.hostPort());
    test::ScriptedFolder folder("up", peer.url("/dav/up/"), &controller);
    std::vector<IdNameRecord> files{{0, base + "a.txt"}};
    EXPECT_FALSE(folder.PasteLocalFiles(files, 1));
    // Asserted because the second request is read by index below. The file's content did go out,
    // so the failure is due to the answer alone.
    ASSERT_TRUE(peer.waitForRequests(2));
    EXPECT_EQ(peer.requests().at(1).method, "PUT");
    EXPECT_EQ(peer.requests().at(1).body, "a");
    EXPECT_EQ(boxes, (Names{S("ファイルのアップロードに失敗しました") + "\n\n" +
                            platform::utf8ToCp932(base + "a.txt")}));
}

TEST_F(ServerOpsTest, TemplateMarkOnTheServer) {
    Server().PutFile(SchoolPath("book.qvx"), "q");
    const std::string url = SchoolUrl("book.qvx");
    // Set to -1 so that the 0 expected below can only come from the call.
    int mark = -1;
    ASSERT_TRUE(controller.GetFolderOps().GetTemplateFlag(url, &mark));
    EXPECT_EQ(mark, 0);
    ASSERT_TRUE(controller.GetFolderOps().SetTemplateFlag(url, 1));
    DavEntry entry;
    // Reads the property from the server once more past GetTemplateFlag, so the check does not
    // rest on the function being tested.
    ASSERT_EQ(controller.GetDavSession().StatPath(url, entry), kDavOk);
    EXPECT_EQ(entry.IsTemplate(), 1);
    ASSERT_TRUE(controller.GetFolderOps().GetTemplateFlag(url, &mark));
    EXPECT_EQ(mark, 1);
    ASSERT_TRUE(controller.GetFolderOps().SetTemplateFlag(url, 0));
    ASSERT_TRUE(controller.GetFolderOps().GetTemplateFlag(url, &mark));
    EXPECT_EQ(mark, 0);
    // Clearing the mark is a request of its own just as setting it is; reading it sends none of
    // these.
    EXPECT_EQ(Requests("PROPPATCH").size(), 2u);

    // An item the server does not have carries no mark.
    mark = -1;
    // A missing item is an answer and not a failure: the status is not negative, so the call
    // returns true, and the 0 written at its start stays.
    EXPECT_TRUE(controller.GetFolderOps().GetTemplateFlag(SchoolUrl("missing.qvx"), &mark));
    EXPECT_EQ(mark, 0);
    // Neither an ftp address nor a bare file name is an HTTP URL. Both calls have to give up
    // before the session is used, so the log must not grow.
    const std::size_t sent = Server().AccessLog().size();
    EXPECT_FALSE(controller.GetFolderOps().GetTemplateFlag("ftp://elsewhere/book.qvx", &mark));
    EXPECT_FALSE(controller.GetFolderOps().SetTemplateFlag("book.qvx", 1));
    EXPECT_EQ(Server().AccessLog().size(), sent);
}

TEST_F(ServerOpsTest, PropertiesThatChangedSomethingListTheFolderAgain) {
    Server().PutFile(SchoolPath("a.txt"), "a");
    Show();
    CFolderNode* node = ListNodes({"a.txt"}).GetAt(0).Get();
    // Added behind the client's back: b.txt shows up in the list only once the folder is listed
    // again, which makes it the sign of a refresh.
    Server().PutFile(SchoolPath("b.txt"), "b");
    // With 2 the dialog reports no change and the list stays as it was; with 1 the folder is
    // listed again. ShowProperties returns true either way, so its result does not tell the two
    // apart.
    frame.propertiesResult = 2;
    EXPECT_TRUE(controller.GetFolderOps().ShowProperties(node, true));
    EXPECT_EQ(list.Names(), (Names{"a.txt"}));
    frame.propertiesResult = 1;
    // The node is taken from the list anew rather than from the pointer fetched at the start.
    EXPECT_TRUE(controller.GetFolderOps().ShowProperties(list.GetItemNode(0), false));
    EXPECT_EQ(list.Names(), (Names{"a.txt", "b.txt"}));
    ASSERT_EQ(frame.propertiesShown.size(), 2u);
    // The second argument of ShowProperties has to reach the frame unchanged, true in the first
    // call and false in the second.
    EXPECT_TRUE(frame.propertiesShown[0].second);
    EXPECT_FALSE(frame.propertiesShown[1].second);
}

} // namespace
} // namespace dokubox
