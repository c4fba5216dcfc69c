// Opening what the server holds, and the version check with the hand-over to
// the updater, against the test school server. The programs the client
// starts are record-open, which writes down how it was started.

#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/shell/app/open_or_save_dialog.h"
#include "dokubox/shell/app/server_file_opener.h"
#include "dokubox/shell/app/version_check.h"
#include "dokubox/shell/app/version_up_dialog.h"
#include "outside/installer/installer_signing.h"
#include "outside/recording-program/testing/recordings.h"
#include "platform/registry.h"
#include "platform/testing/file_dialog_input.h"
#include "platform/testing/process_end.h"
#include "platform/window_directory/window_messages.h"
#include "service/install/installer_signature.h"
#include "shell_fixture.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <atomic>
#include <sys/stat.h>

namespace dokubox::test {
namespace {

namespace fs = std::filesystem;

// Differs from the server's teacher password, so ExpectNoLogin can look for the start value and
// the server login separately.
constexpr const char* kLoginSecret = "login-secret-4711";

// The mask drops the file type bits, so a plain private file gives 0600. A path that cannot be
// read gives 0, which fails the mode checks below just as a wrong mode does.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Each test runs the client's window, double-clicks a file in the school folder and then reads
// what record-open wrote into the records folder. The number of recordings already seen is the
// link between one Open and the next: NextRecording waits until there is one more.
class OpeningTest : public ShellTest {
protected:
    void SetUp() override {
        // Comes first, as the lines below build on the base's root folder and server.
        ShellTest::SetUp();
        // The suite shares one registry: every test starts without associations.
        for (const char* key : {".ksrfvw", ".ppt", ".doc", ".docx", "Test.ksrfvw", "Test.ppt",
                                "Test.doc", "Test.docx"}) {
            // The list names the extension and its Test class apart, because Dissociate deletes a
            // single key and what lies below it.
            Dissociate(key);
        }
        records = root + "/records";
        fs::create_directories(records);
        fs::create_directories(root + "/no-desktop");
        env.emplace_back("VALTO_RECORD_DIR", records);
        // The browser is record-open too, so an address handed to the browser leaves a recording
        // like any viewer or Office program.
        env.emplace_back("VALTO_BROWSER", std::string(RECORD_OPEN));
        // A desktop that knows no program for any type.
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            // The four variables share one empty folder, so a lookup in the desktop's own settings
            // finds nothing and the registry keys of the test decide.
            env.emplace_back(name, root + "/no-desktop");
        }
        env.emplace_back("XDG_CURRENT_DESKTOP", std::nullopt);
        Server().PutFile("dx/1/typ/school/a.QVX", "not a binder by its name");
        Server().PutFile("dx/1/typ/school/b.qvx", "binder");
        // The length is given because the text holds a zero byte: 6 letters and 3 further bytes
        // make 9. Without it the string would end after "slides" and a copy cut at the zero byte
        // would go unnoticed.
        Server().PutFile("dx/1/typ/school/c.PPT", std::string("slides\0\x01\xFF", 9));
        Server().PutFile("dx/1/typ/school/d.docx", "document");
        Server().PutFile("dx/1/typ/school/x", "no dot");
        Server().PutFile("dx/1/typ/school/page.html", "<html></html>");
    }
    void TearDown() override {
        // The variables are given back before the base tears down, in the reverse order of the
        // set-up.
        env.clear();
        ShellTest::TearDown();
    }
    std::map<std::string, std::string> Values() {
        auto values = TeacherValues();
        values["LoginPass"] = kLoginSecret;
        return values;
    }
    // The extension opens with record-open, through a class of its own.
    static void Associate(const std::string& extension) {
        // ".ppt" gives the class "Test.ppt", the name that SetUp later clears.
        const std::string progId = "Test" + extension;
        auto ext = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                                 "Software\\Classes\\" + extension);
        auto command = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                                     "Software\\Classes\\" + progId +
                                                         "\\shell\\open\\command");
        // An ASSERT in a helper leaves the helper only. The test itself goes on, and then fails at
        // its wait for a recording.
        ASSERT_TRUE(ext && command);
        // The empty name is the key's default value: for the extension it names the class, for the
        // command key it holds the command line.
        ASSERT_TRUE(ext->writeText("", progId));
        // The opener takes the text before the first quote as the program, so this command yields
        // the path of record-open without the blank.
        ASSERT_TRUE(command->writeText("", std::string(RECORD_OPEN) + " \"%1\""));
    }
    static void Dissociate(const std::string& extension) {
        // Removing the extension's key is enough to end an association: the Test class may stay
        // behind, but no extension leads to it any more.
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                          "Software\\Classes\\" + extension);
    }
    // Opens the file of the school folder as the user does: a double click.
    void Open(CFolderFrame& frame, const std::string& name) {
        // The folder is clicked for the first file only; later calls use the list that is already
        // shown. A test that sets school itself therefore keeps the listing it has.
        if (school == kNoTreeItem) {
            school = ClickPlace(*frame.TreeView(), S("ドクボックス"), S("校内共有のフォルダ"));
            ASSERT_NE(school, kNoTreeItem);
        }
        CFileListView& list = *frame.ListView();
        // The rows may arrive some time after the click on the folder, so the name is waited for
        // before its index is taken.
        ASSERT_TRUE(WaitFor([&] { return ListRow(list, name) >= 0; })) << name;
        QListView* view = list.IconView();
        const QModelIndex index = view->model()->index(ListRow(list, name), 0);
        // A row outside the visible part would have its centre outside the viewport, and the click
        // would miss it.
        view->scrollTo(index);
        QWindow* window = view->window()->windowHandle();
        // The click goes to the native window, so the point is mapped from the viewport to the
        // screen and back into the window. The delay is longer than the double-click interval,
        // which keeps this click from being joined to the one of an earlier call.
        QTest::mouseDClick(
            window, Qt::LeftButton, {},
            window->mapFromGlobal(view->viewport()->mapToGlobal(view->visualRect(index).center())),
            QApplication::doubleClickInterval() + 10);
    }
    // The recording that appeared after the first `before`.
    std::optional<outside::Recording> NextRecording(std::size_t before) {
        // Callers pass seen++: the first call waits for more than 0 recordings, the second for
        // more than 1. If the time runs out the result is empty, and the caller's ASSERT ends the
        // test.
        if (!WaitFor([&] { return outside::ReadRecordings(records).size() > before; })) {
            return std::nullopt;
        }
        // Taking the last one relies on each Open starting one program and on the caller having
        // waited for every earlier one.
        return outside::ReadRecordings(records).back();
    }
    std::string UrlOf(CFolderFrame& frame, const std::string& name) {
        const int row = ListRow(*frame.ListView(), name);
        // The address as the list itself holds it, in the client's cp932 encoding. A name that is
        // not listed gives an empty string, which matches no recorded argument.
        return row < 0 ? std::string() : frame.ListView()->GetItemNode(row)->GetPath();
    }
    static void ExpectNoLogin(const outside::Recording& r) {
        // Command line and environment can be seen from outside the process, so neither may hold a
        // password. The hand-off file does carry the login, which is why its mode is checked where
        // it is used.
        for (const std::string& secret :
             {std::string(kLoginSecret), std::string(outside::SchoolServer::kTeacherPassword)}) {
            EXPECT_EQ(r.cmdline.find(secret), std::string::npos) << "password in argv";
            EXPECT_EQ(r.environ.find(secret), std::string::npos) << "password in environment";
        }
    }

    std::string records;
    // A list builds each entry in place and never moves it afterwards, so an entry lives exactly
    // until TearDown clears it.
    std::list<platform::test_support::ScopedEnv> env;
    // The tree item of the school folder, empty until the first Open has clicked it.
    TreeItem school = kNoTreeItem;
};

