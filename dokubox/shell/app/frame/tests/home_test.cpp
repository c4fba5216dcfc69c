// The home folder end to end: the Home button of the main frame, the home
// script's stand-in keeping the setting, and the home node showing the
// stored place again after a restart.

#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/home_node.h"
#include "dokubox/server/scripts/home_folder_request.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "outside/school-scripts/school_scripts_server.h"

#include <QToolButton>

namespace dokubox::test {
namespace {

// Follows the home setting on its whole way: from the Home button or a direct Save, through the
// requests to the home script, to the child shown under the home node of the tree. PressHome
// clicks and waits, HomeRequests picks the script's requests out of the server's record so that
// they can be counted and read, and HomeChildren reads what the tree shows. The frame has to be
// opened with HomeValues, which adds the assignment number and the script's address. The server
// outlives the frames of a test, so a second frame finds what the first one stored.
constexpr char kHomeCaption[] = "ホーム設定の確認";
constexpr char kHomeQuestion[] = "今表示しているフォルダをホームフォルダに設定しますか？";

class HomeTest : public ShellTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        return outside::WithSchoolScripts();
    }
    std::map<std::string, std::string> HomeValues(bool pupil = false) {
        auto values = pupil ? PupilValues() : TeacherValues();
        values["KadaiID"] = "5";
        // The login is the teacher's even with the pupil's values. The setting is found by login
        // and assignment number, so the pupil's frame can only show what the teacher stored if
        // both agree.
        values["LoginID"] = outside::SchoolServer::kTeacher;
        values["LoginPass"] = outside::SchoolServer::kTeacherPassword;
        // study comes last because its value may contain commas itself; the entries before it end
        // at the next comma.
        values["CgiURL"] = "dr=D,user=U,retrv=R,home=" +
                           outside::SchoolScriptUrl(Server(), outside::SchoolScript::HomeFolder) +
                           ",study=S";
        return values;
    }
    static QToolButton* HomeButton(CFolderFrame& frame) {
        CFolderToolbar& toolbar = *frame.ToolbarPane()->Toolbar();
        // The cast gives null when the action has no tool button on the bar, which PressHome
        // checks before it uses the button.
        return qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.CommandAction(ID_HOME)));
    }
    // Presses Home and waits until the frame has handled it (its requests
    // run behind modal progress dialogs).
    void PressHome(CFolderFrame& frame) {
        QToolButton* button = HomeButton(frame);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        // A click on a disabled button does nothing, so the press waits for the button first.
        ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); }));
        const std::size_t before = HomeRequests().size();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        // Both conditions are needed: no dialog is open before the request begins, and the request
        // can be recorded while its dialog is still up. The wait ends after 3 seconds in any case
        // and its result is not used.
        WaitFor(
            [&] {
                return QApplication::activeModalWidget() == nullptr &&
                       HomeRequests().size() > before;
            },
            3000);
        QApplication::processEvents();
    }
    std::vector<outside::ReceivedRequest> HomeRequests() {
        std::vector<outside::ReceivedRequest> found;
        for (const auto& r : outside::ReceivedRequests(Server())) {
            if (r.script == "home") {
                found.push_back(r);
            }
        }
        return found;
    }
    static TreeItem HomeItem(CFolderFrame& frame) {
        // Looked up afresh on each call, so no item handle is kept while the home node is being
        // reloaded.
        return FindChild(*frame.TreeView(), RootItem(*frame.TreeView()), S("ホーム"));
    }
    static Names HomeChildren(CFolderFrame& frame) {
        return ChildNames(*frame.TreeView(), HomeItem(frame));
    }
};

// The WebDAV session starts once, before the first request: under the home
// box in its job, or where no home is shown, in the start itself.
TEST_F(HomeTest, TheSessionStartsOnceWithOrWithoutTheHomeBox) {
    for (const auto& [start, values] :
         std::vector<std::pair<const char*, std::map<std::string, std::string>>>{
             {"home", HomeValues()}, {"no home", TeacherValues()}}) {
        const auto frame = Open(values);
        ASSERT_TRUE(created) << start;
        const std::string& pending = frame->Controller().GetLog().Pending();
        // The proxy block in the pending log marks the start of a session. The second search
        // begins one character after the first hit, so it finds only a further block.
        const auto first = pending.find("[proxy]\r\nenable=0\r\n");
        EXPECT_NE(first, std::string::npos) << start;
        EXPECT_EQ(pending.find("[proxy]", first + 1), std::string::npos) << start;
    }
}

