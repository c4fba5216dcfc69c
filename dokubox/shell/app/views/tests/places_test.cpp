// The places of a teacher's tree that come from the school's user
// directory and the binder area, against the directory script's stand-in
// and the WebDAV tree of the test server.

#include "dokubox/shell/app/tests/shell_fixture.h"
#include "outside/recording-program/testing/recordings.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_db.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "platform/testing/posted_events.h"

#include <QLineEdit>

namespace dokubox::test {
namespace {

class PlacesTest : public ShellTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        return outside::WithSchoolScripts();
    }
    std::map<std::string, std::string> SchoolValues(bool pupil = false) {
        auto values = pupil ? PupilValues() : TeacherValues();
        values["SchoolID"] = "12";
        values["LoginID"] = outside::SchoolServer::kTeacher;
        values["LoginPass"] = outside::SchoolServer::kTeacherPassword;
        values["CgiURL"] =
            "dr=D,user=" +
            outside::SchoolScriptUrl(Server(), outside::SchoolScript::UserDirectory) +
            ",retrv=R,study=S";
        return values;
    }
    std::map<std::string, std::string> ResourceRoomValues(bool pupil = false) {
        auto values = SchoolValues(pupil);
        values["CgiURL"] =
            "dr=" + outside::SchoolScriptUrl(Server(), outside::SchoolScript::ResourceRoom) +
            ",user=U,retrv=R,study=S";
        return values;
    }
    // A registered data item of the resource room's top folder, as a
    // registration leaves it: the row and the hidden folder with its file.
    void RegisterItem(const std::string& name, const std::string& title, const std::string& file) {
        Server().PutFile("pub/12/typ/school/.!" + name + "/" + file, "data");
        outside::school::SchoolDb db(outside::SchoolDatabasePath(Server()), "");
        db.Prepare("INSERT INTO rr_items VALUES ('pub/12/typ/school/', ?1, ?2, ?3, ?4, '', 12, "
                   "'teacher', 1300000000)")
            .Bind(1, name)
            .Bind(2, title)
            .Bind(3, std::string("山田"))
            .Bind(4, file)
            .Run();
    }
    // Shows the resource room, as the user opens it, with one item
    // registered in it (the room's database is made by its first request).
    void ShowResourceRoomWith(CFolderFrame& frame, const std::string& name,
                              const std::string& title, const std::string& file) {
        CFolderTreeView& tree = *frame.TreeView();
        const TreeItem room = FindChild(tree, RootItem(tree), S("資料室"));
        ASSERT_NE(room, kNoTreeItem);
        ClickItem(tree, room);
        RegisterItem(name, title, file);
        ClickItem(tree, RootItem(tree));
        ClickItem(tree, room);
    }
    std::vector<outside::ReceivedRequest> ResourceRoomRequests() {
        std::vector<outside::ReceivedRequest> found;
        for (const auto& r : outside::ReceivedRequests(Server())) {
            if (r.script == "dr") {
                found.push_back(r);
            }
        }
        return found;
    }
    // Expands the item as the user opens it and waits for its listing.
    static void Expand(CFolderTreeView& tree, TreeItem item) {
        tree.scrollToItem(tree.ItemOf(item));
        tree.ItemOf(item)->setExpanded(true);
        QApplication::processEvents();
    }
    // Walks down from the root by display names (UTF-8), expanding each
    // level; the last item, or kNoTreeItem where a name is missing.
    static TreeItem Walk(CFolderTreeView& tree, const std::vector<const char*>& names) {
        TreeItem item = RootItem(tree);
        for (const char* name : names) {
            Expand(tree, item);
            item = FindChild(tree, item, S(name));
            if (item == kNoTreeItem) {
                ADD_FAILURE() << "no " << name;
                return kNoTreeItem;
            }
        }
        return item;
    }
    static void ClickItem(CFolderTreeView& tree, TreeItem item) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          tree.visualItemRect(tree.ItemOf(item)).center(),
                          QApplication::doubleClickInterval() + 10);
        QApplication::processEvents();
    }
    std::vector<outside::ReceivedRequest> DirectoryRequests() {
        std::vector<outside::ReceivedRequest> found;
        for (const auto& r : outside::ReceivedRequests(Server())) {
            if (r.script == "user") {
                found.push_back(r);
            }
        }
        return found;
    }
};