// One window serves all the files, so the steps also show that one opening does not disturb the
// next.
TEST_F(OpeningTest, EachFileGoesWhereItsNameSays) {
    // The viewer of binder materials is looked up under this extension, although the files on the
    // server end in .qvx.
    Associate(".ksrfvw");
    Associate(".ppt");
    Associate(".docx");
    // The base is named because the Open of this class hides the one that starts the window.
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    std::size_t seen = 0;

    // The browser gets the file's own address, without the login.
    for (const char* name : {"a.QVX", "x", "page.html"}) {
        // "a.QVX" is among the browser's files because the binder rule compares letter case; "x"
        // has no extension at all.
        Open(*frame, name);
        const auto r = NextRecording(seen++);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->args, (Names{UrlOf(*frame, name)})) << name;
        ExpectNoLogin(*r);
    }

    // A binder material: the viewer gets its hand-off file.
    Open(*frame, "b.qvx");
    auto r = NextRecording(seen++);
    ASSERT_TRUE(r);
    const std::string folder = frame->Controller().GetInstanceTempFolder();
    // The viewer is given a local file and not the address: the address and the login travel
    // inside that file.
    EXPECT_EQ(r->args, (Names{folder + "/tmp.kSR3fvw"}));
    // The file holds the login, so only its owner may read it, and the folder around it is closed
    // to others as well.
    EXPECT_EQ(ModeOf(folder + "/tmp.kSR3fvw"), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    ExpectNoLogin(*r);
    // The recording keeps file contents by argument number. The entry is checked first, because
    // the [] below would add an empty one if it were absent.
    ASSERT_EQ(r->files.count(1), 1u);
    // The recorded bytes go back to disk because Read works on a path. The unnamed stream closes
    // at the end of this statement, so the file is complete before it is read.
    std::ofstream(root + "/handoff.copy", std::ios::binary) << r->files[1];
    CValtoCrypt handOff("kSR3fvw");
    std::string copy = root + "/handoff.copy";
    ASSERT_TRUE(handOff.Read(copy));
    EXPECT_EQ(handOff.values["KyozaiPath"], UrlOf(*frame, "b.qvx"));
    // The viewer gets the window's handle as decimal text.
    EXPECT_EQ(handOff.values["HWND"], std::to_string(frame->WindowHandle()));
    EXPECT_EQ(handOff.values["LoginPass"], kLoginSecret) << "the start values go along";

    // Office files with a program: fetched into the instance folder and opened.
    for (const char* name : {"c.PPT", "d.docx"}) {
        // The answer is set up before the double click, as the dialog only appears as a result of
        // it. Each round makes a new one, so choose.ran speaks for this file alone.
        OnModal<COpenOrSaveDialog> choose([](COpenOrSaveDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>("openButton"), Qt::LeftButton);
        });
        Open(*frame, name);
        r = NextRecording(seen++);
        ASSERT_TRUE(r) << name;
        EXPECT_TRUE(choose.ran);
        EXPECT_EQ(r->args, (Names{folder + "/" + name}));
        // Equal to the server's bytes, including the zero byte inside c.PPT.
        EXPECT_EQ(r->files[1], Server().ReadFile(std::string("dx/1/typ/school/") + name)) << name;
        ExpectNoLogin(*r);
    }
    // Without a program for it, an Office file goes to the browser.
    Dissociate(".docx");
    Open(*frame, "d.docx");
    r = NextRecording(seen++);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->args, (Names{UrlOf(*frame, "d.docx")}));
    EXPECT_TRUE(boxes.empty());
}

