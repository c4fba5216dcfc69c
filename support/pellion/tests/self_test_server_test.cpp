// The self-test against the school server stand-in: Apache's WebDAV area
// below "/pellio/main/" and the init script beside it; and on nginx, which
// a school may run instead.

#include "support/pellion/dav_test.h"

#include "outside/page-host/testing/page_host.h"
#include "outside/school-server/dav_servers.h"
#include "outside/school-server/school_server.h"
#include "outside/web-scripts/web_scripts_server.h"
#include "platform/com/registration.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace support::pellion {
namespace {

namespace fs = std::filesystem;
using outside::SchoolServer;
using platform::test_support::TempDir;

const std::string kPassedLog = "[MKCOL] OK\r\n[PUT] OK\r\n[PROPFIND] OK\r\n[GET] OK\r\n"
                               "[MOVE] OK\r\n[COPY] OK\r\n[DELETE] OK\r\n";

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
        names.insert(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    }
    return names;
}

// The school's deployment, naming the server for as long as it lives: that
// server's init script gets the init password.
class Deployment {
public:
    explicit Deployment(const SchoolServer& server) {
        auto key = platform::RegistryKey::create(platform::Hive::LocalMachine, kSettingsKey);
        EXPECT_TRUE(key);
        if (key) {
            key->writeText("DefaultServer", outside::PellioServerAddress(server));
        }
    }
    ~Deployment() { platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, kSettingsKey); }
    Deployment(const Deployment&) = delete;
    Deployment& operator=(const Deployment&) = delete;
};

// The init script hands out the folder "abc".
class PellionAgainstApache : public outside::SharedSchoolServerTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        return outside::WithPellioScript({}, "abc");
    }
    std::string Run(const std::string& user = SchoolServer::kTeacher,
                    const std::string& password = SchoolServer::kTeacherPassword) {
        const Deployment deployment(Server());
        const auto test = platform::com::makeObject<CDavTest>(host.folder());
        return test->Run(outside::PellioServerAddress(Server()), user, password);
    }
    TempDir host;
};

TEST_F(PellionAgainstApache, SevenStepsPassAndLeaveTheCollectionWithTheCopy) {
    EXPECT_EQ(Run(), kPassedLog);
    const std::string area = outside::PellioAreaPath(Server());
    EXPECT_EQ(Entries(area), std::set<std::string>{"abc/"});
    EXPECT_EQ(Entries(area + "/abc"), std::set<std::string>{"test/"});
    EXPECT_EQ(Entries(area + "/abc/test"), std::set<std::string>{"test2.txt"});
    const auto requests = outside::ReceivedScriptRequests(Server());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].login, SchoolServer::kTeacher);
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    // Every step used to meet the server's challenge again.
    EXPECT_LE(outside::ChallengesLogged(Server().AccessLog()), 1u);
}

// A wrong password used to be logged as a script that could not be reached.
TEST_F(PellionAgainstApache, ARefusedLoginIsAnInitErrorWithTheServersPage) {
    const std::string log = Run(SchoolServer::kTeacher, "wrong");
    const std::string head = platform::sjis("初期化エラー") + "\r\n";
    EXPECT_EQ(log.rfind(head, 0), 0u) << log;
    EXPECT_NE(log.find("401 Unauthorized"), std::string::npos) << log;
    EXPECT_TRUE(Entries(outside::PellioAreaPath(Server())).empty());
}

// The second run finds the collection of the first one: MKCOL is refused,
// and only that run's row is in the log.
TEST_F(PellionAgainstApache, EachCallLogsOnlyItsOwnRun) {
    const Deployment deployment(Server());
    const auto test = platform::com::makeObject<CDavTest>(host.folder());
    const std::string server = outside::PellioServerAddress(Server());
    ASSERT_EQ(test->Run(server, SchoolServer::kTeacher, SchoolServer::kTeacherPassword),
              kPassedLog);
    const std::string second =
        test->Run(server, SchoolServer::kTeacher, SchoolServer::kTeacherPassword);
    EXPECT_EQ(second.rfind("[MKCOL] error: 405 ", 0), 0u) << second;
    EXPECT_EQ(second.find("\r\n"), second.size() - 2);
}

// A fresh folder for every run, and Digest logins.
class PellionFreshFolders : public outside::SharedSchoolServerTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        outside::SchoolServerOptions options;
        options.auth = outside::AuthKind::Digest;
        return outside::WithPellioScript(options);
    }
};

TEST_F(PellionFreshFolders, RunsOneAfterAnotherEachPass) {
    const Deployment deployment(Server());
    const TempDir host;
    const auto test = platform::com::makeObject<CDavTest>(host.folder());
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(test->Run(outside::PellioServerAddress(Server()), SchoolServer::kPupil,
                            SchoolServer::kPupilPassword),
                  kPassedLog);
    }
    EXPECT_EQ(Entries(outside::PellioAreaPath(Server())).size(), 2u);
}

// The page's way in: the class registered, created by its ProgID in the page
// host, which runs from a folder of its own with "pellio.ini" beside it.
TEST_F(PellionFreshFolders, ThePageHostRunsItWithTheIniBesideTheHost) {
    ASSERT_TRUE(platform::com::succeeded(platform::com::registerModule(PELLION_MODULE)));
    const TempDir folder;
    const std::string host = outside::test_support::CopyPageHost(folder.path());
    const std::string ini = folder.file("pellio.ini");
    platform::writeIniString(ini, "setting", "server", outside::PellioServerAddress(Server()));
    platform::writeIniString(ini, "setting", "user", SchoolServer::kTeacher);
    platform::writeIniString(ini, "setting", "pass", SchoolServer::kTeacherPassword);
    const auto call = outside::test_support::CallThroughPageHost(host, "Pellion.DavTest", "Pellion",
                                                                 {"", "", ""});
    EXPECT_EQ(call.exitCode, 0);
    EXPECT_EQ(call.output, kPassedLog);
    // The built host, in another folder, has no INI: no server to ask.
    const auto elsewhere =
        outside::test_support::CallThroughPageHost("", "Pellion.DavTest", "Pellion", {"", "", ""});
    EXPECT_EQ(elsewhere.output, "初期化スクリプトへのアクセスに失敗しました。\r\n");
}

// nginx, as most servers but Apache, sends no creation date, and makes a
// collection only at its address with the '/': every run used to stop at
// MKCOL there, and past it at PROPFIND, which found no item.
TEST(PellionOnNginx, SevenStepsPass) {
    const auto server = outside::DavServer::Start(outside::DavServerKind::Nginx);
    server->MakeFolder("pellio/main/abc"); // what the init script hands out
    const TempDir host;
    const auto test = platform::com::makeObject<CDavTest>(host.folder());
    EXPECT_EQ(test->Run(server->HostPort() + "/dav/", SchoolServer::kTeacher,
                        SchoolServer::kTeacherPassword),
              kPassedLog)
        << server->LogTail();
    EXPECT_EQ(Entries(server->DavRoot() + "/pellio/main/abc/test"),
              std::set<std::string>{"test2.txt"});
}

} // namespace
} // namespace support::pellion
