// The hand-offs of the main frame, against the test school server: the
// binder's side played by binder-peer in a process of its own, the exercise
// choice going to the retrieve script's stand-in.

#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/core/folder_kind_tables.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/shell/app/handoff/save_name_dialog.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "outside/binder-peer/testing/binder_peer.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "platform/testing/process_end.h"
#include "platform/window_directory/window_messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

namespace dokubox::test {
namespace {

// Node paths come in code page 932 while the expected texts here are UTF-8; this brings a path
// over before the two are joined.
std::string U(const std::string& cp932) {
    return platform::cp932ToUtf8(cp932);
}

// "copydata 0 <cbData> <text>", as the peer reports a text.
std::string Sent(const std::string& utf8) {
    // The size counts code page 932 bytes and the closing zero: "+CANCELED+" is 10 bytes and gives
    // "copydata 0 11 +CANCELED+", and a kana counts as two.
    return "copydata 0 " + std::to_string(platform::utf8ToCp932(utf8).size() + 1) + " " + utf8;
}

// Key presses carrying each character, as a keyboard (or an input method
// committing kana) gives them.
void Type(QLineEdit* box, const QString& text) {
    // The old text is removed first, so typing an empty string leaves an empty box.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
        // The key code is unknown on purpose: the line edit inserts the text of the event, which
        // also works for kana that no key stands for.
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ClickOk(QDialog& dialog) {
    // The button is found by its object name, so that name in CSaveNameDialog has to stay as it
    // is.
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
}

// Runs the frame in this process and the binder as a separate one. The peer starts before the
// frame, because its handle goes into the start values; a test that saves or loads then calls
// ShowSchoolFolderInBinderMode before it uses SchoolPath.
class HandOffTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        peer.emplace(QString::fromUtf8(BINDER_PEER));
        // A failed assertion here keeps the test body from running without a binder window.
        ASSERT_GT(peer->Handle(), 0);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp. The frames are locals of the tests and are already
        // gone by now.
        peer.reset();
        ShellTest::TearDown();
    }
    // Starts from ordinary teacher or pupil values and overrides what makes a binder start: the
    // mode, the direction and the peer's window.
    std::map<std::string, std::string> BinderValues(const char* saveLoad, bool pupil = false) {
        auto values = pupil ? PupilValues() : TeacherValues();
        values["Mode"] = "3";
        values["SaveLoad"] = saveLoad;
        values["HWND"] = std::to_string(peer->Handle());
        return values;
    }
    // The binder boxes are not built yet: the binder-mode tests choose their
    // places in the school-shared folder, shown through the normal table.
    void ShowSchoolFolderInBinderMode(CFolderFrame& frame,
                                      const std::map<std::string, std::string>& v) {
        // The kind table is loaded before the profile is set and the place is clicked, so the
        // school-shared folder can be found in the tree.
        frame.Controller().GetFolderKinds().Load(FolderKindTable());
        // Grade and class may be absent and then become empty; the other values are required, and
        // at() throws without them.
        frame.Controller().SetUserProfile(v.at("UserType"), v.at("LoginID"), v.at("LoginPass"),
                                          v.at("UserName"), v.count("Grade") ? v.at("Grade") : "",
                                          v.count("ClassID") ? v.at("ClassID") : "");
        school = ClickPlace(*frame.TreeView(), S("ドクボックス"), S("校内共有のフォルダ"));
        // An assertion in a helper like this one leaves only the helper, while the test that
        // called it goes on.
        ASSERT_NE(school, kNoTreeItem);
    }
    // Needs the tree item that ShowSchoolFolderInBinderMode stores; before that call it is
    // kNoTreeItem.
    std::string SchoolPath(CFolderFrame& frame) {
        return U(frame.TreeView()->GetItemNode(school)->GetPath());
    }
    QToolButton* Button(CFolderFrame& frame, int command) {
        // The cast gives null when the bar shows no tool button for the command, so callers check
        // the result before they press it.
        return qobject_cast<QToolButton*>(frame.ToolbarPane()->Toolbar()->widgetForAction(
            frame.ToolbarPane()->Toolbar()->CommandAction(command)));
    }
    // Presses "save here" on the toolbar once the timer has enabled it.
    void PressSaveHere(CFolderFrame& frame) {
        QToolButton* button = Button(frame, ID_SAVE_HERE);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Optional, so that the process starts in SetUp and ends in TearDown instead of living exactly
    // as long as the fixture.
    std::optional<outside::BinderPeer> peer;
    TreeItem school = kNoTreeItem;
};

// Follows one search from the announcement through a refused close to an agreed one, counting the
// texts at the peer after each step.
TEST_F(HandOffTest, SearchModeAnnouncesTheWindowAndCancelsWhenTheUserLeaves) {
    const auto frame = Open(BinderValues("Load"));
    ASSERT_TRUE(created);
    // WindowHandle() is the number the binder is told; windowHandle() with a small w, used below,
    // is Qt's own window object.
    const platform::WindowHandle handle = frame->WindowHandle();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(peer->Received(1), (Names{Sent("+HWND+" + std::to_string(handle))}));

    // Closed as the window system closes it; "No" keeps it open.
    answers = {platform::BoxNo};
    frame->windowHandle()->close();
    // Lets pending events run before the checks that the frame is still open, so a close that was
    // merely late would show.
    QApplication::processEvents();
    ASSERT_EQ(boxRequests.size(), 1u);
    EXPECT_EQ(boxRequests[0].caption, S("検索モード"));
    EXPECT_EQ(boxRequests[0].text, S("ファイル検索を中止してフォルヴァンに戻りますか？"));
    EXPECT_EQ(boxRequests[0].defaultButton, platform::BoxYes);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->IsClosed());
    // Still the announcement alone: answering "No" must not tell the binder that the search was
    // cancelled.
    EXPECT_EQ(peer->Received().size(), 1u);