// Names of a Japanese school: blanks and double-byte characters reach the
// browser as an escaped URL and the program of an Office file as a local
// file of the same name.
TEST_F(OpeningTest, NamesWithBlanksAndJapaneseCharactersOpen) {
    Associate(".doc");
    // The server stores the names as written here; the client's list is searched with S(name),
    // which gives them in the client's encoding.
    Server().PutFile("dx/1/typ/school/授業メモ.txt", "memo");
    Server().PutFile("dx/1/typ/school/a b.txt", "blank");
    Server().PutFile("dx/1/typ/school/ソフト 一覧.doc", std::string("doc\0\xFF", 5));
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    std::size_t seen = 0;
    for (const char* name : {"授業メモ.txt", "a b.txt"}) {
        Open(*frame, S(name));
        const auto r = NextRecording(seen++);
        ASSERT_TRUE(r) << name;
        ASSERT_EQ(r->args.size(), 1u) << name;
        const std::string& url = r->args[0];
        // Looks for a raw blank and for bytes that occur in the Japanese name when it is not
        // escaped, such as E3 and E6, which begin its characters in UTF-8.
        EXPECT_EQ(url.find_first_of(" \x80\x81\x82\x83\xE3\xE6"), std::string::npos) << url;
        // Unescaping the URL gives UTF-8 while the list holds cp932, so the expected address is
        // converted before the two are compared.
        EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(url)).toStdString(),
                  platform::cp932ToUtf8(UrlOf(*frame, S(name))));
        // The comparison needs the std::string: two plain character pointers would be compared by
        // address and not by text.
        EXPECT_TRUE(url.ends_with(name == std::string("a b.txt")
                                      ? "/school/a%20b.txt"
                                      : "/school/%e6%8e%88%e6%a5%ad%e3%83%a1%e3%83%a2.txt"))
            << url;
        ExpectNoLogin(*r);
    }
    OnModal<COpenOrSaveDialog> choose([](COpenOrSaveDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("openButton"), Qt::LeftButton);
    });
    Open(*frame, S("ソフト 一覧.doc"));
    const auto r = NextRecording(seen++);
    ASSERT_TRUE(r);
    EXPECT_TRUE(choose.ran);
    // The last part is written without S(), because the file on the local disk has its name in
    // UTF-8 and not in cp932.
    EXPECT_EQ(r->args,
              (Names{frame->Controller().GetInstanceTempFolder() + "/" + "ソフト 一覧.doc"}));
    ASSERT_EQ(r->files.count(1), 1u);
    EXPECT_EQ(r->files.at(1), std::string("doc\0\xFF", 5));
    EXPECT_TRUE(boxes.empty());
}

