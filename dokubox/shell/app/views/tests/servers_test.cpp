// The folder client's window on every WebDAV server a school may run
// (Apache, nginx with dav-ext, lighttpd, rclone, sabre/dav), as the user
// works in it: the school folder listed with Japanese names and a 3 GB
// file, an upload by paste, a copy and paste, a rename, a new folder, a
// delete and the template mark of a binder file. nginx and rclone keep no
// properties of a file's own: there the mark is told as a failed request
// and the file stays as it was.

#include "dokubox/shell/app/tests/shell_fixture.h"
#include "outside/school-server/dav_servers.h"

#include <QCheckBox>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace dokubox::test {
namespace {

using outside::DavServer;
using outside::DavServerKind;

// The server of the test's kind, started for the first test of that kind
// and kept for the suite's run (the suite is one ctest entry).
class DavServerFixture : public ::testing::TestWithParam<DavServerKind> {
public:
    static void TearDownTestSuite() {
        for (auto& server : servers_) {
            server.reset();
        }
    }

protected:
    void SetUp() override {
        auto& server = servers_[static_cast<int>(GetParam())];
        if (server == nullptr) {
            server = DavServer::Start(GetParam());
        }
    }
    DavServer& Server() { return *servers_[static_cast<int>(GetParam())]; }

private:
    static inline std::unique_ptr<DavServer> servers_[std::size(outside::kDavServerKinds)];
};

// What each server does not keep: the properties the client sets of a
// file of its own (its template and author marks).
bool KeepsMarks(DavServerKind kind) {
    return kind != DavServerKind::Nginx && kind != DavServerKind::Rclone;
}

class ServersTest : public ShellTestOn<DavServerFixture> {
protected:
    void SetUp() override {
        ShellTestOn::SetUp();
        ReadyForPaste();
    }

    // A path of the school folder of school 1.
    static std::string Place(const std::string& path) { return "dx/1/typ/school/" + path; }
    // A teacher's window on the school folder's folder (UTF-8), shown by
    // clicks in the tree.
    std::unique_ptr<CFolderFrame> OpenOn(const char* folder) {
        auto frame = Open(TeacherValues());
        EXPECT_TRUE(created);
        EXPECT_NE(ClickSchoolFolder(*frame), kNoTreeItem);
        ClickChild(*frame->TreeView(), S(folder));
        return frame;
    }
    // Clicks the child folder of the selected tree item, as the user does.
    static void ClickChild(CFolderTreeView& tree, const std::string& name) {
        const TreeItem parent = tree.GetSelectedItem();
        tree.ItemOf(parent)->setExpanded(true);
        const TreeItem child = FindChild(tree, parent, name);
        ASSERT_NE(child, kNoTreeItem) << name;
        tree.scrollToItem(tree.ItemOf(child));
        ASSERT_EQ(ClickTreeItem(tree, child), child) << name;
    }
    static void TypeName(const QWidget& frame, const char* name) {
        QApplication::processEvents();
        QLineEdit* editor = OpenEditor(frame);
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(name));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_P(ServersTest, TheUsersWorkInTheSchoolFolder) {
    Server().PutFile(Place("教材/時間割.txt"), "月曜 国語");
    Server().PutFile(Place("教材/行事/予定.txt"), "運動会");
    Server().PutFile(Place("教材/book.qvx"), std::string(3000, 'q'));
    Server().MakeSparseFile(Place("教材/授業の動画.mp4"), std::uint64_t{3} << 30);
    const std::string local = root + "/local/報告書.txt";
    std::filesystem::create_directories(root + "/local");
    std::ofstream(local) << "四月の報告";

    const auto frame = OpenOn("教材");
    CFolderTreeView& tree = *frame->TreeView();
    CFileListView& list = *frame->ListView();
    EXPECT_EQ(ListNames(list),
              (Names{S("行事"), "book.qvx", S("時間割.txt"), S("授業の動画.mp4")}));
    list.SetViewStyle(LIST_STYLE_DETAILS);
    QApplication::processEvents();
    const QAbstractItemModel* rows = list.DetailsView()->model();
    EXPECT_EQ(rows->data(rows->index(ListRow(list, S("授業の動画.mp4")), 1)).toString(),
              QString::fromUtf8("3145728 KB"));
    list.SetViewStyle(LIST_STYLE_ICONS);
    QApplication::processEvents();

    // An upload: a file copied in the desktop's file manager, pasted.
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(local))});
        QGuiApplication::clipboard()->setMimeData(data);
    }
    Click(ListBlank(list));
    QTest::keyClick(list.CurrentView(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return ListRow(list, S("報告書.txt")) >= 0; }));
    EXPECT_EQ(Server().ReadFile(Place("教材/報告書.txt")), "四月の報告");

    // A copy of a server file into a folder, with the keys.
    Click(ListItem(list, S("時間割.txt").c_str()));
    QTest::keyClick(list.CurrentView(), Qt::Key_C, Qt::ControlModifier);
    ClickChild(tree, S("行事"));
    EXPECT_EQ(ListNames(list), (Names{S("予定.txt")}));
    Click(ListBlank(list));
    QTest::keyClick(list.CurrentView(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return ListRow(list, S("時間割.txt")) >= 0; }));
    EXPECT_EQ(Server().ReadFile(Place("教材/行事/時間割.txt")), "月曜 国語");
    EXPECT_EQ(Server().ReadFile(Place("教材/時間割.txt")), "月曜 国語");

    // A rename with F2.
    Click(ListItem(list, S("予定.txt").c_str()));
    QTest::keyClick(list.CurrentView(), Qt::Key_F2);
    TypeName(*frame, "年間予定.txt");
    EXPECT_EQ(Server().ReadFile(Place("教材/行事/年間予定.txt")), "運動会");
    EXPECT_FALSE(Server().Exists(Place("教材/行事/予定.txt")));

    // A new folder from the list's menu, named in its editor.
    ASSERT_TRUE(RightClickMenu(ListBlank(list), "フォルダ新規作成").picked);
    TypeName(*frame, "会議");
    EXPECT_TRUE(std::filesystem::is_directory(Server().DavRoot() + "/" + Place("教材/行事/会議")));
    EXPECT_EQ(ChildNames(tree, tree.GetSelectedItem()), (Names{S("会議")}));

    // A delete with the key, after the question.
    Click(ListItem(list, S("時間割.txt").c_str()));
    answers = {platform::BoxYes};
    QTest::keyClick(list.CurrentView(), Qt::Key_Delete);
    EXPECT_FALSE(Server().Exists(Place("教材/行事/時間割.txt")));
    EXPECT_EQ(ListNames(list), (Names{S("会議"), S("年間予定.txt")}));
    EXPECT_EQ(boxes, (Names{S("'時間割.txt' を削除してもよろしいですか？")}));
}