// The demo's teacher, on the demo's own start values, finds the demo class
// and its pupils, and a pupil's box opens without a failure.
TEST_F(PlacesTest, TheDemoTeacherFindsTheDemoClassAndItsPupils) {
    outside::PutDemoSchool(Server());
    const auto frame = Open(outside::DemoStartValues(Server(), false));
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    Expand(tree, RootItem(tree));
    const TreeItem binders = FindChild(tree, RootItem(tree), S("フォルヴァン"));
    Expand(tree, binders);
    TreeItem item = FindChild(tree, binders, S("生徒の個人フォルヴァン"));
    for (const char* level : {"令和8年度", "3年", "3年2組"}) {
        ASSERT_NE(item, kNoTreeItem) << level;
        Expand(tree, item);
        item = FindChild(tree, item, S(level));
    }
    ASSERT_NE(item, kNoTreeItem);
    Expand(tree, item);
    EXPECT_EQ(ChildNames(tree, item), (Names{S("佐藤 さくら"), S("鈴木 はると")}));
    const TreeItem pupil = FindChild(tree, item, S("佐藤 さくら"));
    ClickItem(tree, pupil);
    ASSERT_EQ(tree.GetSelectedItem(), pupil);
    EXPECT_EQ(frame->ListView()->GetColumnMode(), LIST_COLUMNS_BINDER);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
}

TEST_F(PlacesTest, ATeachersTreeWalksTheDirectoryToAPupilsBinderBox) {
    Server().PutFile("sys/12/usr/s0401/folvane/kadai.qvx", "k");
    const auto frame = Open(SchoolValues());
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    Expand(tree, RootItem(tree));
    const TreeItem binders = FindChild(tree, RootItem(tree), S("フォルヴァン"));
    ASSERT_NE(binders, kNoTreeItem);
    Expand(tree, binders);
    EXPECT_EQ(
        ChildNames(tree, binders),
        (Names{S("生徒の個人フォルヴァン"), S("山田の個人フォルヴァン"), S("学級のフォルヴァン")}));

    const TreeItem pupilBinders = FindChild(tree, binders, S("生徒の個人フォルヴァン"));
    Expand(tree, pupilBinders);
    EXPECT_EQ(ChildNames(tree, pupilBinders), (Names{S("平成21年度"), S("平成22年度")}));
    const TreeItem year = FindChild(tree, pupilBinders, S("平成21年度"));
    Expand(tree, year);
    EXPECT_EQ(ChildNames(tree, year), (Names{S("1年"), S("2年")}));
    const TreeItem grade = FindChild(tree, year, S("1年"));
    Expand(tree, grade);
    EXPECT_EQ(ChildNames(tree, grade), (Names{S("1年1組"), S("1年2組")}));
    const TreeItem classItem = FindChild(tree, grade, S("1年2組"));
    Expand(tree, classItem);
    EXPECT_EQ(ChildNames(tree, classItem), (Names{S("青木 一郎"), S("石井 花子")}));

    // Opening a pupil shows that pupil's binder box with the binder columns.
    const TreeItem pupil = FindChild(tree, classItem, S("青木 一郎"));
    ClickItem(tree, pupil);
    ASSERT_EQ(tree.GetSelectedItem(), pupil);
    CFileListView& list = *frame->ListView();
    ASSERT_TRUE(WaitFor([&] { return ListNames(list) == Names{"kadai.qvx"}; }));
    EXPECT_EQ(list.GetColumnMode(), LIST_COLUMNS_BINDER);
    EXPECT_EQ(tree.GetItemNode(pupil)->GetPath(), Server().DavUrl("sys/12/usr/s0401/folvane/"));
    // A teacher may add to a pupil's box but not paste onto the box itself.
    EXPECT_TRUE(tree.GetItemNode(pupil)->CanCreateFolder());
    EXPECT_EQ(tree.GetItemNode(pupil)->GetFlags() & NODE_FLAG_CAN_PASTE, 0u);

    // The directory was asked once per level: years, grades, classes, pupils.
    const auto requests = DirectoryRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[3].plain.find("func\x0C"
                                     "3\x09"),
              std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlacesTest, APupilIdThatIsNoSinglePathElementIsNeverRequested) {
    const auto frame = Open(SchoolValues());
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem grade = Walk(tree, {"ドクボックス", "生徒の個人フォルダ", "平成21年度", "1年"});
    ASSERT_NE(grade, kNoTreeItem);
    {
        outside::school::SchoolDb db(outside::SchoolDatabasePath(Server()), "");
        for (const char* id : {"../t1", "a/b", ".."}) {
            db.Prepare("INSERT INTO pupils VALUES (12, 2009, 4, ?1, ?2)")
                .Bind(1, std::string(id))
                .Bind(2, std::string("x") + id)
                .Run();
        }
    }
    Expand(tree, grade);
    const TreeItem classItem = FindChild(tree, grade, S("1年2組"));
    ASSERT_NE(classItem, kNoTreeItem);
    Expand(tree, classItem);
    EXPECT_EQ(ChildNames(tree, classItem), (Names{S("青木 一郎"), S("石井 花子")}));
    const TreeItem pupil = FindChild(tree, classItem, S("石井 花子"));
    ClickItem(tree, pupil);
    EXPECT_EQ(tree.GetItemNode(pupil)->GetPath(), Server().DavUrl("dx/12/usr/s0402/"));
    for (const std::string& line : Server().AccessLog()) {
        EXPECT_EQ(line.find("t1"), std::string::npos) << line;
        EXPECT_EQ(line.find("/usr/a/"), std::string::npos) << line;
        EXPECT_EQ(line.find("/usr/../"), std::string::npos) << line;
    }
}