// Two dialogs follow each other, first the choice between opening and saving and then the file
// dialog. Both answers are in place before the double click that leads to them.
TEST_F(OpeningTest, AnOfficeFileSavedWhereTheUserChose) {
    Associate(".ppt");
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    const std::string target = root + "/saved.PPT";
    QString filter;
    OnModal<QFileDialog> saveAs(
        [&](QFileDialog& d) {
            // value(0) gives an empty string when the dialog has no filter, so the check below
            // fails instead of the program ending here.
            filter = d.nameFilters().value(0);
            ASSERT_TRUE(
                platform::test_support::typeIntoFileDialog(d, QString::fromStdString(target)));
        },
        /*retry=*/true);
    OnModal<COpenOrSaveDialog> choose([&](COpenOrSaveDialog& d) {
        EXPECT_EQ(d.FileLabel()->toolTip(), QString::fromUtf8("ファイル名：「 c.PPT 」"));
        QTest::mouseClick(d.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    });
    Open(*frame, "c.PPT");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(target); }));
    EXPECT_TRUE(choose.ran);
    // The filter is in lower case although the file on the server is called c.PPT.
    EXPECT_EQ(filter, QString::fromUtf8("pptファイル (*.ppt)"));
    EXPECT_EQ(outside::ReadRecordFile(target), Server().ReadFile("dx/1/typ/school/c.PPT"));
    EXPECT_TRUE(outside::ReadRecordings(records).empty()) << "saving starts no program";
}

TEST_F(OpeningTest, AFailedFetchIsNeverOpened) {
    Associate(".docx");
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    // Done here and not by Open, so that the folder is listed while the file still exists. Open
    // then finds school set and does not click the folder again.
    school = ClickPlace(*frame->TreeView(), S("ドクボックス"), S("校内共有のフォルダ"));
    ASSERT_NE(school, kNoTreeItem);
    // Listed, then gone from the server.
    fs::remove(Server().DavRoot() + "/dx/1/typ/school/d.docx");
    OnModal<COpenOrSaveDialog> choose([](COpenOrSaveDialog& d) {
        QTest::keyClick(&d, Qt::Key_Return); // Enter opens
    });
    Open(*frame, "d.docx");
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, (Names{S("ファイルのダウンロードに失敗しました")}));
    // That nothing starts cannot be waited for, so a program started by mistake gets 300 ms to
    // leave its recording.
    QTest::qWait(300);
    EXPECT_TRUE(outside::ReadRecordings(records).empty());
    // Neither a partial nor an empty file may stay under the name that would have been opened.
    EXPECT_FALSE(fs::exists(frame->Controller().GetInstanceTempFolder() + "/d.docx"));
}

TEST_F(OpeningTest, TheOpenOrSaveDialogAnswersByKeyAndButton) {
    // Long enough to be wider than the label, so that the text has to be shortened.
    const std::string longName(120, 'n');
    const std::string text =
        platform::sjis("ファイル名：「 ") + longName + ".ppt" + platform::sjis(" 」");
    struct Case {
        const char* name;
        std::function<void(COpenOrSaveDialog&)> act;
        int result;
    };
    const Case cases[] = {
        {"Enter opens", [](COpenOrSaveDialog& d) { QTest::keyClick(&d, Qt::Key_Return); },
         COpenOrSaveDialog::Open},
        {"save button",
         [](COpenOrSaveDialog& d) {
             QTest::mouseClick(d.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
         },
         COpenOrSaveDialog::Save},
        {"Esc cancels", [](COpenOrSaveDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         COpenOrSaveDialog::Cancel},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.show();
        COpenOrSaveDialog dialog(text);
        QString shown;
        // Set up before DoModal, which does not return until the dialog has been answered. The
        // shown text is read while the dialog is up.
        OnModal<COpenOrSaveDialog> answer([&](COpenOrSaveDialog& d) {
            shown = d.FileLabel()->text();
            c.act(d);
        });
        EXPECT_EQ(dialog.DoModal(&parent), c.result) << c.name;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "a long name is cut: " << shown.toStdString();
        // Measured in the label's own font: the shortened text, with its ellipsis, has to fit the
        // width the label really has.
        EXPECT_LE(dialog.FileLabel()->fontMetrics().horizontalAdvance(shown),
                  dialog.FileLabel()->width())
            << c.name;
    }
}

// The dialog's worker is told to stop; Esc before it has returned does not
// end the dialog, and the result follows the worker's.
TEST_F(OpeningTest, TheVersionDialogEndsOnlyOnceItsWorkerHasReturned) {
    // A worker result of 0 has to end the dialog with 2, and a result of 1 with 1.
    for (const int workerResult : {0, 1}) {
        QWidget parent; // outlives the dialog it parents
        parent.show();
        // Atomic because the worker sets it on its own thread while the test's thread handles the
        // clicks.
        std::atomic<bool> returned{false};
        CVersionUpDialog dialog([&](IVersionProgress& progress) {
            progress.SetMessage(platform::sjis("バージョンを確認しています..."));
            while (!progress.IsStopRequested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Still finishing a transfer after the stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Set after the last wait, so finding it true behind DoModal proves that the dialog
            // stayed until the worker was through.
            returned = true;
            return workerResult;
        });
        bool upAfterEsc = false;
        OnModal<CVersionUpDialog> press([&](CVersionUpDialog& d) {
            QTest::mouseClick(d.StopButton(), Qt::LeftButton);
            QTest::keyClick(&d, Qt::Key_Escape);
            // Read within the worker's last 300 ms: the stop has been asked for, but the worker
            // has not returned, so the dialog must still be visible.
            upAfterEsc = d.isVisible();
        });
        EXPECT_EQ(dialog.DoModal(&parent), workerResult != 0 ? 1 : 2) << workerResult;
        EXPECT_TRUE(press.ran);
        EXPECT_TRUE(upAfterEsc) << "Esc while the worker runs";
        EXPECT_TRUE(returned);
    }
}

// Two cases with a message each: no program registered for the viewer's extension, then a
// registered one that does not exist on disk.
TEST_F(OpeningTest, WithoutAViewerTheUserIsTold) {
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    Open(*frame, "b.qvx");
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 1; }));
    EXPECT_EQ(boxes, (Names{S("フォルヴァンがインストールされていません")}));
    EXPECT_EQ(boxRequests[0].caption, "");

    // Associate is no help here, as it always registers record-open, a program that exists.
    auto command = platform::RegistryKey::create(
        platform::Hive::LocalMachine, "Software\\Classes\\Test.ksrfvw\\shell\\open\\command");
    ASSERT_TRUE(command && command->writeText("", root + "/missing-viewer \"%1\""));
    auto ext =
        platform::RegistryKey::create(platform::Hive::LocalMachine, "Software\\Classes\\.ksrfvw");
    ASSERT_TRUE(ext && ext->writeText("", "Test.ksrfvw"));
    // The association is looked up at each opening, so the running client notices the new keys and
    // reports the other failure.
    Open(*frame, "b.qvx");
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[1], S("フォルヴァン起動に失敗しました"));
}

