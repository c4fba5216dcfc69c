// The update and installation client against the stand-in servers (Apache
// with the update scripts, the HTTPS report server) and scripted peers for
// the replies it must refuse.

#include "support/utility/update_client.h"

#include "outside/installer/installer_signing.h"
#include "outside/school-server/school_server.h"
#include "outside/web-scripts/web_scripts_server.h"
#include "platform/registry.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "service/install/installation_values.h"
#include "service/install/installer_signature.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace support::utility {
namespace {

namespace fs = std::filesystem;
using outside::SchoolServer;
using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;
using platform::test_support::readFile;
using platform::test_support::ScopedEnv;
using platform::test_support::TempDir;

// An installation in a folder of the test's, and the settings for the
// servers of the test.
class Installation {
public:
    // Builds what the client expects to find: an existing folder, its path in the registry, and
    // the login. The server list stays empty, so a test must name its servers before it can
    // download.
    explicit Installation(const std::string& folderName = "valto") {
        folder = install.file(folderName);
        fs::create_directories(folder);
        SetInstallLocation(folder);
        settings.updateLogin = {SchoolServer::kTeacher, SchoolServer::kTeacherPassword};
    }
    // The registry key is not part of the temporary folder and would otherwise be seen by the
    // tests that follow.
    ~Installation() {
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                          service::install::UninstallKeyPath());
    }
    static void SetInstallLocation(const std::string& folder) {
        // There is one such key for the whole machine, so only one Installation can be in force at
        // a time; a second one would redirect the first. The path is stored in code page 932, not
        // in UTF-8.
        auto key = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                                 service::install::UninstallKeyPath());
        key->writeText(service::install::kInstallLocation, platform::utf8ToCp932(folder));
    }
    // Only puts the path together, so it also serves to check that a file is not there.
    std::string Downloaded(const std::string& name) const { return folder + "/Download/" + name; }

    TempDir install;
    std::string folder;
    UtilitySettings settings;
};

class UpdateServer : public outside::SharedSchoolServerTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        return outside::WithUpdateScripts();
    }
    // The base class comes first, as the server's address is needed for the list. Without that
    // entry the client would refuse to ask this server.
    void SetUp() override {
        SharedSchoolServerTest::SetUp();
        installation.settings.updateServers = {Server().HostPort()};
    }
    Installation installation;
};

TEST_F(UpdateServer, DownloadsTheInstallerIntoTheDownloadFolder) {
    // The different ending shows up a copy that was cut short or put together in the wrong order.
    const std::string bytes = std::string(300000, 'i') + "end";
    outside::PutUpdateFile(Server(), "client/setup.bin", bytes);
    // Returns the full path of the stored file, or an empty text on any of the failures tested
    // below.
    const std::string path =
        DownloadInstaller(installation.settings, Server().HostPort(), "setup.bin");
    EXPECT_EQ(path, installation.Downloaded("setup.bin"));
    EXPECT_TRUE(readFile(path) == bytes); // not printed: 300 kB
    const auto requests = outside::ReceivedScriptRequests(Server());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].script, "download");
    // The caller gives the bare name; the client puts "client/" in front of it for the server, but
    // not in the local path.
    EXPECT_EQ(requests[0].detail, "client/setup.bin");
    EXPECT_EQ(requests[0].login, SchoolServer::kTeacher);
    EXPECT_EQ(requests[0].userAgent, "VALTO UTILITY");

    // Again, into the folder that is there now, over the file of the same name.
    outside::PutUpdateFile(Server(), "client/setup.bin", "second");
    // The new content is 6 bytes against 300003 before, so leftovers of the old file would be
    // noticed.
    EXPECT_EQ(DownloadInstaller(installation.settings, Server().HostPort(), "setup.bin"), path);
    EXPECT_EQ(readFile(path), "second");
}

