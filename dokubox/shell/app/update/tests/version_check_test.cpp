// The version check against the update folder of the test school server,
// its dialog, and the hand-over to the updater.

#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/app/update/version_check.h"
#include "dokubox/shell/app/update/version_up_dialog.h"
#include "outside/installer/installer_signing.h"
#include "outside/recording-program/testing/recordings.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/posted_events.h"
#include "platform/testing/process_end.h"
#include "platform/window_directory/window_messages.h"
#include "service/install/installer_signature.h"

#include <QProcess>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace dokubox::test {
namespace {

namespace fs = std::filesystem;

// The version check's worker against the update folder, without its dialog.
class VersionCheckTest : public ShellTest {
protected:
    // Takes the dialog's place: texts are kept in the order they arrive, so back() gives the last
    // title or message a run has shown.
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
        int stop = 0;
        // Mutable because IsStopRequested is const and still counts its calls. With stop at 0 the
        // && ends before the increment, so such a run is never stopped.
        mutable int asked = 0;
        bool filled = false;
    };
    void SetUp() override {
        ShellTest::SetUp();
        const auto server = service::ServerAddress::Parse("http://" + Server().HostPort());
        // PutUpdate and the check both append "/" and a file name to this URL, so it has to come
        // without a slash at its end.
        places.updateFolderUrl = server->Below(kUpdateFolderNames, false);
        places.programFolder = root + "/program";
        places.tempFolder = root + "/tmp/VTDX_TMP0";
        // The check compares this path as text with an entry's localPath, which is programFolder,
        // "/" and the name. Another spelling of the same folder would keep "dokubox" from being
        // recognised as a program.
        places.clientPath = places.programFolder + "/dokubox";
        fs::create_directories(places.programFolder);
        fs::create_directories(places.tempFolder);
        session.Init(*server);
        session.SetCredentials(outside::SchoolServer::kTeacher,
                               outside::SchoolServer::kTeacherPassword);
        // Made now: its cipher component is registered by the set-up.
        params = CValtoCrypt("kSR3kdb");
        params.values = {{"ServerURL", "http://" + Server().HostPort()}, {"Mode", "0"}};
    }
    void PutUpdate(const std::string& name, const std::string& bytes) {
        // Turns the full URL of the update folder into a path on the test server by cutting DavUrl
        // off its front, so the folder must lie below DavUrl.
        Server().PutFile(places.updateFolderUrl.substr(Server().DavUrl().size()) + "/" + name,
                         bytes);
    }
    std::string Program(const std::string& name) {
        return outside::ReadRecordFile(places.programFolder + "/" + name);
    }
    // Any file called "evil" below the test's folder or the server's.
    bool EvilAnywhere() {
        for (const std::string& top : {root, Server().ServerRoot()}) {
            for (const auto& e : fs::recursive_directory_iterator(top)) {
                // The tests plant an "evil" file on the server themselves, as bait for the
                // "../evil" entry. That one place is left out; a hit anywhere else means the entry
                // was followed.
                if (e.path().filename() == "evil" &&
                    e.path().parent_path() != fs::path(Server().DavRoot() + "/dx/126/usr")) {
                    return true;
                }
            }
        }
        return false;
    }

    VersionCheckPlaces places;
    // The session is given the address of the log, so the log has to stay declared before it:
    // members are built in this order and destroyed in reverse.
    CDebugLog log{"version check test"};
    CDavSession session{&log};
    CValtoCrypt params{"kSR3kdb"};
};