TEST_P(ServersTest, TheTemplateMarkIsKeptOrToldAsAFailedRequest) {
    Server().PutFile(Place("印/book.qvx"), std::string(3000, 'q'));
    const auto frame = OpenOn("印");
    CFileListView& list = *frame->ListView();
    CFolderController& controller = frame->Controller();
    const std::string url = Server().DavUrl(S(Place("印/book.qvx").c_str()));
    const int row = AdoptBinderDocument(controller, url);
    ASSERT_GE(row, 0);
    WithProperties(ListRowSpot(list, row), [](CFilePropertiesDialog* dialog) {
        auto* box = dialog->findChild<QCheckBox*>(
            QString("control%1").arg(CFilePropertiesDialog::IdTemplate));
        EXPECT_TRUE(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTest::mouseClick(Button(dialog, "OK"), Qt::LeftButton);
    });
    DavEntry entry;
    ASSERT_EQ(controller.GetDavSession().StatPath(url, entry), kDavOk);
    if (KeepsMarks(GetParam())) {
        EXPECT_EQ(entry.IsTemplate(), 1);
        EXPECT_TRUE(boxes.empty());
    } else {
        SCOPED_TRACE(std::string(Server().Name()) + " keeps no properties of a file's own");
        EXPECT_EQ(entry.IsTemplate(), 0);
        EXPECT_EQ(boxes, (Names{S("アクセスに失敗しました。")}));
    }
    EXPECT_EQ(Server().ReadFile(Place("印/book.qvx")), std::string(3000, 'q'));
    EXPECT_EQ(KeepsMarks(GetParam()), Server().KeepsDeadProperties());
}

INSTANTIATE_TEST_SUITE_P(Servers, ServersTest, ::testing::ValuesIn(outside::kDavServerKinds),
                         [](const auto& info) { return std::string(DavServerName(info.param)); });

} // namespace
} // namespace dokubox::test