// The version check's worker against the update folder, without its dialog.
class VersionCheckTest : public ShellTest {
protected:
    // Takes the place of the dialog: it keeps what the worker reports and can ask it to stop at a
    // chosen point.
    struct Progress : IVersionProgress {
        void SetTitle(const std::string& t) override { titles.push_back(t); }
        void SetMessage(const std::string& t) override { messages.push_back(t); }
        void SetProgressRange(int, int high) override { last = high; }
        void SetProgressPos(int) override {}
        void FillProgress() override { filled = true; }
        // The check asks before the list, after it, before each file and
        // after the kick file: stop answers yes from that question on.
        bool IsStopRequested() const override { return stop > 0 && ++asked >= stop; }
        std::vector<std::string> titles, messages;
        int last = 0;
        // 0 means no stop at all. With 3, the first two questions are answered no and the third
        // yes.
        int stop = 0;
        // Mutable because the question is a const method and still has to count its calls.
        mutable int asked = 0;
        bool filled = false;
    };
    void SetUp() override {
        ShellTest::SetUp();
        places.updateFolderUrl = "http://" + Server().HostPort() + std::string(kUpdateFolderPath);
        places.programFolder = root + "/program";
        places.tempFolder = root + "/tmp/VTDX_TMP0";
        // The client counts as installed in the program folder, and this path becomes the first
        // line of the updater's list.
        places.clientPath = places.programFolder + "/dokubox";
        fs::create_directories(places.programFolder);
        fs::create_directories(places.tempFolder);
        session.Init("http://" + Server().HostPort());
        session.SetCredentials(outside::SchoolServer::kTeacher,
                               outside::SchoolServer::kTeacherPassword);
        // Made now: its cipher component is registered by the set-up.
        params = CValtoCrypt("kSR3kdb");
        // The check writes these values into the kick file; the tests read them back from there
        // and compare.
        params.values = {{"ServerURL", "http://" + Server().HostPort()}, {"Mode", "0"}};
    }
    void PutUpdate(const std::string& name, const std::string& bytes) {
        // The first five characters of the URL path are dropped, because PutFile takes its paths
        // from below the server's DAV root.
        Server().PutFile(std::string(kUpdateFolderPath.substr(5)) + "/" + name, bytes);
    }
    std::string Program(const std::string& name) {
        return outside::ReadRecordFile(places.programFolder + "/" + name);
    }
    // Any file called "evil" below the test's folder or the server's.
    bool EvilAnywhere() {
        for (const std::string& top : {root, Server().ServerRoot()}) {
            for (const auto& e : fs::recursive_directory_iterator(top)) {
                // The one allowed place is where the test itself puts the file on the server; a
                // file of that name anywhere else was written by the client or the updater.
                if (e.path().filename() == "evil" &&
                    e.path().parent_path() != fs::path(Server().DavRoot() + "/dx/126/usr")) {
                    return true;
                }
            }
        }
        return false;
    }

    VersionCheckPlaces places;
    CDebugLog log{"version check test"};
    // Declared after the log it points to, so it is destroyed before the log.
    CDavSession session{&log};
    // Only a first value: SetUp replaces it once the base's set-up has run.
    CValtoCrypt params{"kSR3kdb"};
};