TEST_F(HomeTest, ATeacherStoresTheShownFolderAndFindsItAfterARestart) {
    // Made before the client starts, so the folder is there when the school folder is first
    // listed.
    Server().MakeFolder("dx/1/typ/school/kyozai");
    std::string stored;
    {
        const auto frame = Open(HomeValues());
        ASSERT_TRUE(created);
        ASSERT_NE(HomeItem(*frame), kNoTreeItem);
        EXPECT_TRUE(HomeChildren(*frame).empty()) << "nothing is set yet";
        const TreeItem school = ClickSchoolFolder(*frame);
        ASSERT_NE(school, kNoTreeItem);
        frame->TreeView()->ItemOf(school)->setExpanded(true);
        const TreeItem kyozai = FindChild(*frame->TreeView(), school, "kyozai");
        ASSERT_NE(kyozai, kNoTreeItem);
        // The Home button stores the place that is currently shown, so kyozai has to be the
        // selected item before the button is pressed.
        frame->TreeView()->SelectItem(kyozai);
        QApplication::processEvents();
        stored = frame->TreeView()->GetItemNode(kyozai)->GetPath();

        // The start loaded the (empty) setting once.
        ASSERT_EQ(HomeRequests().size(), 1u);
        // A field is a name, \x0C, its value and \x09, so this reads func 0 and kadaiid 5. The
        // literal is cut after \x0C because a hex escape takes in all hex digits that follow:
        // written in one piece, \x0C and 0 would become \x0C0.
        const std::string load = "func\x0C"
                                 "0\x09kadaiid\x0C"
                                 "5\x09";
        EXPECT_EQ(HomeRequests()[0].plain, load);

        // "No" stores nothing.
        answers = {platform::BoxNo};
        // Clicked directly and not through PressHome, which would wait its full 3 seconds for a
        // request that must not come.
        QTest::mouseClick(HomeButton(*frame), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(boxRequests.size(), 1u);
        EXPECT_EQ(boxRequests[0].caption, S(kHomeCaption));
        EXPECT_EQ(boxRequests[0].text, S(kHomeQuestion));
        EXPECT_EQ(boxRequests[0].defaultButton, platform::BoxYes);
        EXPECT_EQ(HomeRequests().size(), 1u);

        answers = {platform::BoxYes};
        PressHome(*frame);
        // The count is one load at the start, then the store and the load after it. PressHome can
        // return as soon as the store is recorded, so the third request is awaited here.
        ASSERT_TRUE(WaitFor([&] { return HomeRequests().size() == 3; }));
        const auto requests = HomeRequests();
        // One store with the kind, path and (empty) key, then the load.
        EXPECT_EQ(requests[1].plain, "func\x0C"
                                     "1\x09kadaiid\x0C"
                                     "5\x09home\x0C"
                                     "7\x0B" +
                                         stored + "\x0B\x09");
        EXPECT_EQ(requests[2].plain, load);
        ASSERT_TRUE(WaitFor([&] { return HomeChildren(*frame) == Names{"kyozai"}; }));
        CFolderNode* child =
            frame->TreeView()->GetItemNode(frame->TreeView()->GetFirstChildItem(HomeItem(*frame)));
        EXPECT_EQ(child->GetPath(), stored);
        // Opened and listed as in its place, but never changed from here.
        EXPECT_FALSE(child->CanDelete());
        EXPECT_FALSE(child->CanRename());
        EXPECT_FALSE(child->CanCopy());
        EXPECT_TRUE(child->CanCreateFolder());
        EXPECT_EQ(boxes.size(), 2u) << "the two questions, no other message";
    }
    // The next start loads the setting before the user does anything.
    const auto frame = Open(HomeValues());
    ASSERT_TRUE(created);
    EXPECT_EQ(HomeChildren(*frame), Names{"kyozai"});
    // Three requests came from the first client, and the restart adds a single load.
    EXPECT_EQ(HomeRequests().size(), 4u);
}

TEST_F(HomeTest, AFailedStoreKeepsTheOldHomeAndAPlaceOthersCannotSeeIsRefused) {
    Server().MakeFolder("dx/1/typ/school/unit1");
    const auto frame = Open(HomeValues());
    ASSERT_TRUE(created);
    const TreeItem school = ClickSchoolFolder(*frame);
    ASSERT_NE(school, kNoTreeItem);
    answers = {platform::BoxYes};
    PressHome(*frame);
    // The school folder has a slightly different name under the home node than in its area, where
    // it is 校内共有のフォルダ. This first store also gives the later steps a known home to compare with.
    ASSERT_TRUE(WaitFor([&] { return HomeChildren(*frame) == Names{S("校内の共有フォルダ")}; }));

    // The personal folder is no place for a home: refused without a request.
    ASSERT_NE(ClickPlace(*frame->TreeView(), S("ドクボックス"), S("山田の個人フォルダ")),
              kNoTreeItem);
    boxes.clear();
    // The question comes before the place is checked, so a Yes is needed to get to the refusal:
    // boxes[0] is the question and boxes[1] the refusal.
    answers = {platform::BoxYes};
    const std::size_t sent = HomeRequests().size();
    QTest::mouseClick(HomeButton(*frame), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[1],
              S("このフォルダは他の人が見ることができないため、ホームに設定できません。"));
    EXPECT_EQ(HomeRequests().size(), sent);

    // A store the server does not take leaves the home as it was.
    StartValues broken = frame->Controller().GetStartValues();
    broken.scripts.home = "http://" + Server().HostPort() + "/scripts/missing.cgi";
    frame->Controller().SetStartValues(broken);
    CFolderTreeView& tree = *frame->TreeView();
    tree.ItemOf(school)->setExpanded(true);
    // unit1 is a place that may be a home and differs from the stored one, so a wrongly accepted
    // store would show up in the tree.
    ASSERT_NE(ClickTreeItem(tree, FindChild(tree, school, "unit1")), kNoTreeItem);
    boxes.clear();
    answers = {platform::BoxYes};
    QTest::mouseClick(HomeButton(*frame), Qt::LeftButton);
    // The store reached the server, which refused it, and its job is over.
    ASSERT_TRUE(WaitFor([&] {
        // HomeRequests does not help here, as the request goes to a different script. The access
        // log shows both the POST and its 404 in one line.
        bool refused = false;
        for (const std::string& line : Server().AccessLog()) {
            refused = refused || (line.find("POST /scripts/missing.cgi ") != std::string::npos &&
                                  line.find("\" 404 ") != std::string::npos);
        }
        return refused && QApplication::activeModalWidget() == nullptr;
    })) << outside::LogText(Server().AccessLog());
    EXPECT_TRUE(answers.empty()) << "the question was asked";
    EXPECT_EQ(boxes.size(), 1u) << "no box beside the question";
    EXPECT_EQ(HomeChildren(*frame), Names{S("校内の共有フォルダ")});
    EXPECT_EQ(frame->Controller().GetHomeRequest().GetInfo().kind, NODE_SCHOOL_SHARED);
}

TEST_F(HomeTest, AStoredPathOutsideTheSchoolServerIsNeverRequested) {
    const auto frame = Open(HomeValues());
    ASSERT_TRUE(created);
    CFolderController& controller = frame->Controller();
    // The first case starts with the server's own address and its dav folder, so comparing the
    // beginning of the path is not enough: only the parent elements lead out of it.
    const std::string base = "http://" + Server().HostPort() + "/dav/";
    struct Case {
        const char* label;
        std::string path;
    };
    const Case cases[] = {
        {"parent element", base + "dx/1/../../etc/"},
        {"other host", "http://192.0.2.1/dav/dx/1/typ/school/x/"},
    };
    for (const Case& c : cases) {
        // Saved directly, so that the script holds a path that no folder shown in the tree would
        // give.
        ASSERT_TRUE(controller.GetHomeRequest().Save({NODE_DAV_SUBFOLDER, c.path, ""})) << c.label;
        // Counted after the store and just before the reload, so a listing sent for the stored
        // path would raise the number.
        const std::size_t before = Requests("PROPFIND").size();
        // The reload reports success because the setting itself was loaded; only its target is
        // dropped.
        EXPECT_TRUE(controller.ReloadHomeFolder(true)) << c.label;
        QApplication::processEvents();
        EXPECT_TRUE(HomeChildren(*frame).empty()) << c.label;
        EXPECT_EQ(Requests("PROPFIND").size(), before) << c.label;
        auto* home = dynamic_cast<CHomeNode*>(controller.GetHomeNode());
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->GetTarget().kind, 0) << c.label << ": forgotten";
    }
}