TEST_F(PlacesTest, APupilSeesOnlyThePupilsPlaces) {
    const auto frame = Open(SchoolValues(true));
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    Expand(tree, RootItem(tree));
    const TreeItem folders = FindChild(tree, RootItem(tree), S("ドクボックス"));
    const TreeItem binders = FindChild(tree, RootItem(tree), S("フォルヴァン"));
    Expand(tree, folders);
    Expand(tree, binders);
    for (const std::string& name : ChildNames(tree, folders)) {
        EXPECT_EQ(name.find(S("生徒の")), std::string::npos) << name;
    }
    EXPECT_EQ(ChildNames(tree, binders),
              (Names{S("佐藤の個人フォルヴァン"), S("学級のフォルヴァン")}));
    const TreeItem classBox = FindChild(tree, binders, S("学級のフォルヴァン"));
    ASSERT_NE(classBox, kNoTreeItem);
    EXPECT_EQ(tree.GetItemNode(classBox)->GetPath(),
              Server().DavUrl("sys/12/typ/school/3/2/folvane/"));
    EXPECT_FALSE(tree.GetItemNode(classBox)->CanCreateFolder()) << "read-only for pupils";
    EXPECT_TRUE(DirectoryRequests().empty());
}

TEST_F(PlacesTest, TheResourceRoomListsItsFoldersAndItemsThroughItsScript) {
    Server().MakeFolder("pub/12/typ/school/sansu");
    const auto frame = Open(ResourceRoomValues());
    ASSERT_TRUE(created);
    CFolderTreeView& tree = *frame->TreeView();
    const TreeItem room = FindChild(tree, RootItem(tree), S("資料室"));
    ASSERT_NE(room, kNoTreeItem);
    // The database is made by the first request.
    ClickItem(tree, room);
    RegisterItem("r1", "九九の表", "kuku.pdf");
    RegisterItem("r2", "九九の表", "kuku2.pdf");
    RegisterItem("../x", "悪い", "a.pdf");
    ClickItem(tree, RootItem(tree));
    ClickItem(tree, room);
    CFileListView& list = *frame->ListView();
    // Two items with the same title stay apart; the hostile row is left out.
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 3; })) << list.GetItemCount();
    EXPECT_EQ(ListNames(list), (Names{"sansu", S("九九の表"), S("九九の表")}));
    EXPECT_EQ(list.GetColumnMode(), LIST_COLUMNS_RESOURCE_ROOM);
    EXPECT_EQ(ChildNames(tree, room), (Names{"sansu"}));
    CFolderNode* item = list.GetItemNode(1);
    EXPECT_EQ(item->GetKind(), NODE_RESOURCE_ITEM);
    EXPECT_EQ(item->GetColumnText(1), S("山田"));
    EXPECT_EQ(item->GetPath(), Server().DavUrl("pub/12/typ/school/.!r1/kuku.pdf"));
    EXPECT_EQ(ResourceRoomRequests().back().plain.find("../x"), std::string::npos);

    // Rename and delete go through the script; a refused name sends nothing.
    bool editAgain = false;
    const std::size_t sent = ResourceRoomRequests().size();
    EXPECT_FALSE(item->Rename("a?b", &editAgain));
    EXPECT_TRUE(editAgain);
    EXPECT_EQ(ResourceRoomRequests().size(), sent);
    ASSERT_TRUE(item->Rename(S("かけ算の表"), &editAgain));
    EXPECT_EQ(item->GetName(), S("かけ算の表"));
    // The second item is deleted as the user does it: a click, Delete, Yes.
    {
        QAbstractItemView* view = list.CurrentView();
        view->setFocus();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(2, 0)).center(),
                          QApplication::doubleClickInterval() + 10);
        answers = {platform::BoxYes};
        boxes.clear();
        QTest::keyClick(view, Qt::Key_Delete);
        ASSERT_TRUE(WaitFor([&] { return !Server().Exists("pub/12/typ/school/.!r2"); }));
        EXPECT_EQ(boxes.size(), 1u) << "the question only";
        ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 2; }));
    }
    {
        outside::school::SchoolDb db(outside::SchoolDatabasePath(Server()), "");
        auto rows = db.Prepare("SELECT folder, title FROM rr_items WHERE location = ?1 "
                               "ORDER BY folder");
        rows.Bind(1, std::string("pub/12/typ/school/"));
        std::vector<std::string> found;
        while (rows.Step()) {
            found.push_back(rows.Text(0) + "=" + rows.Text(1));
        }
        EXPECT_EQ(found, (Names{"../x=悪い", "r1=かけ算の表"}));
    }

    // A resource-room folder is renamed and deleted by the script too.
    CFolderNode* sansu = tree.GetItemNode(FindChild(tree, room, "sansu"));
    ASSERT_NE(sansu, nullptr);
    ASSERT_TRUE(sansu->Rename("sugaku", &editAgain));
    EXPECT_TRUE(Server().Exists("pub/12/typ/school/sugaku"));
    ASSERT_TRUE(sansu->Delete());
    EXPECT_FALSE(Server().Exists("pub/12/typ/school/sugaku"));
}

