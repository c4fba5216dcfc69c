// Opening what the server holds, against the test school server. The programs the client
// starts are record-open, which writes down how it was started.

#include "dokubox/shell/app/open/open_or_save_dialog.h"
#include "dokubox/shell/app/open/server_file_opener.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/dialogs/progress_dialog.h"
#include "outside/recording-program/testing/recordings.h"
#include "platform/registry.h"
#include "platform/testing/file_dialog_input.h"
#include "platform/testing/posted_events.h"
#include "platform/testing/process_end.h"
#include "platform/testing/sanitizers.h"
#include "platform/testing/x_input.h"
#include "platform/testing/xvfb_server.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <X11/keysym.h>

#include <csignal>

namespace dokubox::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLoginSecret = "login-secret-4711";

class OpeningTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The suite shares one registry: every test starts without associations.
        for (const char* key : {".ksrfvw", ".ppt", ".doc", ".docx", "Test.ksrfvw", "Test.ppt",
                                "Test.doc", "Test.docx"}) {
            Dissociate(key);
        }
        records = root + "/records";
        fs::create_directories(records);
        fs::create_directories(root + "/no-desktop");
        env.emplace_back("VALTO_RECORD_DIR", records);
        env.emplace_back("VALTO_BROWSER", std::string(RECORD_OPEN));
        // A desktop that knows no program for any type.
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            env.emplace_back(name, root + "/no-desktop");
        }
        env.emplace_back("XDG_CURRENT_DESKTOP", std::nullopt);
        Server().PutFile("dx/1/typ/school/a.QVX", "not a binder by its name");
        Server().PutFile("dx/1/typ/school/b.qvx", "binder");
        Server().PutFile("dx/1/typ/school/c.PPT", std::string("slides\0\x01\xFF", 9));
        Server().PutFile("dx/1/typ/school/d.docx", "document");
        Server().PutFile("dx/1/typ/school/x", "no dot");
        Server().PutFile("dx/1/typ/school/page.html", "<html></html>");
    }
    void TearDown() override {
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
        const std::string progId = "Test" + extension;
        auto ext = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                                 "Software\\Classes\\" + extension);
        auto command = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                                     "Software\\Classes\\" + progId +
                                                         "\\shell\\open\\command");
        ASSERT_TRUE(ext && command);
        ASSERT_TRUE(ext->writeText("", progId));
        ASSERT_TRUE(command->writeText("", std::string(RECORD_OPEN) + " \"%1\""));
    }
    static void Dissociate(const std::string& extension) {
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                          "Software\\Classes\\" + extension);
    }
    // Opens the file of the school folder as the user does: a double click.
    void Open(CFolderFrame& frame, const std::string& name) {
        if (school == kNoTreeItem) {
            school = ClickPlace(*frame.TreeView(), S("ドクボックス"), S("校内共有のフォルダ"));
            ASSERT_NE(school, kNoTreeItem);
        }
        CFileListView& list = *frame.ListView();
        ASSERT_TRUE(WaitFor([&] { return ListRow(list, name) >= 0; })) << name;
        QListView* view = list.IconView();
        const QModelIndex index = view->model()->index(ListRow(list, name), 0);
        view->scrollTo(index);
        QWindow* window = view->window()->windowHandle();
        QTest::mouseDClick(
            window, Qt::LeftButton, {},
            window->mapFromGlobal(view->viewport()->mapToGlobal(view->visualRect(index).center())),
            QApplication::doubleClickInterval() + 10);
    }
    // The recordings once every program started for this test has ended.
    // The client starts them detached, and its start returns once the
    // program runs: one it started so far is running now or has written its
    // recording, which comes last.
    std::vector<outside::Recording> FinishedRecordings() {
        EXPECT_TRUE(WaitFor([&] { return !RecordingProgramRuns(); }))
            << "a started program does not end";
        return outside::ReadRecordings(records);
    }
    // A record-open whose environment names this test's record folder.
    bool RecordingProgramRuns() const {
        const fs::path program = fs::canonical(RECORD_OPEN);
        const std::string mark = std::string(1, '\0') + "VALTO_RECORD_DIR=" + records + '\0';
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            std::error_code gone;
            if (fs::read_symlink(entry.path() / "exe", gone) != program) {
                continue;
            }
            const std::string environment =
                '\0' + outside::ReadRecordFile(entry.path() / "environ");
            if (environment.find(mark) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The recording that appeared after the first `before`.
    std::optional<outside::Recording> NextRecording(std::size_t before) {
        if (!WaitFor([&] { return outside::ReadRecordings(records).size() > before; })) {
            return std::nullopt;
        }
        return outside::ReadRecordings(records).back();
    }
    std::string UrlOf(CFolderFrame& frame, const std::string& name) {
        const int row = ListRow(*frame.ListView(), name);
        return row < 0 ? std::string() : frame.ListView()->GetItemNode(row)->GetPath();
    }
    static void ExpectNoLogin(const outside::Recording& r) {
        for (const std::string& secret :
             {std::string(kLoginSecret), std::string(outside::SchoolServer::kTeacherPassword)}) {
            EXPECT_EQ(r.cmdline.find(secret), std::string::npos) << "password in argv";
            EXPECT_EQ(r.environ.find(secret), std::string::npos) << "password in environment";
        }
    }

    std::string records;
    std::list<platform::test_support::ScopedEnv> env;
    TreeItem school = kNoTreeItem;
};

TEST_F(OpeningTest, EachFileGoesWhereItsNameSays) {
    Associate(".ksrfvw");
    Associate(".ppt");
    Associate(".docx");
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    std::size_t seen = 0;

    // The browser gets the file's own address, without the login.
    for (const char* name : {"a.QVX", "x", "page.html"}) {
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
    EXPECT_EQ(r->args, (Names{folder + "/tmp.kSR3fvw"}));
    EXPECT_EQ(ModeOf(folder + "/tmp.kSR3fvw"), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    ExpectNoLogin(*r);
    ASSERT_EQ(r->files.count(1), 1u);
    std::ofstream(root + "/handoff.copy", std::ios::binary) << r->files[1];
    CValtoCrypt handOff("kSR3fvw");
    std::string copy = root + "/handoff.copy";
    ASSERT_TRUE(handOff.Read(copy));
    EXPECT_EQ(handOff.values["KyozaiPath"], UrlOf(*frame, "b.qvx"));
    EXPECT_EQ(handOff.values["HWND"], std::to_string(frame->WindowHandle()));
    EXPECT_EQ(handOff.values["LoginPass"], kLoginSecret) << "the start values go along";

    // Office files with a program: fetched into the instance folder and opened.
    for (const char* name : {"c.PPT", "d.docx"}) {
        OnModal<COpenOrSaveDialog> choose([](COpenOrSaveDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>("openButton"), Qt::LeftButton);
        });
        Open(*frame, name);
        r = NextRecording(seen++);
        ASSERT_TRUE(r) << name;
        EXPECT_TRUE(choose.ran);
        EXPECT_EQ(r->args, (Names{folder + "/" + name}));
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
        EXPECT_EQ(url.find_first_of(" \x80\x81\x82\x83\xE3\xE6"), std::string::npos) << url;
        EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(url)).toStdString(),
                  platform::cp932ToUtf8(UrlOf(*frame, S(name))));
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
    EXPECT_EQ(r->args,
              (Names{frame->Controller().GetInstanceTempFolder() + "/" + "ソフト 一覧.doc"}));
    ASSERT_EQ(r->files.count(1), 1u);
    EXPECT_EQ(r->files.at(1), std::string("doc\0\xFF", 5));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OpeningTest, AnOfficeFileSavedWhereTheUserChose) {
    Associate(".ppt");
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    const std::string target = root + "/saved.PPT";
    QString filter;
    OnModal<QFileDialog> saveAs(
        [&](QFileDialog& d) {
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
    EXPECT_EQ(filter, QString::fromUtf8("pptファイル (*.ppt)"));
    EXPECT_EQ(outside::ReadRecordFile(target), Server().ReadFile("dx/1/typ/school/c.PPT"));
    EXPECT_TRUE(outside::ReadRecordings(records).empty()) << "saving starts no program";
}

TEST_F(OpeningTest, AFailedFetchIsNeverOpened) {
    Associate(".docx");
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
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
    // What the failure queued has come by now.
    ASSERT_TRUE(platform::test_support::servePostedEvents());
    EXPECT_TRUE(FinishedRecordings().empty());
    EXPECT_FALSE(fs::exists(frame->Controller().GetInstanceTempFolder() + "/d.docx"));
}

TEST_F(OpeningTest, TheOpenOrSaveDialogAnswersByKeyAndButton) {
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
        OnModal<COpenOrSaveDialog> answer([&](COpenOrSaveDialog& d) {
            shown = d.FileLabel()->text();
            c.act(d);
        });
        EXPECT_EQ(dialog.DoModal(&parent), c.result) << c.name;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "a long name is cut: " << shown.toStdString();
        EXPECT_LE(dialog.FileLabel()->fontMetrics().horizontalAdvance(shown),
                  dialog.FileLabel()->width())
            << c.name;
    }
}

TEST_F(OpeningTest, WithoutAViewerTheUserIsTold) {
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    Open(*frame, "b.qvx");
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 1; }));
    EXPECT_EQ(boxes, (Names{S("フォルヴァンがインストールされていません")}));
    EXPECT_EQ(boxRequests[0].caption, "");

    auto command = platform::RegistryKey::create(
        platform::Hive::LocalMachine, "Software\\Classes\\Test.ksrfvw\\shell\\open\\command");
    ASSERT_TRUE(command && command->writeText("", root + "/missing-viewer \"%1\""));
    auto ext =
        platform::RegistryKey::create(platform::Hive::LocalMachine, "Software\\Classes\\.ksrfvw");
    ASSERT_TRUE(ext && ext->writeText("", "Test.ksrfvw"));
    Open(*frame, "b.qvx");
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[1], S("フォルヴァン起動に失敗しました"));
}