TEST_F(HomeTest, EachStoredKindComesBackAsItsPlace) {
    const auto frame = Open(HomeValues());
    ASSERT_TRUE(created);
    CFolderController& controller = frame->Controller();
    // The grade 3 and the class 12 are the same numbers as in the key of the class case below, so
    // path and key name one place.
    const std::string classBox = controller.GetPathBuilder().GetClassBinderPath(3, 12, {});
    const std::string room = controller.GetPathBuilder().GetResourceRoomPath() + "/";
    struct Case {
        const char* label;
        HomeFolderInfo home;
        int childKind; // 0: no child
        const char* childName;
        std::string childPath;
    };
    // The key's parts are separated by \x01: four for a class, three for a grade, two for a year,
    // and the last is the name shown. So 2009, 3, 12, 3-2 appears as 3-2, while a class key of
    // three parts gives no child. Kinds 18 and 14 have no key and show a fixed name.
    const Case cases[] = {
        {"class",
         {22, classBox,
          "2009\x01"
          "3\x01"
          "12\x01"
          "3-2"},
         22,
         "3-2",
         classBox},
        {"grade",
         {21, "",
          "2009\x01"
          "3\x01"
          "3nen"},
         21,
         "3nen",
         ""},
        {"year",
         {20, "",
          "2009\x01"
          "nendo"},
         20,
         "nendo",
         ""},
        {"class key short",
         {22, classBox,
          "2009\x01"
          "3\x01"
          "3-2"},
         0,
         "",
         ""},
        {"class binder list", {18, "", ""}, 18, "学級のフォルヴァン", ""},
        {"resource room", {14, room, ""}, 14, "資料室", room},
        {"kind not shown", {11, classBox, ""}, 0, "", ""},
    };
    for (const Case& c : cases) {
        // Each round replaces the setting of the one before. The two cases without a child follow
        // cases that had one, so they also show that the reload takes the old child away.
        ASSERT_TRUE(controller.GetHomeRequest().Save(c.home)) << c.label;
        controller.ReloadHomeFolder(true);
        QApplication::processEvents();
        const TreeItem home = HomeItem(*frame);
        const TreeItem first = frame->TreeView()->GetFirstChildItem(home);
        if (c.childKind == 0) {
            EXPECT_EQ(first, kNoTreeItem) << c.label;
            continue;
        }
        ASSERT_NE(first, kNoTreeItem) << c.label;
        CFolderNode* child = frame->TreeView()->GetItemNode(first);
        EXPECT_EQ(child->GetKind(), c.childKind) << c.label;
        EXPECT_EQ(child->GetName(), S(c.childName)) << c.label;
        EXPECT_EQ(child->GetHomeKey(), c.home.homeKey) << c.label;
        // An empty childPath means that the path is not compared, not that it has to be empty.
        if (!c.childPath.empty()) {
            EXPECT_EQ(child->GetPath(), c.childPath) << c.label;
        }
        EXPECT_FALSE(child->CanDelete() || child->CanRename() || child->CanCopy()) << c.label;
    }
}