    answers = {platform::BoxYes};
    frame->windowHandle()->close();
    ASSERT_TRUE(WaitFor([&] { return frame->IsClosed(); }));
    EXPECT_FALSE(frame->isVisible());
    // The handle kept from the start is compared, since the frame's own has gone back to 0 by now.
    EXPECT_EQ(peer->Received(2),
              (Names{Sent("+HWND+" + std::to_string(handle)), Sent("+CANCELED+")}));
    // The window has left the directory.
    EXPECT_FALSE(platform::findWindow(handle));
    EXPECT_EQ(frame->WindowHandle(), 0);
}

// The counterpart of leaving by hand: when the close comes from the binder, the user is not asked
// and the binder is not told.
TEST_F(HandOffTest, TheBinderClosesTheClientWithoutQuestionOrAnswer) {
    const auto frame = Open(BinderValues("Load"));
    ASSERT_TRUE(created);
    // Read while the window is open; the last step needs the number after the frame has given it
    // up.
    const QString handle = QString::number(frame->WindowHandle());
    ASSERT_EQ(peer->Received(1).size(), 1u);

    // Another process finds the client's window by its title.
    QProcess tool;
    tool.start(VALTO_WINMSG, {"list", "サーバーからひらく"});
    // start() puts the process into its starting state at once, so this cannot be met before the
    // tool has run or failed to start.
    ASSERT_TRUE(WaitFor([&] { return tool.state() == QProcess::NotRunning; }));
    // The process id is that of the test itself, because the frame lives here and not in a program
    // of its own.
    EXPECT_EQ(tool.readAllStandardOutput().toStdString(),
              handle.toStdString() + "\t" + std::to_string(::getpid()) + "\tサーバーからひらく\n");

    // The wParam of 0xFFFFFFFF goes with the binder's close; the same value is posted to the real
    // program in the next test.
    tool.start(VALTO_WINMSG, {"post", handle, "WM_CLOSE", "0xFFFFFFFF"});
    ASSERT_TRUE(WaitFor([&] { return tool.state() == QProcess::NotRunning; }));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return frame->IsClosed(); }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(peer->Received().size(), 1u) << "no +CANCELED+";