// An Office file that the school server sends slowly: a whole fetch would
// take minutes.
class SlowOfficeFileTest : public OpeningTest {
protected:
    static constexpr std::uint64_t kFileBytes = std::uint64_t{64} << 20;
    static constexpr std::uint64_t kSomeBytes = 256 * 1024;
    outside::SchoolServerOptions ServerOptions() const override {
        outside::SchoolServerOptions options;
        options.snippets["slow.conf"] = "LoadModule ratelimit_module @MODULES@/mod_ratelimit.so\n"
                                        "<Location \"/dav/dx/1/typ/school/lesson.docx\">\n"
                                        "    SetOutputFilter RATE_LIMIT\n"
                                        "    SetEnv rate-limit 256\n"
                                        "</Location>\n";
        return options;
    }
    void SetUp() override {
        OpeningTest::SetUp();
        Associate(".docx");
        Server().MakeSparseFile("dx/1/typ/school/lesson.docx", kFileBytes);
    }
    std::string InstanceBase() const {
        return root + "/tmp/dokubox-" + std::to_string(::geteuid());
    }
    // The first row of the list's large icons as the screen shows it, in
    // cells 100 pixels wide: how many cells from the left show an item (-1
    // when one shows after an empty one), and the cell whose name has the
    // blue of the selection (-1 for none).
    struct IconRow {
        int items = 0;
        int selected = -1;
    };
    static IconRow IconRowShown(const QImage& list) {
        constexpr int kCell = 100;
        constexpr int kNameTop = 36;
        constexpr int kRowBottom = 60;
        const QRgb blank = list.pixel(list.width() - 1, list.height() - 1);
        IconRow row;
        bool gap = false;
        for (int cell = 0; (cell + 1) * kCell <= list.width(); ++cell) {
            bool shows = false;
            bool selected = false;
            for (int y = 0; y < kRowBottom; ++y) {
                for (int x = cell * kCell + 5; x < (cell + 1) * kCell - 5; ++x) {
                    const QRgb pixel = list.pixel(x, y);
                    shows = shows || pixel != blank;
                    selected = selected || (y >= kNameTop && qBlue(pixel) - qRed(pixel) > 60);
                }
            }
            if (shows) {
                row.items = gap ? -1 : row.items + 1;
            }
            gap = gap || !shows;
            if (selected) {
                row.selected = cell;
            }
        }
        return row;
    }