// Of the four entries two are fetched: a.dat, because 1002 is above the installed 1001, and b.dat,
// which is not installed and whose 1001 is above the assumed 1000. old.dat is older than the
// installed one, and "../evil" gets no local path however high its version is.
TEST_F(VersionCheckTest, NewerFilesAreFetchedAndPutInPlaceButNoneOutsideTheProgramFolder) {
    PutUpdate("Version.txt", "a.dat=1002\r\nb.dat=1001\n../evil=5000\nold.dat=999\n");
    PutUpdate("a.dat", "new a");
    PutUpdate("b.dat", std::string(70000, 'b'));
    Server().PutFile("dx/126/usr/evil", "would land outside"); // where "../evil" points
    // A.DAT is in capitals to show that installed names are matched without regard to letter case.
    // If they were not, a.dat would be compared with 1000 instead of 1001.
    std::ofstream(places.programFolder + "/Version.txt") << "A.DAT=1001\nold.dat=1000\n";
    std::ofstream(places.programFolder + "/a.dat") << "old a";

    Progress progress;
    ASSERT_EQ(RunVersionCheck(progress, session, params, places), 1);
    EXPECT_EQ(Program("a.dat"), "new a");
    // Compared inside EXPECT_TRUE so that a failure prints the short text and not twice 70000
    // bytes.
    EXPECT_TRUE(Program("b.dat") == std::string(70000, 'b')) << "b.dat, 70000 bytes";
    EXPECT_FALSE(fs::exists(places.programFolder + "/old.dat"));
    EXPECT_FALSE(EvilAnywhere());
    // Looks at the requests as well as the files: the entry must be dropped before anything is
    // asked of the server, not fetched and thrown away afterwards.
    for (const std::string& line : Requests("GET")) {
        EXPECT_EQ(line.find("evil"), std::string::npos) << line;
    }
    // Everything copied: the updater has only the list of versions to put in place.
    const std::string kick = places.programFolder + "/Kick_kSR3kdb.kSRkdb";
    // The updater's list is made of pairs of lines. The first pair is the program to start and the
    // kick file, each later one a fetched file and its target. a.dat and b.dat were already put in
    // place by the check, so the version list is the one pair left.
    EXPECT_EQ(Program("Pontel.txt"), places.clientPath + "\n" + kick + "\n" + places.tempFolder +
                                         "/Version.txt\n" + places.programFolder +
                                         "/Version.txt\n");
    CValtoCrypt back("kSR3kdb");
    std::string kickPath = kick;
    ASSERT_TRUE(back.Read(kickPath));
    EXPECT_EQ(back.values, params.values);
    // The kick file carries the start values of the client, so no one but its owner may read or
    // write it.
    EXPECT_EQ(ModeOf(kick), 0600u);
    // FillProgress is called after the updater's list has been written, so this also shows that
    // the run got to its end.
    EXPECT_TRUE(progress.filled);
    EXPECT_EQ(progress.titles.back(), S("バージョンアップ"));
    EXPECT_EQ(progress.messages.back(),
              S("バージョンアップを完了させるため\nドクボックスを再起動します"));
}

// Each case ends the check at another point, and each must return 0 with no trace in the program
// folder or the temporary folder.
TEST_F(VersionCheckTest, NothingNewerAStopOrAnUnreadableListLeavesTheProgramAsItWas) {
    // Written once, before the loop: since no case may change it, all of them start from the same
    // installed list.
    std::ofstream(places.programFolder + "/Version.txt") << "a.dat=1002\n";
    struct Case {
        const char* name;
        const char* serverList; // nullptr: none on the server
        int stop;               // the question of the check that is answered "stop"
    };
    // With one file to fetch, the questions are: 1 before the list, 2 after it, 3 before a.dat, 4
    // after the kick file. In the second case 1002 is not above 1002 and 0999 is not above 1000.
    // In the last one a.dat is already fetched when zz.dat fails, and must still not be installed.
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
        EXPECT_EQ(Program("Version.txt"), "a.dat=1002\n") << c.name;
        EXPECT_FALSE(fs::exists(places.programFolder + "/a.dat")) << c.name;
        // In the case stopped at question 4 the kick file has already been written, so its absence
        // here shows that the check removed it again.
        for (const char* left : {"Pontel.txt", "Kick_kSR3kdb.kSRkdb"}) {
            EXPECT_FALSE(fs::exists(places.programFolder + "/" + left)) << c.name << " " << left;
        }
        EXPECT_TRUE(fs::is_empty(places.tempFolder)) << c.name;
    }
}