    // Gone: a post to its handle fails at once.
    tool.start(VALTO_WINMSG, {"post", handle, "WM_CLOSE"});
    ASSERT_TRUE(WaitFor([&] { return tool.state() == QProcess::NotRunning; }));
    EXPECT_EQ(tool.exitCode(), 3);
}

// Runs the built program with a start file, so reading the file, announcing the window and ending
// with exit code 0 are tested together, which the frame inside the test process cannot show.
TEST_F(HandOffTest, TheProgramAnnouncesItselfAndEndsWhenTheBinderSaysSo) {
    const std::string start = WriteStartFile(BinderValues("Save"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(root + "/boxes.log"));
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(DOKUBOX_PROGRAM), {QString::fromStdString(start)});
    // Allows 20 seconds, because a whole program has to start before it can announce itself.
    const Names& got = peer->Received(1, 20000);
    ASSERT_EQ(got.size(), 1u);
    const std::string prefix = "copydata 0 ";
    // Cuts off the size as well. In "copydata 0 11 +HWND+1312" the search starts at index 11,
    // finds the blank at 13, and the text begins at 14.
    const std::string announced = got[0].substr(got[0].find(' ', prefix.size()) + 1);
    ASSERT_EQ(announced.rfind("+HWND+", 0), 0u) << got[0];
    // "+HWND+" is six characters long; the decimal handle follows it directly.
    const int handle = std::stoi(announced.substr(6));
    // Rebuilding the report from the text checks the size that was skipped above.
    EXPECT_EQ(got[0], Sent(announced));
    const auto window = platform::findWindow(handle);
    ASSERT_TRUE(window);
    // The window must belong to the started program, not to a frame in the test process.
    EXPECT_EQ(window->pid, program.processId());
    EXPECT_EQ(window->title, S("サーバーへほぞん"));

    platform::WindowMessage close;
    close.message = platform::kWmClose;
    close.wParam = 0xFFFFFFFF;
    EXPECT_EQ(platform::postWindowMessage(handle, close), platform::MessageStatus::Delivered);
    ASSERT_TRUE(platform::test_support::waitForEnd(program, 20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(peer->Received().size(), 1u) << "no +CANCELED+";
    EXPECT_FALSE(platform::findWindow(handle));
}

// The peer's window stays in the start values and only the mode changes, so the silence comes from
// the mode and not from a missing handle.
TEST_F(HandOffTest, OtherModesNeitherAnnounceNorAsk) {
    auto values = BinderValues("Load");
    values["Mode"] = "0";
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    EXPECT_GT(frame->WindowHandle(), 0);
    frame->windowHandle()->close();
    ASSERT_TRUE(WaitFor([&] { return frame->IsClosed(); }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(peer->Received().empty());
}

// Tries the refused names and a good one in a single dialog, which also shows that a refusal
// leaves the dialog usable.
TEST_F(HandOffTest, SaveHereSendsTheFolderAndTheTypedNameAndRefusesAPath) {
    const auto values = BinderValues("Save");
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    const std::string announced = "+HWND+" + std::to_string(frame->WindowHandle());
    ShowSchoolFolderInBinderMode(*frame, values);
    // With the focus on the list and no row chosen, the hand-off ends up at the folder itself, so
    // the name box starts empty.
    frame->ListView()->IconView()->setFocus();
    std::vector<std::string> refusals;
    // Set up before the press, because DoModal keeps its own event loop running until the dialog
    // closes and the test could not step in afterwards.
    OnModal<CSaveNameDialog> dialog([&](CSaveNameDialog& d) {
        EXPECT_TRUE(d.NameBox()->text().isEmpty()); // a folder: no name to start with
        EXPECT_TRUE(d.TemplateBox()->isEnabled());  // a teacher
        for (const char* bad : {"../x", "a/b", "a\\b", ""}) {
            Type(d.NameBox(), QString::fromUtf8(bad));
            ClickOk(d);
            EXPECT_TRUE(d.isVisible()) << bad;
        }
        // Copied inside the dialog, so that a box shown later cannot be mistaken for a refused
        // name.
        refusals = boxes;
        Type(d.NameBox(), QString::fromUtf8("れんしゅう"));
        ClickOk(d);
    });
    PressSaveHere(*frame);
    ASSERT_TRUE(WaitFor([&] { return frame->IsClosed(); }));
    EXPECT_TRUE(dialog.ran);
    EXPECT_EQ(refusals, Names(4, S("正しくファイルネームを入力してください")));
    // The typed name had no ending, so the binder gets the folder's path, the name and the added
    // ".qvx" in one text.
    EXPECT_EQ(peer->Received(2), (Names{Sent(announced), Sent("TEMPLATE=OFF;" + SchoolPath(*frame) +
                                                              "れんしゅう.qvx")}));
    // The four refusals and nothing more: the new name needs no overwrite question, and a sent
    // reply takes away the question on leaving.
    EXPECT_EQ(boxes.size(), 4u) << "closed without the question";
}

// A teacher saves over a plain file, so exactly one question is due and the template mark from the
// dialog reaches the binder as "TEMPLATE=ON;".
TEST_F(HandOffTest, SavingOverAFileAsksAndCarriesTheTemplateChoice) {
    Server().PutFile("dx/1/typ/school/a.qvx", "binder");
    const auto values = BinderValues("Save");
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    ShowSchoolFolderInBinderMode(*frame, values);
    CFileListView& list = *frame->ListView();
    list.IconView()->setFocus();
    // The selected file is the node of the hand-off; its name goes into the box and its parent
    // gives the location.
    list.SelectRow(ListRow(list, "a.qvx"));
    answers = {platform::BoxYes};
    OnModal<CSaveNameDialog> dialog([&](CSaveNameDialog& d) {
        // The ending is already there, so the location sent below must not end in ".qvx.qvx".
        EXPECT_EQ(d.NameBox()->text(), QString("a.qvx"));
        QTest::mouseClick(d.TemplateBox(), Qt::LeftButton);
        ClickOk(d);
    });
    PressSaveHere(*frame);
    ASSERT_TRUE(WaitFor([&] { return frame->IsClosed(); }));
    ASSERT_EQ(boxRequests.size(), 1u);
    EXPECT_EQ(boxRequests[0].caption, S("上書き確認"));
    EXPECT_EQ(boxRequests[0].text, S("a.qvxはすでに存在しています。上書きしますか？"));
    ASSERT_EQ(peer->Received(2).size(), 2u);
    EXPECT_EQ(peer->Received()[1], Sent("TEMPLATE=ON;" + SchoolPath(*frame) + "a.qvx"));
}

// The pupil gets past the first question but not past the template rule, and no answer may reach
// the binder.
TEST_F(HandOffTest, APupilCannotMarkATemplateNorOverwriteOne) {
    Server().PutFile("dx/1/typ/school/t.qvx", "binder");
    const auto values = BinderValues("Save", true);
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    // Marks the file on the server before the choice is made, so that the lookup in the hand-off
    // finds a template.
    ASSERT_EQ(frame->Controller().GetDavSession().SetTemplateProperty(
                  Server().DavUrl("dx/1/typ/school/t.qvx"), 1),
              0);
    ShowSchoolFolderInBinderMode(*frame, values);
    CFileListView& list = *frame->ListView();
    list.IconView()->setFocus();
    list.SelectRow(ListRow(list, "t.qvx"));
    // One answer is enough: the second box is a plain notice with nothing to choose.
    answers = {platform::BoxYes};
    OnModal<CSaveNameDialog> dialog([&](CSaveNameDialog& d) {
        EXPECT_FALSE(d.TemplateBox()->isEnabled());
        ClickOk(d);
    });
    PressSaveHere(*frame);
    // Waits for the boxes and not for a close, because the frame is meant to stay open here.
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes, (Names{S("t.qvxはすでに存在しています。上書きしますか？"),
                            S("t.qvxはひな型です。生徒は上書きできません。")}));
    // The hand-off queues its close, so events must run once before an open frame proves anything.
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsClosed()) << "the pupil may choose again";
    EXPECT_EQ(peer->Received().size(), 1u);
}

// Opening a file in load mode hands its place over, without a dialog.
TEST_F(HandOffTest, OpeningABinderInLoadModeHandsItOver) {
    Server().PutFile("dx/1/typ/school/b.qvx", "binder");
    Server().PutFile("dx/1/typ/school/note.txt", "text");
    const auto values = BinderValues("Load");
    const auto frame = Open(values);
    ASSERT_TRUE(created);
    ShowSchoolFolderInBinderMode(*frame, values);
    CFileListView& list = *frame->ListView();
    list.IconView()->setFocus();
    // Not a binder file: nothing is sent (the binder would look for note.txt.qvx).
    DoubleClickRow(list, ListRow(list, "note.txt"));
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsClosed());
    DoubleClickRow(list, ListRow(list, "b.qvx"));

    ASSERT_TRUE(WaitFor([&] { return frame->IsClosed(); }));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(peer->Received(2).size(), 2u);
    // Without a dialog the template mark cannot be set, so a loaded file is announced with
    // "TEMPLATE=OFF;".
    EXPECT_EQ(peer->Received()[1], Sent("TEMPLATE=OFF;" + SchoolPath(*frame) + "b.qvx"));
}

// Uses a server that also answers the school scripts and records what they receive, so a test can
// compare the request that was sent as well as what the client did.
class ExerciseTest : public ShellTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        return outside::WithSchoolScripts();
    }
    std::map<std::string, std::string> ExerciseValues() {
        auto values = TeacherValues();
        values["Mode"] = "1";
        values["RequestID"] = "77";
        // The account of the test server replaces the one in the usual values; its name comes back
        // as the login of the recorded request.
        values["LoginID"] = outside::SchoolServer::kTeacher;
        values["LoginPass"] = outside::SchoolServer::kTeacherPassword;
        // One text of name=value pairs separated by commas. Of the four, retrv alone gets an
        // address on the test server.
        values["CgiURL"] = "dr=D,user=U,retrv=" +
                           outside::SchoolScriptUrl(Server(), outside::SchoolScript::Retrieve) +
                           ",study=S";
        return values;
    }
    // Opens the file of the list in the place below the folder area.
    void OpenFileIn(CFolderFrame& frame, const char* place, const std::string& name) {
        ASSERT_NE(ClickPlace(*frame.TreeView(), S("ドクボックス"), S(place)), kNoTreeItem) << place;
        CFileListView& list = *frame.ListView();
        // The list may fill some time after the click in the tree, and a row below 0 would be no
        // row to click on.
        ASSERT_TRUE(WaitFor([&] { return ListRow(list, name) >= 0; })) << name;
        list.IconView()->setFocus();
        DoubleClickRow(list, ListRow(list, name));
    }
    std::vector<outside::ReceivedRequest> Retrievals() {
        std::vector<outside::ReceivedRequest> found;
        for (const auto& r : outside::ReceivedRequests(Server())) {
            // Requests to the other scripts are left out, so the counts in the tests speak of
            // exercise choices alone.
            if (r.script == "retrv") {
                found.push_back(r);
            }
        }
        return found;
    }
};