TEST_F(VersionCheckTest, NewerFilesAreFetchedAndPutInPlaceButNoneOutsideTheProgramFolder) {
    // Two entries are taken: a.dat, as 1002 is above the installed 1001, and b.dat, which is not
    // installed and lies above 1000. "../evil" is left out despite its 5000, as it has no place in
    // the program folder, and old.dat is older than the installed 1000.
    PutUpdate("Version.txt", "a.dat=1002\r\nb.dat=1001\n../evil=5000\nold.dat=999\n");
    PutUpdate("a.dat", "new a");
    // More than 64 KiB, so a transfer cut off at a block of that size would show.
    PutUpdate("b.dat", std::string(70000, 'b'));
    Server().PutFile("dx/126/usr/evil", "would land outside"); // where "../evil" points
    std::ofstream(places.programFolder + "/Version.txt") << "A.DAT=1001\nold.dat=1000\n";
    std::ofstream(places.programFolder + "/a.dat") << "old a";

    Progress progress;
    ASSERT_EQ(RunVersionCheck(progress, session, params, places), 1);
    EXPECT_EQ(Program("a.dat"), "new a");
    // Compared inside EXPECT_TRUE so that a failure does not print 70000 characters.
    EXPECT_TRUE(Program("b.dat") == std::string(70000, 'b')) << "b.dat, 70000 bytes";
    EXPECT_FALSE(fs::exists(places.programFolder + "/old.dat"));
    EXPECT_FALSE(EvilAnywhere());
    for (const std::string& line : Requests("GET")) {
        EXPECT_EQ(line.find("evil"), std::string::npos) << line;
    }
    // Everything copied: the updater has only the list of versions to put in place.
    const std::string kick = places.programFolder + "/Kick_kSR3kdb.kSRkdb";
    // The list begins with the program to start and the file to start it with, followed by pairs
    // of source and target. a.dat and b.dat are already in place, so the pair for Version.txt is
    // the only one left.
    EXPECT_EQ(Program("Pontel.txt"), places.clientPath + "\n" + kick + "\n" + places.tempFolder +
                                         "/Version.txt\n" + places.programFolder +
                                         "/Version.txt\n");
    CValtoCrypt back("kSR3kdb");
    std::string kickPath = kick;
    ASSERT_TRUE(back.Read(kickPath));
    EXPECT_EQ(back.values, params.values);
    // The kick file carries the start values of the session, so only its owner may read it.
    EXPECT_EQ(ModeOf(kick), 0600u);
    EXPECT_TRUE(progress.filled);
    EXPECT_EQ(progress.titles.back(), S("バージョンアップ"));
    EXPECT_EQ(progress.messages.back(),
              S("バージョンアップを完了させるため\nドクボックスを再起動します"));
}

TEST_F(VersionCheckTest, NothingNewerAStopOrAnUnreadableListLeavesTheProgramAsItWas) {
    std::ofstream(places.programFolder + "/Version.txt") << "a.dat=1002\n";
    struct Case {
        const char* name;
        const char* serverList; // nullptr: none on the server
        int stop;               // the question of the check that is answered "stop"
    };
    // The stop numbers follow the order of the questions: 1 before the list, 2 after it, 3 before
    // the only newer file, 4 after the kick file. A second newer file would move the last one to
    // 5.
    const Case cases[] = {
        {"no list on the server", nullptr, 0},
        {"nothing newer", "a.dat=1002\nb.dat=0999\n", 0},
        {"stopped before the first file", "a.dat=1003\n", 3},
        {"stopped after the kick file", "a.dat=1003\n", 4},
        {"a listed file is missing", "a.dat=1003\nzz.dat=1004\n", 0},
    };
    for (const Case& c : cases) {
        Server().Reset();
        if (c.serverList != nullptr) {
            PutUpdate("Version.txt", c.serverList);
            PutUpdate("a.dat", "new a");
        }
        Progress progress;
        progress.stop = c.stop;
        EXPECT_EQ(RunVersionCheck(progress, session, params, places), 0) << c.name;
        // The old list has to stay: with the new one in place, the next check would take the
        // missing files for installed.
        EXPECT_EQ(Program("Version.txt"), "a.dat=1002\n") << c.name;
        EXPECT_FALSE(fs::exists(places.programFolder + "/a.dat")) << c.name;
        for (const char* left : {"Pontel.txt", "Kick_kSR3kdb.kSRkdb"}) {
            EXPECT_FALSE(fs::exists(places.programFolder + "/" + left)) << c.name << " " << left;
        }
        // Files already fetched are removed too, as in the last case, where a.dat arrives before
        // zz.dat turns out to be missing.
        EXPECT_TRUE(fs::is_empty(places.tempFolder)) << c.name;
    }
}