TEST_F(UpdateServer, RefusedDownloadsLeaveNoFile) {
    outside::PutUpdateFile(Server(), "client/setup.bin", "x");
    // The table below holds references to the settings, so the changed copies are named variables
    // that outlive it.
    UtilitySettings wrongLogin = installation.settings;
    wrongLogin.updateLogin.password = "wrong";
    UtilitySettings otherServers = installation.settings;
    // Neither entry names the host and port of the running server, although it could be reached.
    otherServers.updateServers = {"127.0.0.1:1", "localhost"};
    const struct {
        const char* name;
        const UtilitySettings& settings;
        std::string file;
    } cases[] = {
        {"missing on the server", installation.settings, "other.bin"},
        {"a refused login", wrongLogin, "setup.bin"},
        {"a server the settings do not name", otherServers, "setup.bin"},
        {"a name with a backslash", installation.settings, "..\\setup.bin"},
        {"a name with a slash", installation.settings, "../setup.bin"},
        {"a drive", installation.settings, "C:setup.bin"},
        {"dot dot", installation.settings, ".."},
        {"empty", installation.settings, ""},
        {"a control character", installation.settings, "set\nup.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names with separators, a drive, dots or a control character must fail before a
        // request is made; the request count after the loop depends on that.
        EXPECT_EQ(DownloadInstaller(c.settings, Server().HostPort(), c.file), "");
        EXPECT_FALSE(fs::exists(installation.Downloaded("setup.bin")));
        EXPECT_FALSE(fs::exists(installation.Downloaded("other.bin")));
    }
    // Only the first reached the script (Apache turned the wrong login away),
    // and none left a file behind.
    EXPECT_EQ(outside::ReceivedScriptRequests(Server()).size(), 1u);
    // The folder itself may or may not have been made by then; it only has to be empty if it is
    // there.
    EXPECT_TRUE(!fs::exists(installation.folder + "/Download") ||
                fs::is_empty(installation.folder + "/Download"));
}

TEST_F(UpdateServer, NoInstallFolderNoDownload) {
    // Takes away what the Installation's constructor wrote. The server does have the file, so the
    // refusal can only come from the missing install location, and it comes before any request.
    platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                      service::install::UninstallKeyPath());
    outside::PutUpdateFile(Server(), "client/setup.bin", "x");
    EXPECT_EQ(DownloadInstaller(installation.settings, Server().HostPort(), "setup.bin"), "");
    EXPECT_TRUE(outside::ReceivedScriptRequests(Server()).empty());
}

TEST_F(UpdateServer, CopiesAPatchFromOneServerToAnother) {
    SchoolServer destination(outside::WithUpdateScripts());
    // Source and destination must both be in the list, as the login is sent to each of them.
    installation.settings.updateServers.push_back(destination.HostPort());
    const std::string patch(70000, 'p');
    outside::PutUpdateFile(Server(), "patches/1.gpg", patch);
    // Gives 1 when the destination took the patch and 0 otherwise. Unlike the installer's name,
    // the path may contain a slash, and it is used unchanged on both servers.
    EXPECT_EQ(GetPatchFile(installation.settings, Server().HostPort(), destination.HostPort(),
                           "patches/1.gpg"),
              1);
    EXPECT_TRUE(readFile(outside::UpdateStorePath(destination) + "/patches/1.gpg") == patch);
    const auto uploads = outside::ReceivedScriptRequests(destination);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].script, "upload");
    // The path and the number of bytes received, with a tab between them.
    EXPECT_EQ(uploads[0].detail, "patches/1.gpg\t70000");
    EXPECT_EQ(uploads[0].contentType, "application/gpg");
    EXPECT_EQ(uploads[0].login, SchoolServer::kTeacher);

    // Nothing at the source: the destination is never asked.
    EXPECT_EQ(GetPatchFile(installation.settings, Server().HostPort(), destination.HostPort(),
                           "patches/2.gpg"),
              0);
    // The path travels in a request header, where a line break would begin another header ("x:
    // y"), so such a path is refused.
    EXPECT_EQ(GetPatchFile(installation.settings, Server().HostPort(), destination.HostPort(),
                           "patches/1.gpg\r\nx: y"),
              0);
    EXPECT_EQ(outside::ReceivedScriptRequests(destination).size(), 1u);
}