// A hostile update folder: it lists the files the client writes itself and
// programs that run the next time the client or the updater starts. Only
// data and what the publisher signed are taken; an unsigned program refuses
// the whole update.
TEST_F(VersionCheckTest, AHostileUpdateFolderReplacesNoProgramAndNoFileOfTheClient) {
    const outside::PublisherKeys publisher = outside::MakePublisherKeys();
    const outside::PublisherKeys stranger = outside::MakePublisherKeys();
    // A real program that does nothing but exit with 0, so the last step of the test can run the
    // installed copy and check its exit code.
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
        // Files that must hold exactly these bytes afterwards. For a refused update they are the
        // old contents written at the start of each round.
        std::vector<std::pair<std::string, std::string>> installed; // what the folder then holds
    };
    const std::string script = "#!/bin/sh\necho hostile\n";
    // The unsigned updater comes after a harmless a.dat, so a.dat is already fetched when the
    // update is refused and must not be installed either. "no program" is plain text, but it is
    // offered under the client's own path, and there the check asks for a signature whatever the
    // bytes are.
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
        // A signed program goes in place without its signature.
        {"a signed updater", {{"Pontel", signedElf}}, 1, {{"Pontel", elf}}},
        {"a signed program added", {{"tool", signedElf}}, 1, {{"tool", elf}}},
    };
    places.publisherKey = publisher.publicKeyPem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server().Reset();
        // The folder is built anew for each case, because an accepted case leaves its files, the
        // kick file and the updater's list behind.
        fs::remove_all(program);
        fs::create_directories(program);
        std::ofstream(program + "/Version.txt") << "a.dat=1000\n";
        std::ofstream(program + "/Pontel") << "updater";
        std::ofstream(program + "/dokubox") << "client";
        fs::permissions(program + "/Pontel", fs::perms::owner_all);
        fs::permissions(program + "/dokubox", fs::perms::owner_all);
        std::string list;
        for (const auto& [name, bytes] : c.offered) {
            // 2000 is above both the installed 1000 of a.dat and the 1000 assumed for unlisted
            // files, so nothing is passed over for its version; what is skipped is skipped for its
            // name.
            list += name + "=2000\n";
            PutUpdate(name, bytes);
        }
        // Must follow the loop: the first case offers a Version.txt of its own, which this
        // overwrites. What remains of that offer is the line "Version.txt=2000", by which the list
        // names itself.
        PutUpdate("Version.txt", list);

        Progress progress;
        ASSERT_EQ(RunVersionCheck(progress, session, params, places), c.result);
        for (const auto& [name, bytes] : c.installed) {
            EXPECT_TRUE(Program(name) == bytes) << name;
        }
        for (const char* name : {"libValtoCrypt.so", "setup.sh", "tmp.kSR3fvw"}) {
            EXPECT_FALSE(fs::exists(program + "/" + name)) << name;
        }
        int lists = 0;
        for (const std::string& line : Requests("GET")) {
            // Adds 1 for each request that matches. The blank after the name marks the end of the
            // path in the request line.
            lists += line.find("/Version.txt ") != std::string::npos;
            for (const char* own : {"Kick_", "Pontel.txt", "tmp.kSR3fvw"}) {
                EXPECT_EQ(line.find(own), std::string::npos) << line;
            }
        }
        EXPECT_EQ(lists, 1) << "the list only, never as a file of the update";
        const std::string kick = program + "/Kick_kSR3kdb.kSRkdb";
        if (c.result == 0) {
            EXPECT_EQ(Program("Version.txt"), "a.dat=1000\n");
            // Matters most for the case with the unsigned updater, where a.dat was fetched without
            // trouble before the refusal.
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
        // Compares the first two lines only, the 2 being their line ends. What follows depends on
        // which files the check could put in place itself.
        EXPECT_EQ(Program("Pontel.txt").substr(0, places.clientPath.size() + kick.size() + 2),
                  places.clientPath + "\n" + kick + "\n");
    }
    // A signed program added runs, its signature appended and all.
    EXPECT_NE(ModeOf(program + "/tool") & 0100, 0u);
    // The folder still holds the outcome of the last case, the signed tool. QProcess::execute
    // gives a negative value if the program cannot be started or crashes, so 0 means it really
    // ran.
    EXPECT_EQ(QProcess::execute(QString::fromStdString(program + "/tool"), {}), 0);
}