// A hostile update folder: it lists the files the client writes itself and
// programs that run the next time the client or the updater starts. Only
// data and what the publisher signed are taken; an unsigned program refuses
// the whole update.
TEST_F(VersionCheckTest, AHostileUpdateFolderReplacesNoProgramAndNoFileOfTheClient) {
    const outside::PublisherKeys publisher = outside::MakePublisherKeys();
    // Makes signatures that are valid in themselves but belong to another key than the one the
    // client is given.
    const outside::PublisherKeys stranger = outside::MakePublisherKeys();
    // A real program that does nothing but end with 0, so the signed copy can also be run at the
    // end.
    const std::string elf = outside::ReadRecordFile("/bin/true");
    // Each signature differs (EC): every signed file is made once.
    const std::string signedElf =
        service::install::SignInstaller(elf, publisher.privateKeyPem).value();
    const std::string strangersElf =
        service::install::SignInstaller(elf, stranger.privateKeyPem).value();
    const std::string program = places.programFolder;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> offered; // name, bytes
        int result;
        std::vector<std::pair<std::string, std::string>> installed; // what the folder then holds
    };
    const std::string script = "#!/bin/sh\necho hostile\n";
    const std::vector<Case> cases = {
        {"the client's own files are never fetched",
         {{"Kick_kSR3kdb.kSRkdb", "hostile kick"},
          {"Pontel.txt", "/bin/sh\n"},
          {"tmp.kSR3fvw", "hostile start"},
          {"Version.txt", "a.dat=9999\n"},
          {"a.dat", "new a"}},
         1,
         {{"a.dat", "new a"}}},
        {"an unsigned updater", {{"a.dat", "new a"}, {"Pontel", elf}}, 0, {{"Pontel", "updater"}}},
        {"an updater signed by another key",
         {{"Pontel", strangersElf}},
         0,
         {{"Pontel", "updater"}}},
        {"an unsigned shared library added", {{"libValtoCrypt.so", elf}}, 0, {}},
        {"an unsigned script added", {{"setup.sh", script}}, 0, {}},
        {"data over the client's program", {{"dokubox", "no program"}}, 0, {{"dokubox", "client"}}},
        {"a signed updater", {{"Pontel", signedElf}}, 1, {{"Pontel", signedElf}}},
        {"a signed program added", {{"tool", signedElf}}, 1, {{"tool", signedElf}}},
    };
    // The key the check holds the signatures against; the stranger's programs must fail with it.
    places.publisherKey = publisher.publicKeyPem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server().Reset();
        // An accepted update leaves its files behind, so each case starts with a new folder. The
        // last case's folder stays for the checks after the loop.
        fs::remove_all(program);
        fs::create_directories(program);
        std::ofstream(program + "/Version.txt") << "a.dat=1000\n";
        std::ofstream(program + "/Pontel") << "updater";
        std::ofstream(program + "/dokubox") << "client";
        fs::permissions(program + "/Pontel", fs::perms::owner_all);
        fs::permissions(program + "/dokubox", fs::perms::owner_all);
        std::string list;
        for (const auto& [name, bytes] : c.offered) {
            // 2000 is above the installed a.dat=1000 and above the 1000 assumed for files not
            // installed, so the version never keeps an entry back.
            list += name + "=2000\n";
            PutUpdate(name, bytes);
        }
        // Has to follow the loop: the first case also offers a Version.txt of its own, and the
        // list must replace it. That list then names itself as a file to update.
        PutUpdate("Version.txt", list);

        Progress progress;
        ASSERT_EQ(RunVersionCheck(progress, session, params, places), c.result);
        for (const auto& [name, bytes] : c.installed) {
            // Compared inside EXPECT_TRUE so that a failure does not print a whole program file.
            EXPECT_TRUE(Program(name) == bytes) << name;
        }
        for (const char* name : {"libValtoCrypt.so", "setup.sh", "tmp.kSR3fvw"}) {
            EXPECT_FALSE(fs::exists(program + "/" + name)) << name;
        }
        int lists = 0;
        for (const std::string& line : Requests("GET")) {
            // The blank after the name matches the end of the path in the request line. Each match
            // adds 1.
            lists += line.find("/Version.txt ") != std::string::npos;
            for (const char* own : {"Kick_", "Pontel.txt", "tmp.kSR3fvw"}) {
                EXPECT_EQ(line.find(own), std::string::npos) << line;
            }
        }
        EXPECT_EQ(lists, 1) << "the list only, never as a file of the update";
        const std::string kick = program + "/Kick_kSR3kdb.kSRkdb";
        if (c.result == 0) {
            EXPECT_EQ(Program("Version.txt"), "a.dat=1000\n");
            // Also holds for the unsigned updater, where a.dat alone would have been acceptable:
            // one refused program stops the harmless data with it.
            EXPECT_FALSE(fs::exists(program + "/a.dat"));
            EXPECT_FALSE(fs::exists(kick));
            EXPECT_FALSE(fs::exists(program + "/Pontel.txt"));
            continue;
        }
        // The kick file holds the client's start values, the list the client's pairs.
        CValtoCrypt back("kSR3kdb");
        std::string kickPath = kick;
        ASSERT_TRUE(back.Read(kickPath));
        EXPECT_EQ(back.values, params.values);
        // Only the first two lines are compared, their lengths plus 2 line ends, because the pairs
        // after them differ from case to case. The offered "/bin/sh" would show up here as the
        // program to start.
        EXPECT_EQ(Program("Pontel.txt").substr(0, places.clientPath.size() + kick.size() + 2),
                  places.clientPath + "\n" + kick + "\n");
    }
    // A signed program added runs, its signature appended and all.
    EXPECT_NE(ModeOf(program + "/tool") & 0100, 0u);
    EXPECT_EQ(QProcess::execute(QString::fromStdString(program + "/tool"), {}), 0);
}