    // The windows of the process that the X screen shows; with `focused`, only
    // the one the keys go to.
    static int ShownWindows(pid_t pid, bool focused = false) {
        int count = 0;
        for (const auto& window : platform::test_support::shownWindows()) {
            count += window.pid == pid && (window.focused || !focused) ? 1 : 0;
        }
        return count;
    }
    // The bytes of the files below the instance folders.
    std::uint64_t InstanceBytes() const {
        std::uint64_t bytes = 0;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(InstanceBase(), ec)) {
            if (entry.is_regular_file(ec)) {
                bytes += entry.file_size(ec);
            }
        }
        return bytes;
    }
};

TEST_F(SlowOfficeFileTest, TheCancelButtonStopsTheFetch) {
    const auto frame = ShellTest::Open(Values());
    ASSERT_TRUE(created);
    OnModal<COpenOrSaveDialog> choose([](COpenOrSaveDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("openButton"), Qt::LeftButton);
    });
    bool arriving = false;
    int firstShown = 0;
    int laterShown = 0;
    QElapsedTimer sinceCancel;
    OnModal<CProgressDialog> cancel([&](CProgressDialog& d) {
        arriving = WaitFor([&] { return InstanceBytes() >= kSomeBytes; });
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("ダウンロードしています・・・"));
        // The bar follows the bytes of the one file.
        const auto* bar = d.findChild<QProgressBar*>();
        if (bar != nullptr && WaitFor([&] { return bar->value() > 0; })) {
            firstShown = bar->value();
            WaitFor([&] { return bar->value() > firstShown; });
            laterShown = bar->value();
            EXPECT_LT(laterShown, bar->maximum()) << "a part of the file has come";
        }
        sinceCancel.start();
        QTest::mouseClick(d.findChild<QPushButton*>(), Qt::LeftButton);
    });
    Open(*frame, "lesson.docx");
    ASSERT_TRUE(WaitFor([&] { return sinceCancel.isValid(); }));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(arriving) << "the file did not begin to arrive";
    EXPECT_GT(firstShown, 0) << "the bar stood still as the file arrived";
    EXPECT_GT(laterShown, firstShown) << "the bar stood still as the file arrived";
    EXPECT_LT(sinceCancel.elapsed(), 30000) << "the fetch went on after the button";
    // What the stop queued has come by now.
    ASSERT_TRUE(platform::test_support::servePostedEvents());
    EXPECT_TRUE(boxes.empty()) << "a stop is no failure";
    EXPECT_TRUE(FinishedRecordings().empty());
    EXPECT_EQ(InstanceBytes(), 0u) << "a part of the file is left";
}