TEST_F(HomeTest, APupilsHomeButtonShowsTheStoredPlace) {
    {
        // The setting is stored under the login and the assignment number.
        const auto teacher = Open(HomeValues());
        ASSERT_TRUE(created);
        // Stored without the button, so no question is asked and boxRequests can be checked for
        // the pupil alone. The teacher's frame closes with the block, before the pupil's starts.
        ASSERT_TRUE(teacher->Controller().GetHomeRequest().Save(
            {NODE_SCHOOL_SHARED, teacher->Controller().GetPathBuilder().GetSchoolSharedPath(),
             ""}));
    }
    auto values = HomeValues(true);
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    PressHome(*frame);
    // For a pupil the button leads to the home node instead of storing the shown folder, so the
    // sign of success is the selection in the tree.
    ASSERT_TRUE(WaitFor([&] { return frame->TreeView()->GetSelectedItem() == HomeItem(*frame); }));
    EXPECT_EQ(HomeChildren(*frame), Names{S("校内の共有フォルダ")});
    EXPECT_TRUE(boxRequests.empty()) << "a pupil is not asked";
    // The home's school folder is read-only for nobody: kind 4 keeps the
    // pupil rule off.
    EXPECT_FALSE(frame->Controller().GetHomeNode()->IsStudentRestricted());
}

} // namespace
} // namespace dokubox::test