// The whole hand-over: a copy of the program in a program folder of its
// own, with the updater stand-in beside it.
TEST_F(VersionCheckTest, TheProgramHandsOverToTheUpdaterAndIsStartedAgain) {
    const std::string folder = places.programFolder;
    // A copy, so that the update changes this folder and not the program that was built.
    fs::copy_file(DOKUBOX_PROGRAM, folder + "/dokubox");
    fs::copy_file(PONTEL_STANDIN, folder + "/Pontel");
    std::ofstream(folder + "/Version.txt") << "a.dat=1001\n";
    PutUpdate("Version.txt", "a.dat=1002\nb.dat=1001\n../evil=5000\n");
    PutUpdate("a.dat", "new a");
    PutUpdate("b.dat", "new b");
    Server().PutFile("dx/126/usr/evil", "would land outside");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Message boxes of the started client go to a file, which is printed below if the restarted
    // window does not appear.
    env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(root + "/boxes.log"));
    program.setProcessEnvironment(env);
    program.start(QString::fromStdString(folder + "/dokubox"),
                  {QString::fromStdString(WriteStartFile(TeacherValues()))});
    auto windowOf = [](qint64 pid) -> platform::WindowHandle {
        // Gives the first window listed for the process, or 0 while it has none, which the wait
        // below uses as not yet ready.
        for (const platform::WindowInfo& w : platform::listWindows()) {
            if (w.pid == pid) {
                return w.handle;
            }
        }
        return 0;
    };
    ASSERT_TRUE(WaitFor([&] { return windowOf(program.processId()) != 0; }, 20000));
    const platform::WindowHandle first = windowOf(program.processId());
    platform::WindowMessage update;
    update.message = 0x0400 + 100;
    EXPECT_EQ(platform::postWindowMessage(first, update), platform::MessageStatus::Delivered);
    ASSERT_TRUE(platform::test_support::waitForEnd(program, 30000))
        << "the client closes for the updater";
    EXPECT_EQ(program.exitCode(), 0);

    // Started again by the updater, with the kick file.
    platform::WindowHandle again = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const platform::WindowInfo& w : platform::listWindows()) {
                // The updater starts the new client, so its process number is not known here. It
                // is found by its title, leaving out the handle of the first window.
                if (w.handle != first &&
                    w.title == platform::fromQString(CFolderFrame::MainTitle())) {
                    again = w.handle;
                }
            }
            return again != 0;
        },
        30000))
        << outside::ReadRecordFile(folder + "/Pontel.log")
        << outside::ReadRecordFile(root + "/boxes.log");
    const std::string log = outside::ReadRecordFile(folder + "/Pontel.log");
    // The program and its argument are the first two lines of the Pontel.txt that the client
    // wrote.
    EXPECT_NE(log.find("started " + folder + "/dokubox " + folder + "/Kick_kSR3kdb.kSRkdb"),
              std::string::npos)
        << log;
    EXPECT_EQ(Program("a.dat"), "new a");
    EXPECT_EQ(Program("b.dat"), "new b");
    // The new list is copied as it came, with the entry that was not taken. Its presence shows
    // that the updater worked through the pair left to it.
    EXPECT_EQ(Program("Version.txt"), "a.dat=1002\nb.dat=1001\n../evil=5000\n");
    EXPECT_FALSE(fs::exists(folder + "/Pontel.txt"));
    // Waited for, because the window can be up before the client has removed the file.
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder + "/Kick_kSR3kdb.kSRkdb"); }))
        << "the restarted client removes the kick file it read";
    EXPECT_FALSE(EvilAnywhere());

    // The second client is not a child of this test's QProcess, so it is closed through its
    // window; otherwise it would run on after the test.
    platform::WindowMessage close;
    close.message = platform::kWmClose;
    EXPECT_EQ(platform::postWindowMessage(again, close), platform::MessageStatus::Delivered);
    EXPECT_TRUE(WaitFor([&] { return !platform::findWindow(again); }, 20000));
}

} // namespace
} // namespace dokubox::test