// One run first opens a file that is passed over and then one that is sent, so the single request
// at the end must belong to the second.
TEST_F(ExerciseTest, TheChosenMaterialGoesToTheRetrieveScriptAndTheClientCloses) {
    Server().PutFile("dx/1/typ/school/sub/算数 小テスト.qvx", "binder");
    Server().PutFile("dx/1/typ/school/a.QVX", "binder");
    const auto frame = Open(ExerciseValues());
    ASSERT_TRUE(created);
    // A name in capitals is no binder file here: nothing happens.
    OpenFileIn(*frame, "校内共有のフォルダ", "a.QVX");
    QApplication::processEvents();
    EXPECT_TRUE(Retrievals().empty());
    EXPECT_FALSE(frame->IsClosed());

    // A subfolder counts as its area; a name of blanks and double-byte
    // characters is a binder file like any other.
    CFileListView& list = *frame->ListView();
    // Opens the subfolder, which puts a folder node between the file and its area and makes the
    // walk in ExerciseAreaKind take a second step.
    DoubleClickRow(list, ListRow(list, "sub"));
    const std::string name = S("算数 小テスト.qvx");
    ASSERT_TRUE(WaitFor([&] { return ListRow(list, name) >= 0; }));
    // Read before the file is opened, because the successful hand-off closes the frame.
    const std::string path = list.GetItemNode(ListRow(list, name))->GetPath();
    DoubleClickRow(list, ListRow(list, name));
    ASSERT_TRUE(WaitFor([&] { return frame->IsClosed(); }));
    EXPECT_TRUE(boxes.empty());
    const auto sent = Retrievals();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].login, outside::SchoolServer::kTeacher);
    // Each name ends with 0C and each value with 09. The literals are split because a hex escape
    // takes in every hex digit after it: "\x0C" followed by 0, or "\x09" followed by F, would be
    // read as one longer number.
    EXPECT_EQ(sent[0].plain, "func\x0C"
                             "0\x09UserType\x0C"
                             "1\x09UserID\x0C"
                             "T0001\x09RequestID\x0C"
                             "77\x09PathName\x0C" +
                                 path + "\x09" + "FileName\x0C" + name + "\x09");
}