// The whole hand-over: a copy of the program in a program folder of its
// own, with the updater stand-in beside it.
TEST_F(VersionCheckTest, TheProgramHandsOverToTheUpdaterAndIsStartedAgain) {
    const std::string folder = places.programFolder;
    // The client is run from a copy because the update replaces files in its program folder; the
    // built program must stay as it is for other tests.
    fs::copy_file(DOKUBOX_PROGRAM, folder + "/dokubox");
    fs::copy_file(PONTEL_STANDIN, folder + "/Pontel");
    std::ofstream(folder + "/Version.txt") << "a.dat=1001\n";
    PutUpdate("Version.txt", "a.dat=1002\nb.dat=1001\n../evil=5000\n");
    PutUpdate("a.dat", "new a");
    PutUpdate("b.dat", "new b");
    Server().PutFile("dx/126/usr/evil", "would land outside");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(root + "/boxes.log"));
    program.setProcessEnvironment(env);
    program.start(QString::fromStdString(folder + "/dokubox"),
                  {QString::fromStdString(WriteStartFile(TeacherValues()))});
    // Gives the first listed window of the process, or 0 while it has none, so it can serve as the
    // condition of a wait.
    auto windowOf = [](qint64 pid) -> platform::WindowHandle {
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
    // Posting this message is all the test does to set the update going. The check, the closing of
    // the client, the updater and the restart then follow without its help.
    update.message = 0x0400 + 100;
    EXPECT_EQ(platform::postWindowMessage(first, update), platform::MessageStatus::Delivered);
    ASSERT_TRUE(platform::test_support::waitForEnd(program, 30000))
        << "the client closes for the updater";
    EXPECT_EQ(program.exitCode(), 0);

    // Started again by the updater, with the kick file.
    platform::WindowHandle again = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            // The new client was started by the updater, so its process id is unknown here. It is
            // found by the main title instead, with the first window's handle left out.
            for (const platform::WindowInfo& w : platform::listWindows()) {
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
    EXPECT_NE(log.find("started " + folder + "/dokubox " + folder + "/Kick_kSR3kdb.kSRkdb"),
              std::string::npos)
        << log;
    EXPECT_EQ(Program("a.dat"), "new a");
    EXPECT_EQ(Program("b.dat"), "new b");
    // The server's list is put in place byte for byte, with its "../evil" line. That line does no
    // harm in the installed list, because it is refused afresh whenever a server offers it.
    EXPECT_EQ(Program("Version.txt"), "a.dat=1002\nb.dat=1001\n../evil=5000\n");
    EXPECT_FALSE(fs::exists(folder + "/Pontel.txt"));
    // Waits, because the window may show up before the client has removed the file.
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder + "/Kick_kSR3kdb.kSRkdb"); }))
        << "the restarted client removes the kick file it read";
    EXPECT_FALSE(EvilAnywhere());

    // The restarted client is not a child of the QProcess above, so it has to be closed by message
    // or it would outlive the test.
    platform::WindowMessage close;
    close.message = platform::kWmClose;
    EXPECT_EQ(platform::postWindowMessage(again, close), platform::MessageStatus::Delivered);
    EXPECT_TRUE(WaitFor([&] { return !platform::findWindow(again); }, 20000));
}

// The dialog's worker is told to stop; Esc before it has returned does not
// end the dialog, and the result follows the worker's.
TEST_F(VersionCheckTest, TheVersionDialogEndsOnlyOnceItsWorkerHasReturned) {
    // Stop is clicked in both rounds, so a difference in the dialog's result can come only from
    // what the worker returned.
    for (const int workerResult : {0, 1}) {
        QWidget parent; // outlives the dialog it parents
        parent.show();
        parent.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return parent.isActiveWindow(); }));
        // Atomic because they are shared between the worker's thread and the one that runs the
        // dialog.
        std::atomic<bool> looked{false};
        std::atomic<bool> returned{false};
        CVersionUpDialog dialog([&](IVersionProgress& progress) {
            progress.SetMessage(platform::sjis("バージョンを確認しています..."));
            while (!progress.IsStopRequested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Still finishing a transfer after the stop, until the test has
            // looked at the dialog (at most 30 s).
            platform::test_support::pollUntil([&] { return looked.load(); });
            returned = true;
            return workerResult;
        });
        bool upAfterEsc = false;
        OnModal<CVersionUpDialog> press([&](CVersionUpDialog& d) {
            QTest::mouseClick(d.StopButton(), Qt::LeftButton);
            QTest::keyClick(&d, Qt::Key_Escape);
            // An end the Esc queued would have come by now.
            EXPECT_TRUE(platform::test_support::servePostedEvents());
            upAfterEsc = d.isVisible();
            // Lets the worker return, so it must come after isVisible was read; set earlier, the
            // dialog might close rightly and the test would fail.
            looked = true;
        });
        // DoModal gives 1 when the worker returned nonzero and 2 when it returned 0. It returns
        // only after the worker has, which the check of returned below relies on.
        EXPECT_EQ(dialog.DoModal(&parent), workerResult != 0 ? 1 : 2) << workerResult;
        EXPECT_TRUE(press.ran);
        EXPECT_TRUE(upAfterEsc) << "Esc while the worker runs";
        EXPECT_TRUE(returned);
        EXPECT_TRUE(WaitFor([&] { return parent.isActiveWindow(); }))
            << "the keys went nowhere once the dialog had gone";
    }
}

} // namespace
} // namespace dokubox::test