// Replies the client must refuse, from a scripted update server.
TEST(UpdateReplies, DownloadsWithoutAFullKnownLengthAreRefused) {
    // The body is complete and well formed. It is refused only because a chunked reply does not
    // state its length in advance.
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                "Connection: close\r\n\r\n5\r\nhello\r\n0\r\n\r\n";
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n"
                             "Connection: close\r\n\r\n";
    const struct {
        const char* name;
        PeerScript reply;
    } cases[] = {
        {"chunked", PeerScript::reply(chunked)},
        {"status 404", PeerScript::reply(httpResponse(404, "missing"))},
        {"status 302", PeerScript::reply(httpResponse(302, "", "Location: /x\r\n"))},
        {"shorter than its length", PeerScript::reply(httpResponse(200, "hello", {}, 100))},
        // Refused for its length before a byte of the body is read.
        {"a length beyond reason", PeerScript::endless(head)},
        {"garbage", PeerScript::garbage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case, so the single request counted below belongs to this case. For
        // the 302 reply it also shows that the redirection is not followed.
        FakeHttpPeer peer(c.reply);
        Installation installation;
        installation.settings.updateServers = {peer.hostPort()};
        EXPECT_EQ(DownloadInstaller(installation.settings, peer.hostPort(), "setup.bin"), "");
        EXPECT_FALSE(fs::exists(installation.Downloaded("setup.bin")));
        ASSERT_EQ(peer.requests().size(), 1u);
        EXPECT_EQ(peer.requests()[0].requestLine, "GET /autoupd/download.php HTTP/1.1");
        // The wanted file is named in a header and not in the URL, which is the same for each
        // download.
        EXPECT_EQ(peer.requests()[0].header("patchpath"), "client/setup.bin");
    }
}

TEST(UpdateReplies, AnUploadNeedsStatus200AndALength) {
    // The status and body are those of a success; only the length is missing, and that alone turns
    // the result into 0.
    const std::string noLength = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nOK";
    const struct {
        const char* name;
        PeerScript reply;
        int result;
    } cases[] = {
        {"200 with a length", PeerScript::reply(httpResponse(200, "OK")), 1},
        {"200 without a length", PeerScript::reply(noLength), 0},
        {"500", PeerScript::reply(httpResponse(500, "no")), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source delivers in each case, so the result depends on the destination's reply
        // alone.
        FakeHttpPeer source(PeerScript::reply(httpResponse(200, "patch bytes")));
        FakeHttpPeer destination(c.reply);
        // Copying a patch needs no Installation: the bytes go from server to server and not into
        // the download folder.
        UtilitySettings settings;
        settings.updateServers = {source.hostPort(), destination.hostPort()};
        EXPECT_EQ(GetPatchFile(settings, source.hostPort(), destination.hostPort(), "p/1.gpg"),
                  c.result);
        // The upload is sent in full even in the cases that end with 0; the reply is judged
        // afterwards.
        ASSERT_EQ(destination.requests().size(), 1u);
        const auto upload = destination.requests()[0];
        EXPECT_EQ(upload.requestLine, "POST /autoupd/upload.php HTTP/1.1");
        EXPECT_EQ(upload.body, "patch bytes");
        EXPECT_EQ(upload.header("Content-type"), "application/gpg");
        EXPECT_EQ(upload.header("patchpath"), "p/1.gpg");
    }
}

TEST(UpdateReplies, TextsLongerThanTheirBuffersAreRefused) {
    FakeHttpPeer peer(PeerScript::reply(httpResponse(200, "x")));
    Installation installation;
    installation.settings.updateServers = {peer.hostPort()};
    // The peer would answer 200, so the empty result comes from the length of the name. The
    // request count at the end shows that it was refused before anything was sent.
    EXPECT_EQ(DownloadInstaller(installation.settings, peer.hostPort(), std::string(250, 'n')), "");
    EXPECT_EQ(GetPatchFile(installation.settings, peer.hostPort(), peer.hostPort(),
                           std::string(245, 'p')),
              0);
    EXPECT_TRUE(peer.requests().empty());
}

TEST(UpdateSettings, OnlyListedUpdateServersAreAsked) {
    UtilitySettings settings;
    // Host names are compared without regard to case, and a missing port means 80 on either side.
    // So "School.Example" covers "school.example" and "school.example:80" but not port 81, and an
    // entry with 8080 does not cover the bare host.
    settings.updateServers = {"update.example:8080", "School.Example"};
    EXPECT_TRUE(settings.IsUpdateServer("update.example:8080"));
    EXPECT_FALSE(settings.IsUpdateServer("update.example"));
    EXPECT_TRUE(settings.IsUpdateServer("school.example"));
    EXPECT_TRUE(settings.IsUpdateServer("school.example:80"));
    EXPECT_FALSE(settings.IsUpdateServer("school.example:81")); // the login goes to no other port
    EXPECT_FALSE(settings.IsUpdateServer("evil.example"));
    EXPECT_FALSE(settings.IsUpdateServer(""));
}

TEST(UpdateSettings, TheDefaultsAndTheSchoolServer) {
    // Read before any key is written; this part relies on other tests leaving no settings behind.
    const UtilitySettings none = ReadUtilitySettings();
    EXPECT_EQ(none.updateLogin.userName, "PG_HTVDPY");
    EXPECT_EQ(none.updateLogin.password, "Quilbrant");
    EXPECT_TRUE(none.updateServers.empty());
    EXPECT_EQ(none.reportHost, "");
    {
        auto key = platform::RegistryKey::create(platform::Hive::LocalMachine, kUtilitySettingsKey);
        key->writeText("UpdateUser", "u");
        key->writeText("UpdatePassword", "p");
        // Split at semicolons, with blanks around an entry removed and the empty piece after the
        // last semicolon dropped, which leaves two servers.
        key->writeText("UpdateServers", " a.example ;b.example:81;");
        key->writeText("ReportHost", "report.example");
        auto install = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                                     service::install::UninstallKeyPath());
        // The school's own server comes from the installation's key and is added after the listed
        // ones, so it needs no entry in UpdateServers.
        install->writeText(service::install::kAccessSite, "192.168.0.10");
    }
    const UtilitySettings set = ReadUtilitySettings();
    EXPECT_EQ(set.updateLogin.userName, "u");
    EXPECT_EQ(set.updateLogin.password, "p");
    EXPECT_EQ(set.updateServers,
              (std::vector<std::string>{"a.example", "b.example:81", "192.168.0.10"}));
    EXPECT_EQ(set.reportHost, "report.example");
    // Both keys outlast the test, and the defaults checked at its start would no longer hold on
    // another run. The checks above do not end the test when they fail, so this is reached.
    platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, kUtilitySettingsKey);
    platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                      service::install::UninstallKeyPath());
}