// Holds the two ways a choice can fail next to each other: the area rule, which stops it before a
// request, and the script, which turns the request down.
TEST_F(ExerciseTest, ARefusedOrFailedChoiceLeavesTheClientOpen) {
    Server().PutFile("dx/1/usr/" + std::string(outside::SchoolServer::kTeacher) + "/mine.qvx",
                     "binder");
    Server().PutFile("dx/1/typ/school/a.qvx", "binder");
    auto values = ExerciseValues();
    auto frame = Open(values);
    ASSERT_TRUE(created);
    OpenFileIn(*frame, "山田の個人フォルダ", "mine.qvx");
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
    ASSERT_EQ(boxRequests.size(), 1u);
    EXPECT_EQ(boxRequests[0].caption, S("ﾄﾞｸﾎﾞｯｸｽ"));
    EXPECT_EQ(boxRequests[0].text,
              S("[個人のフォルダ]にある教材は出題できません。\n\n出題したい教材を、\n"
                "[校内共有のフォルダ][学級のフォルヴァン][資料室]などに\n"
                "コピーしてから出題してください。"));
    // The refusal must come before any contact with the script, not after it.
    EXPECT_TRUE(Retrievals().empty());
    EXPECT_FALSE(frame->IsClosed());

    // The script refuses the request: the teacher is told, the client stays.
    frame.reset();
    boxes.clear();
    boxRequests.clear();
    // This request identifier is the one change to the start values; the file and its area are
    // allowed, so the failure comes from the script.
    values["RequestID"] = "x1";
    const auto second = Open(values);
    ASSERT_TRUE(created);
    OpenFileIn(*second, "校内共有のフォルダ", "a.qvx");
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, (Names{S("検索結果の送信に失敗しました。")}));
    EXPECT_EQ(Retrievals().size(), 1u) << "the request went out and was refused";
    // A close queued by mistake would run here and be caught by the last check.
    QApplication::processEvents();
    EXPECT_FALSE(second->IsClosed());
}

} // namespace
} // namespace dokubox::test