// A registered file of a Japanese name opens in the browser like any other:
// its address reaches the browser escaped, without the login.
TEST_F(PlacesTest, AResourceRoomItemOfAJapaneseNameOpens) {
    const std::string records = root + "/records";
    std::filesystem::create_directories(records);
    const platform::test_support::ScopedEnv recordDir("VALTO_RECORD_DIR", records);
    const platform::test_support::ScopedEnv browser("VALTO_BROWSER", std::string(RECORD_OPEN));
    const auto frame = Open(ResourceRoomValues());
    ASSERT_TRUE(created);
    ShowResourceRoomWith(*frame, "r1", "ソフト一覧", "ソフト 一覧.pdf");
    CFileListView& list = *frame->ListView();
    ASSERT_TRUE(WaitFor([&] { return ListRow(list, S("ソフト一覧")) >= 0; }));
    boxes.clear();
    DoubleClickRow(list, ListRow(list, S("ソフト一覧")));
    ASSERT_TRUE(WaitFor([&] { return outside::ReadRecordings(records).size() == 1; }));
    const outside::Recording r = outside::ReadRecordings(records)[0];
    EXPECT_EQ(r.args, (Names{"http://" + Server().HostPort() + "/dav/pub/12/typ/school/.%21r1/" +
                             "%e3%82%bd%e3%83%95%e3%83%88%20%e4%b8%80%e8%a6%a7.pdf"}));
    EXPECT_EQ(r.cmdline.find(outside::SchoolServer::kTeacherPassword), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

// A pupil's F2 on a resource-room item is refused once, with its reason,
// also after a slow second click on the item, which asks for the same edit.
TEST_F(PlacesTest, APupilsRenameInTheResourceRoomIsRefusedOnce) {
    const auto frame = Open(ResourceRoomValues(/*pupil=*/true));
    ASSERT_TRUE(created);
    ShowResourceRoomWith(*frame, "r1", "九九の表", "kuku.pdf");
    CFileListView& list = *frame->ListView();
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 1; }));
    QAbstractItemView* view = list.CurrentView();
    view->setFocus();
    const QPoint item = view->visualRect(view->model()->index(0, 0)).center();
    const Names refused = {S("この場所では、生徒が名前を変更することはできません。")};
    for (const bool secondClick : {false, true}) {
        SCOPED_TRACE(secondClick ? "a second click, then F2" : "F2");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item,
                          QApplication::doubleClickInterval() + 10);
        boxes.clear();
        if (secondClick) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item,
                              QApplication::doubleClickInterval() + 10);
        }
        QTest::keyClick(view, Qt::Key_F2);
        // An edit the slow click asked for (after the double-click time)
        // and the key did not cancel would have begun by now.
        ASSERT_TRUE(platform::test_support::serveTimersDueWithin(
            QApplication::doubleClickInterval() + 200));
        EXPECT_EQ(boxes, refused);
        EXPECT_EQ(view->findChild<QLineEdit*>(), nullptr);
    }
    // The slow click alone asks too.
    boxes.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item,
                      QApplication::doubleClickInterval() + 10);
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, refused);
}

} // namespace
} // namespace dokubox::test