// The stand-in installer notes its arguments in the record file.
class Installer : public ::testing::Test {
protected:
    // Each test gets its own key pair, with the public half in the settings. The download folder
    // is made here because most of these tests put the installer there without downloading it.
    void SetUp() override {
        keys = outside::MakePublisherKeys();
        installation.settings.installerPublisherKey = keys.publicKeyPem;
        fs::create_directories(installation.folder + "/Download");
    }
    void Put(const std::string& name, const std::string& bytes) {
        const std::string path = installation.Downloaded(name);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before it is made executable and started.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        fs::permissions(path, fs::perms::owner_all);
    }
    std::string StandIn() const { return readFile(outside::InstallerStandInPath()); }
    std::string Signed(const std::string& program, const std::string& key) const {
        return service::install::SignInstaller(program, key).value();
    }
    // The record once the installer wrote it (it runs on its own, and the
    // record appears whole).
    std::string Record() const {
        // KickInstaller does not wait for the installer, so the record has to be awaited.
        platform::test_support::pollUntil([this] { return fs::exists(record); });
        return readFile(record);
    }
    // Waits until every program this process started has ended (up to
    // 30 s), the installers that started detached among them: the process
    // adopts its orphaned descendants while the test runs.
    static bool ChildrenEnded() {
        return platform::test_support::pollUntil([] {
            pid_t ended;
            // Collects each child that has ended. After the loop, 0 means that some still run, and
            // -1 with ECHILD that none are left; only the latter ends the wait.
            while ((ended = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
            }
            return ended < 0 && errno == ECHILD;
        });
    }

    // The blank in the folder name shows that a path with blanks still starts as one program.
    Installation installation{"Program Files"};
    outside::PublisherKeys keys;
    TempDir records;
    // The order of these members matters: the path is made from the folder above it, and the
    // variable below passes it on to the installers, which inherit the environment.
    std::string record = records.file("argv.txt");
    ScopedEnv recordEnv{"VALTO_INSTALLER_RECORD", record};
};

TEST_F(Installer, ASignedInstallerIsStartedWithTheUrl) {
    Put("setup.run", Signed(StandIn(), keys.privateKeyPem));
    EXPECT_EQ(KickInstaller(installation.settings, "setup.run", "http://school/done.html?a=1&b"),
              1);
    // One argument on each line. The address stands between "/OpenURL=" and "EOURL/" in a single
    // argument, and its "?" and "&" arrive unchanged, as no shell has split it.
    EXPECT_EQ(Record(), "/OpenURL=http://school/done.html?a=1&bEOURL/\n/SILENT\n");
}

// A script would read a signature after it as commands: it starts as the
// program its publisher signed, the download keeping its signature.
TEST_F(Installer, AScriptInstallerStartsAsItsPublisherWroteIt) {
    // The script copies the file it was started from, so the record shows exactly what ran.
    // Writing to a second name and then moving it makes the record appear whole.
    const std::string script = "#!/bin/sh\ncat \"$0\" >\"$VALTO_INSTALLER_RECORD.part\"\n"
                               "mv \"$VALTO_INSTALLER_RECORD.part\" \"$VALTO_INSTALLER_RECORD\"\n";
    const std::string signedScript = Signed(script, keys.privateKeyPem);
    Put("setup.sh", signedScript);
    EXPECT_EQ(KickInstaller(installation.settings, "setup.sh", "http://s/"), 1);
    EXPECT_EQ(Record(), script);
    EXPECT_EQ(readFile(installation.Downloaded("setup.sh")), signedScript);
}

TEST_F(Installer, NothingIsStartedWithoutAValidSignature) {
    // An installer that detaches would otherwise be handed to another process, and waitpid could
    // not see it. This must be set before the first attempt to start one.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string other = outside::MakePublisherKeys().privateKeyPem;
    std::string tampered = Signed(StandIn(), keys.privateKeyPem);
    // Flips one bit inside the program and leaves the signature as it was.
    tampered[100] ^= 0x20;
    const struct {
        const char* name;
        std::string bytes;
        std::string publisherKey;
        std::string url;
    } cases[] = {
        {"unsigned", StandIn(), keys.publicKeyPem, "http://s/"},
        {"signed by another", Signed(StandIn(), other), keys.publicKeyPem, "http://s/"},
        {"changed after signing", tampered, keys.publicKeyPem, "http://s/"},
        {"no publisher configured", Signed(StandIn(), keys.privateKeyPem), "", "http://s/"},
        {"a URL with a blank", Signed(StandIn(), keys.privateKeyPem), keys.publicKeyPem,
         "http://s/ x"},
        {"a URL with a quote", Signed(StandIn(), keys.privateKeyPem), keys.publicKeyPem,
         "http://s/\"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("setup.run", c.bytes);
        // A copy, so the case with an empty publisher key does not affect the ones after it. An
        // empty key means that nothing is accepted, not that the check is skipped.
        UtilitySettings settings = installation.settings;
        settings.installerPublisherKey = c.publisherKey;
        EXPECT_EQ(KickInstaller(settings, "setup.run", c.url), 0);
    }
    EXPECT_EQ(KickInstaller(installation.settings, "missing.run", "http://s/"), 0);
    // The file exists under its plain name from the last case, but a name that leads out of the
    // download folder is refused.
    EXPECT_EQ(KickInstaller(installation.settings, "../setup.run", "http://s/"), 0);
    platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                      service::install::UninstallKeyPath());
    Put("setup.run", Signed(StandIn(), keys.privateKeyPem));
    // Everything is in order now except the install location, without which the download folder is
    // not known.
    EXPECT_EQ(KickInstaller(installation.settings, "setup.run", "http://s/"), 0);
    // An installer that started would have written its record by its end.
    EXPECT_TRUE(ChildrenEnded());
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    // Means something only after the children have ended; before that, a missing record could just
    // be a late one.
    EXPECT_FALSE(fs::exists(record));
}

// Downloaded from the update server, then started: the whole way.
TEST_F(Installer, DownloadedThenStarted) {
    SchoolServer server(outside::WithUpdateScripts());
    // This fixture lists no servers by itself, so the download would be refused without this line.
    installation.settings.updateServers = {server.HostPort()};
    outside::PutUpdateFile(server, "client/setup.run", Signed(StandIn(), keys.privateKeyPem));
    const std::string path =
        DownloadInstaller(installation.settings, server.HostPort(), "setup.run");
    ASSERT_EQ(path, installation.Downloaded("setup.run"));
    // Put is not used here, so nothing in the test makes the file executable; the client has to
    // get the downloaded installer started by itself. A byte changed on the way would break the
    // signature and give 0.
    EXPECT_EQ(KickInstaller(installation.settings, "setup.run", "http://s/next"), 1);
    EXPECT_EQ(Record(), "/OpenURL=http://s/nextEOURL/\n/SILENT\n");
}

TEST(SetupReport, TheReturnCodeBetweenQuotes) {
    // The code is the text between the first two single quotes after the word "returncode". In the
    // second case that is "A-7", and the later 'x' is ignored. Quotes before the word do not
    // count, and a missing closing quote gives an empty code.
    const struct {
        const char* reply;
        const char* code;
    } cases[] = {
        {"returncode='42'", "42"}, {"<p>ok</p> returncode = 'A-7' more 'x'", "A-7"},
        {"returncode=''", ""},     {"returncode='42", ""},
        {"'1' returncode", ""},    {"no code", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(ReturnCodeOf(c.reply), c.code);
    }
    // An overlong code is given up entirely, not cut to length.
    EXPECT_EQ(ReturnCodeOf("returncode='" + std::string(260, 'x') + "'"), "");
}

// The report goes over HTTPS to a server whose certificate the system's
// authorities vouch for (here the test's own authority only).
TEST(SetupReport, PostedOverVerifiedHttps) {
    const TempDir dir;
    const auto trusted = outside::MakeTestCertificates(dir.file("trusted"));
    const auto stranger = outside::MakeTestCertificates(dir.file("stranger"));
    const auto misnamed =
        outside::MakeTestCertificates(dir.file("misnamed"), "DNS:elsewhere.invalid");
    // OpenSSL takes its authorities from these two variables. The folder named in the second does
    // not exist, so the authorities of the machine do not join in. Both must be set before the
    // first report is posted.
    const ScopedEnv trust("SSL_CERT_FILE", trusted.authorityFile);
    const ScopedEnv noDir("SSL_CERT_DIR", dir.file("none"));
    {
        SchoolServer report(outside::ReportServerOptions(trusted, "42"));
        UtilitySettings settings;
        settings.reportHost = report.HostPort();
        // The return value is the code found in the server's reply, not the one that was sent.
        EXPECT_EQ(PostSetupReport(settings, "S1234"), "42");
        // An "&" in the code cannot add a field: it arrives whole.
        EXPECT_EQ(PostSetupReport(settings, "a&b=c"), "42");
        const auto reports = outside::ReceivedScriptRequests(report);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].detail, "S1234");
        EXPECT_EQ(reports[1].detail, "a&b=c");
        EXPECT_EQ(reports[0].userAgent, "VALTO UTILITY");
        EXPECT_EQ(reports[0].contentType, "application/x-www-form-urlencoded");
        // Without a report host nothing is posted and the code is empty; settings with their
        // default values behave the same way.
        settings.reportHost.clear();
        EXPECT_EQ(PostSetupReport(settings, "S1234"), "");
        EXPECT_EQ(PostSetupReport(UtilitySettings{}, "S1234"), "");
    }
    for (const auto* certificates : {&stranger, &misnamed}) {
        SchoolServer report(outside::ReportServerOptions(*certificates, "42"));
        UtilitySettings settings;
        settings.reportHost = report.HostPort();
        EXPECT_EQ(PostSetupReport(settings, "S1234"), "");
        // The server is running and would answer 42, but the certificate is judged before the
        // request is sent, so the code never reaches it.
        EXPECT_TRUE(outside::ReceivedScriptRequests(report).empty());
    }
}

} // namespace
} // namespace support::utility