// A logout or titlekill's SIGTERM during the fetch stops it as キャンセル does:
// the program ends at once, starts no program on a half file and leaves no
// temporary file. The real program on a virtual X screen, handled with keys
// and clicks sent through the X server.
TEST_F(SlowOfficeFileTest, ASignalDuringTheFetchEndsTheProgramAtOnce) {
    const platform::test_support::XvfbServer display(1280, 1024);
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    env.emplace_back("DISPLAY", display.display());
    env.emplace_back("QT_QPA_PLATFORM", "xcb");
    platform::test_support::XInput input(display.display());
    ASSERT_TRUE(input.ok());

    QProcess program;
    QProcessEnvironment programEnv = QProcessEnvironment::systemEnvironment();
    programEnv.insert("VALTO_MSGBOX_LOG", QString::fromStdString(root + "/boxes.log"));
    // No session bus: the bus library would start one for the display (and
    // keep its error buffer to the end, which a sanitized program's leak
    // check reports).
    programEnv.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // The X keyboard library's strndup over its keymap reply trips the
    // sanitizer's strict string checks.
    if (programEnv.contains("ASAN_OPTIONS")) {
        programEnv.insert("ASAN_OPTIONS",
                          QString::fromStdString(platform::test_support::sanitizerOptionsWith(
                              "strict_string_checks=0")));
    }
    program.setProcessEnvironment(programEnv);
    platform::test_support::withDefaultSignals(program);
    program.start(QString::fromUtf8(DOKUBOX_PROGRAM),
                  {QString::fromStdString(WriteStartFile(Values()))});
    const auto pid = static_cast<pid_t>(program.processId());
    // What the program shows and said, for a failure message.
    const auto state = [&] {
        std::string text = "windows:";
        for (const auto& window : platform::test_support::shownWindows()) {
            text += " [" + std::to_string(window.pid) + " " + window.title.toStdString() + "]";
        }
        std::ifstream log(root + "/boxes.log");
        return text + "\nboxes: " + std::string(std::istreambuf_iterator<char>(log), {}) +
               "\nrunning: " + (program.state() == QProcess::Running ? "yes" : "no") + "\n" +
               program.readAllStandardError().toStdString();
    };
    std::optional<QRect> frame;
    ASSERT_TRUE(
        WaitFor([&] { return (frame = input.windowOf(pid, "ドクボックス")).has_value(); }, 30000))
        << state();
    // The keys to the folder tree: a click on its blank part.
    input.click(frame->bottomLeft() + QPoint(60, -80));
    ASSERT_TRUE(WaitFor([&] { return ShownWindows(pid, true) == 1; }, 20000)) << state();
    // The school folder picked in the tree, by the first letter of its name.
    const QRect listArea(frame->topLeft() + QPoint(240, 75),
                         QSize(frame->width() - 250, frame->height() - 120));
    const auto listShows = [&](int items) {
        return WaitFor([&] { return IconRowShown(input.grab(listArea)).items == items; });
    };
    input.keyClick(XK_Home);
    input.keyClick(XK_Down); // ドクボックス
    input.keyClick(XK_Right);
    ASSERT_TRUE(listShows(4)) << "the four folders of ドクボックス\n" << state();
    input.type(QString::fromUtf8("校"));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> lines = Server().AccessLog();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("\"PROPFIND /dav/dx/1/typ/school/ HTTP/1.1\" 207") !=
                   std::string::npos;
        });
    })) << state();
    ASSERT_TRUE(listShows(7)) << "the seven files of the school folder\n" << state();
    // In the list: the file picked by its first letter and opened through
    // the context menu, and "開く" in the open-or-save question.
    input.click(frame->bottomRight() - QPoint(30, 50));
    input.type(QString::fromUtf8("l"));
    ASSERT_TRUE(WaitFor([&] { return IconRowShown(input.grab(listArea)).selected == 4; }))
        << "lesson.docx, the fifth, selected\n"
        << state();
    const int windows = ShownWindows(pid);
    input.keyClick(XK_Menu);
    ASSERT_TRUE(WaitFor([&] { return ShownWindows(pid) > windows; }, 20000)) << state();
    input.keyClick(XK_Down); // 開く
    input.keyClick(XK_Return);
    ASSERT_TRUE(
        WaitFor([&] { return input.windowOf(pid, "ファイルのダウンロード").has_value(); }, 20000))
        << state();
    input.keyClick(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return InstanceBytes() >= kSomeBytes; }, 30000)) << state();
    ASSERT_LT(InstanceBytes(), kFileBytes / 2);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_TRUE(platform::test_support::waitForEnd(program, 20000))
        << "the program waits for the whole file";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(FinishedRecordings().empty()) << "a program started on the file";
    EXPECT_FALSE(fs::exists(InstanceBase()) && !fs::is_empty(InstanceBase()))
        << "a temporary file is left";
    std::ifstream log(root + "/boxes.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "");
}

} // namespace
} // namespace dokubox::test
