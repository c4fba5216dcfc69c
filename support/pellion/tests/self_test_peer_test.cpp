// The self-test against a scripted peer: the init script's replies and what
// the log makes of them, replies of the WebDAV steps that fail, and where the
// server and the login of a run come from.

#include "support/pellion/dav_test.h"

#include "platform/base64.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace support::pellion {
namespace {

using platform::sjis;
using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;
using platform::test_support::TempDir;

PeerScript Text(int status, const std::string& body) {
    return PeerScript::reply(httpResponse(status, body, "Content-Type: text/plain\r\n"));
}

std::string Log(std::initializer_list<std::string> rows) {
    std::string log;
    for (const std::string& row : rows) {
        log += row + "\r\n";
    }
    return log;
}

// The deployment's server, which alone gets the init password.
void SetDeploymentServer(const std::string& server) {
    auto key = platform::RegistryKey::create(platform::Hive::LocalMachine, kSettingsKey);
    ASSERT_TRUE(key);
    key->writeText("DefaultServer", server);
}

// One run against the peer, the deployment's server, with the page naming
// it and nothing else.
std::string RunAgainst(const FakeHttpPeer& peer, const TempDir& host) {
    SetDeploymentServer(peer.hostPort());
    const auto test = platform::com::makeObject<CDavTest>(host.folder());
    return test->Run(peer.hostPort() + "/", "", "");
}

TEST(ParseInitReply, RowsAtLineFeedsOnly) {
    struct Case {
        const char* reply;
        bool ok;
        int code;
        const char* folder;
    };
    const Case cases[] = {
        {"dav_access_check\nOK\nabc\n", true, 0, "abc"},
        {"dav_access_check\nOK\nabc", true, 0, "abc"},
        {"dav_access_check\nNG\n3", true, 3, "3"},
        {"dav_access_check\nNG\n12x\n", true, 12, "12x"},
        {"dav_access_check\nNG\nx", true, 0, "x"},
        {"dav_access_check\nNG\n", true, 99, ""},
        {"dav_access_check\nNG", true, 0, ""},
        {"dav_access_check\nOK", true, 0, ""},
        {"dav_access_check", true, 0, ""},
        {"dav_access_check\r\nOK\r\nabc\r\n", false, 0, ""},
        {"dav_access_check\nok\nabc", false, 0, ""},
        {"", false, 0, ""},
        {"<html>500</html>", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const InitReply parsed = ParseInitReply(c.reply);
        EXPECT_EQ(parsed.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed.code, c.code);
            EXPECT_EQ(parsed.folder, c.folder);
        }
    }
}

// Every init reply that ends the run before the WebDAV steps, with the one
// row it leaves; no step is tried. A folder that is no single plain name
// used to go into the URLs of the steps, DELETE included.
TEST(SelfTestInit, RepliesThatEndTheRun) {
    const std::string crlf = "dav_access_check\r\nOK\r\nabc\r\n";
    const struct {
        std::string reply;
        std::string log;
    } cases[] = {
        {"dav_access_check\nNG\n1", Log({sjis("このリクエストは許可されていません。")})},
        {"dav_access_check\nNG\n2", Log({sjis("ロックファイルがオープンできません。")})},
        {"dav_access_check\nNG\n3", Log({sjis("ファイルがロックできません。")})},
        {"dav_access_check\nNG\n4", Log({sjis("テスト用のフォルダが作成できません。")})},
        {"dav_access_check\nNG\n5", Log({sjis("予期しないリクエストです。")})},
        {"dav_access_check\nNG\n7", Log({sjis("予期しないエラーです。")})},
        {"dav_access_check\nNG\n", Log({sjis("予期しないエラーです。")})},
        {crlf, sjis("初期化エラー") + "\r\n" + crlf + "\r\n"},
        {"dav_access_check\nOK", Log({sjis("初期化スクリプトの応答フォルダ名が不正です。")})},
        {"dav_access_check", Log({sjis("初期化スクリプトの応答フォルダ名が不正です。")})},
        {"dav_access_check\nOK\n../x", Log({sjis("初期化スクリプトの応答フォルダ名が不正です。")})},
        {"dav_access_check\nOK\na/b", Log({sjis("初期化スクリプトの応答フォルダ名が不正です。")})},
        {"dav_access_check\nOK\n..", Log({sjis("初期化スクリプトの応答フォルダ名が不正です。")})},
        {"dav_access_check\nOK\na\\b", Log({sjis("初期化スクリプトの応答フォルダ名が不正です。")})},
        {"dav_access_check\nOK\na\tb", Log({sjis("初期化スクリプトの応答フォルダ名が不正です。")})},
    };
    const TempDir host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        FakeHttpPeer peer(Text(200, c.reply));
        EXPECT_EQ(RunAgainst(peer, host), c.log);
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& post = requests[0];
        EXPECT_EQ(post.requestLine, "POST /pellio/pellio.php HTTP/1.1");
        EXPECT_EQ(post.body, "func=init&pass=qorwem");
        EXPECT_EQ(post.header("User-Agent"), "VALTO CONTENTS FOLVANE");
    }
}

TEST(SelfTestInit, AnUnreachableScriptIsAnAccessFailure) {
    const TempDir host;
    const std::string failed = Log({sjis("初期化スクリプトへのアクセスに失敗しました。")});
    {
        FakeHttpPeer peer(PeerScript::closeAtOnce());
        EXPECT_EQ(RunAgainst(peer, host), failed);
    }
    {
        // No server anywhere: nothing is sent at all.
        const auto test = platform::com::makeObject<CDavTest>(host.folder());
        EXPECT_EQ(test->Run("", "", ""), failed);
    }
}

// The error page of a server is the reply: the status is not looked at.
TEST(SelfTestInit, AnErrorPageIsAnInitError) {
    const TempDir host;
    FakeHttpPeer peer(Text(500, "broken"));
    EXPECT_EQ(RunAgainst(peer, host), sjis("初期化エラー") + "\r\nbroken\r\n");
}

// A wrong password used to be reported as a server that cannot be reached
// ("初期化スクリプトへのアクセスに失敗しました。"): the refusal's page is the
// reply like any other error page.
TEST(SelfTestInit, ARefusedLoginIsAnInitErrorWithThePage) {
    const TempDir host;
    FakeHttpPeer peer(PeerScript::reply(
        httpResponse(401, "<html>401 Authorization Required</html>",
                     "WWW-Authenticate: Basic realm=\"pellio\"\r\nContent-Type: text/html\r\n")));
    SetDeploymentServer(peer.hostPort());
    const auto test = platform::com::makeObject<CDavTest>(host.folder());
    EXPECT_EQ(test->Run(peer.hostPort() + "/", "teacher", "wrong"),
              sjis("初期化エラー") + "\r\n<html>401 Authorization Required</html>\r\n");
    // Asked once more with the login, which was refused.
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.requests()[1].header("Authorization"), "Basic dGVhY2hlcjp3cm9uZw==");
}

// A 404 to MKCOL used to count as a made collection, and the steps went on
// into a collection that did not exist.
TEST(SelfTestSteps, FailedRepliesEndTheRunWithTheLibrarysText) {
    const std::string init = "dav_access_check\nOK\nabc\n";
    const struct {
        const char* name;
        int mkcol;
        int put;
        std::string log;
    } cases[] = {
        {"MKCOL 404", 404, 201, Log({"[MKCOL] error: 404 Not Found"})},
        {"MKCOL 403", 403, 201, Log({"[MKCOL] error: 403 Forbidden"})},
        {"PUT 507", 201, 507, Log({"[MKCOL] OK", "[PUT] error: 507 Insufficient Storage"})},
        {"PUT 404", 201, 404, Log({"[MKCOL] OK", "[PUT] error: 404 Not Found"})},
    };
    const TempDir host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpPeer peer(Text(500, "unexpected"));
        peer.then(Text(200, init)).then(Text(c.mkcol, "")).then(Text(c.put, ""));
        EXPECT_EQ(RunAgainst(peer, host), c.log);
        const auto requests = peer.requests();
        ASSERT_GE(requests.size(), 2u);
        // A collection's address, as nginx takes it.
        EXPECT_EQ(requests[1].requestLine, "MKCOL /pellio/main/abc/test/ HTTP/1.1");
        if (c.mkcol == 201) {
            ASSERT_EQ(requests.size(), 3u);
            EXPECT_EQ(requests[2].requestLine, "PUT /pellio/main/abc/test/test.txt HTTP/1.1");
            EXPECT_EQ(requests[2].body, "WebDAV test test test");
        } else {
            EXPECT_EQ(requests.size(), 2u);
        }
    }
}

// "NG" with a number is a refusal only for the codes; "NG", "0" is code 0
// with the folder "0".
TEST(SelfTestSteps, TheFolderZeroOfARefusalIsUsed) {
    const TempDir host;
    FakeHttpPeer peer(Text(500, ""));
    peer.then(Text(200, "dav_access_check\nNG\n0")).then(Text(201, ""));
    EXPECT_EQ(RunAgainst(peer, host),
              Log({"[MKCOL] OK", "[PUT] error: 500 Internal Server Error"}));
    ASSERT_GE(peer.requests().size(), 2u);
    EXPECT_EQ(peer.requests()[1].target, "/pellio/main/0/test/");
}

// A member without a resource type (or whose resource type the server
// could not read) is no item: the step fails, with the last error text still
// empty. (One without a creation date is an item: most servers send none.)
TEST(SelfTestSteps, APropfindReplyWithoutUsableItem) {
    const char* const propstats[] = {
        "<D:prop><D:creationdate>2026-01-01T00:00:00Z</D:creationdate></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status>",
        "<D:prop><D:resourcetype/><D:getcontentlength>21</D:getcontentlength></D:prop>"
        "<D:status>HTTP/1.1 404 Not Found</D:status>",
    };
    const TempDir host;
    for (const char* propstat : propstats) {
        SCOPED_TRACE(propstat);
        const std::string multistatus =
            std::string("<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>"
                        "<D:href>/pellio/main/abc/test/test.txt</D:href><D:propstat>") +
            propstat + "</D:propstat></D:response></D:multistatus>";
        FakeHttpPeer peer(Text(500, ""));
        peer.then(Text(200, "dav_access_check\nOK\nabc"))
            .then(Text(201, ""))
            .then(Text(201, ""))
            .then(PeerScript::reply(
                httpResponse(207, multistatus, "Content-Type: application/xml\r\n")));
        EXPECT_EQ(RunAgainst(peer, host), Log({"[MKCOL] OK", "[PUT] OK", "[PROPFIND] error: "}));
        ASSERT_EQ(peer.requests().size(), 4u);
        EXPECT_EQ(peer.requests()[3].method, "PROPFIND");
        EXPECT_EQ(peer.requests()[3].header("Depth"), "0");
    }
}

// A download that differs from the upload fails the step; its temporary
// file used to stay behind.
TEST(SelfTestSteps, AMismatchedDownloadLeavesNoTemporaryFile) {
    const TempDir host;
    const TempDir temp;
    const platform::test_support::ScopedEnv tmpdir("TMPDIR", temp.path());
    const std::string multistatus =
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>"
        "<D:href>/pellio/main/abc/test/test.txt</D:href><D:propstat><D:prop>"
        "<D:creationdate>2026-01-01T00:00:00Z</D:creationdate><D:resourcetype/>"
        "<D:getlastmodified>Thu, 01 Jan 2026 00:00:00 GMT</D:getlastmodified></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>";
    const PeerScript listing =
        PeerScript::reply(httpResponse(207, multistatus, "Content-Type: application/xml\r\n"));
    FakeHttpPeer peer(Text(500, ""));
    peer.then(Text(200, "dav_access_check\nOK\nabc"))
        .then(Text(201, ""))
        .then(Text(201, ""))
        .then(listing)
        .then(listing)
        .then(Text(200, "WebDAV test test tesT"));
    EXPECT_EQ(RunAgainst(peer, host), Log({"[MKCOL] OK", "[PUT] OK", "[PROPFIND] OK",
                                           "[GET] error: downloadfile unmatch"}));
    ASSERT_EQ(peer.requests().size(), 6u);
    EXPECT_EQ(peer.requests()[5].requestLine, "GET /pellio/main/abc/test/test.txt HTTP/1.1");
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// Where the server and the login come from. The peers ask for a login, so
// the one answering shows which login the run had.
class SelfTestSettings : public ::testing::Test {
protected:
    struct Source {
        std::string user, pass, server;
    };

    void SetDefaults(const Source& defaults) {
        auto key = platform::RegistryKey::create(platform::Hive::LocalMachine, kSettingsKey);
        ASSERT_TRUE(key);
        key->writeText("DefaultUser", defaults.user);
        key->writeText("DefaultPassword", defaults.pass);
        key->writeText("DefaultServer", defaults.server);
    }
    void SetIni(const Source& ini) {
        const std::string path = host.file("pellio.ini");
        platform::writeIniString(path, "setting", "user", ini.user);
        platform::writeIniString(path, "setting", "pass", ini.pass);
        platform::writeIniString(path, "setting", "server", ini.server);
    }
    void TearDown() override {
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, kSettingsKey);
    }

    // The peer's first request asks for a login; the second gets the reply.
    static PeerScript Challenge() {
        return PeerScript::reply(
            httpResponse(401, "", "WWW-Authenticate: Basic realm=\"school\"\r\n"));
    }
    // The login the peer was given, "" when none.
    static std::string LoginOf(const FakeHttpPeer& peer) {
        for (const auto& request : peer.requests()) {
            if (const auto auth = request.header("Authorization")) {
                const auto plain = platform::base64Decode(auth->substr(6));
                return plain ? *plain : "?";
            }
        }
        return "";
    }

    TempDir host;
};

TEST_F(SelfTestSettings, ArgumentThenIniThenDefaultForEachValue) {
    // Servers by role; each case gets three fresh peers.
    enum Server { kNone, kPage, kIni, kIniWithSlash, kDefault };
    struct Given {
        std::string user, pass;
        Server server;
    };
    const struct {
        const char* name;
        Given call, ini, defaults;
        Server reached;
        std::string login;
    } cases[] = {
        {"all from the call",
         {"u1", "p1", kPage},
         {"u2", "p2", kIni},
         {"u3", "p3", kDefault},
         kPage,
         "u1:p1"},
        {"nothing given: the defaults",
         {"", "", kNone},
         {"", "", kNone},
         {"u3", "p3", kDefault},
         kDefault,
         "u3:p3"},
        {"the INI over the defaults",
         {"", "", kNone},
         {"u2", "p2", kIni},
         {"u3", "p3", kDefault},
         kIni,
         "u2:p2"},
        {"each value on its own",
         {"u1", "", kNone},
         {"", "p2", kIni},
         {"u3", "p3", kDefault},
         kIni,
         "u1:p2"},
        {"password from the call, user by default",
         {"", "p1", kNone},
         {"", "", kIni},
         {"u3", "p3", kDefault},
         kIni,
         "u3:p1"},
        // A login set up for one server never goes to one the page names.
        {"the page's server gets no login of the INI",
         {"", "", kPage},
         {"u2", "p2", kIni},
         {"u3", "p3", kDefault},
         kPage,
         ":"},
        {"nor half of one", {"u1", "", kPage}, {"u2", "p2", kIni}, {"", "", kNone}, kPage, "u1:"},
        {"the configured server named by the page gets it",
         {"", "", kIniWithSlash},
         {"u2", "p2", kIni},
         {"", "", kNone},
         kIni,
         "u2:p2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PeerScript refused = Text(200, "dav_access_check\nNG\n1");
        FakeHttpPeer page(refused), ini(refused), fallback(refused);
        for (FakeHttpPeer* peer : {&page, &ini, &fallback}) {
            peer->then(Challenge());
        }
        const auto address = [&](Server server) -> std::string {
            switch (server) {
            case kPage:
                return page.hostPort() + "/";
            case kIni:
                return ini.hostPort();
            case kIniWithSlash:
                return ini.hostPort() + "/";
            case kDefault:
                return fallback.hostPort() + "/";
            case kNone:
                break;
            }
            return "";
        };
        SetDefaults({c.defaults.user, c.defaults.pass, address(c.defaults.server)});
        SetIni({c.ini.user, c.ini.pass, address(c.ini.server)});
        const auto test = platform::com::makeObject<CDavTest>(host.folder());
        EXPECT_EQ(test->Run(address(c.call.server), c.call.user, c.call.pass),
                  Log({sjis("このリクエストは許可されていません。")}));
        const FakeHttpPeer& reached = c.reached == kPage  ? page
                                      : c.reached == kIni ? ini
                                                          : fallback;
        ASSERT_EQ(reached.requests().size(), 2u);
        EXPECT_EQ(reached.requests()[1].target, "/pellio/pellio.php");
        EXPECT_EQ(LoginOf(reached), c.login);
        for (const FakeHttpPeer* other : {&page, &ini, &fallback}) {
            if (other != &reached) {
                EXPECT_TRUE(other->requests().empty());
            }
        }
    }
}

// Any page could name a server of its own and used to get the init password
// sent there.
TEST_F(SelfTestSettings, TheInitPasswordGoesOnlyToTheDeploymentsServer) {
    FakeHttpPeer deployed(Text(200, "dav_access_check\nNG\n1"));
    FakeHttpPeer other(Text(200, "dav_access_check\nNG\n1"));
    const struct {
        const char* name;
        std::string page;
        std::string ini;
        const FakeHttpPeer& reached;
        std::string body;
    } cases[] = {
        {"the page names the deployment's server", deployed.hostPort() + "/", "", deployed,
         "func=init&pass=s%3Fcret"},
        {"the page names none", "", "", deployed, "func=init&pass=s%3Fcret"},
        {"the page names another", other.hostPort() + "/", "", other, "func=init&pass="},
        {"the INI names the server", other.hostPort(), other.hostPort() + "/", other,
         "func=init&pass=s%3Fcret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaults({"", "", deployed.hostPort()});
        platform::RegistryKey::open(platform::Hive::LocalMachine, kSettingsKey)
            ->writeText("InitPassword", "s?cret");
        SetIni({"", "", c.ini});
        const auto test = platform::com::makeObject<CDavTest>(host.folder());
        EXPECT_EQ(test->Run(c.page, "", ""), Log({sjis("このリクエストは許可されていません。")}));
        ASSERT_FALSE(c.reached.requests().empty());
        EXPECT_EQ(c.reached.requests().back().body, c.body);
    }
    // Nothing else went anywhere.
    EXPECT_EQ(deployed.requests().size() + other.requests().size(), std::size(cases));
}

TEST_F(SelfTestSettings, AServerWithOrWithoutATrailingSlashGivesTheSameUrls) {
    FakeHttpPeer peer(Text(200, "dav_access_check\nNG\n3"));
    for (const std::string& server : {peer.hostPort(), peer.hostPort() + "/"}) {
        SCOPED_TRACE(server);
        SetIni({"", "", server});
        const auto test = platform::com::makeObject<CDavTest>(host.folder());
        EXPECT_EQ(test->Run("", "", ""), Log({sjis("ファイルがロックできません。")}));
        EXPECT_EQ(peer.requests().back().target, "/pellio/pellio.php");
    }
}

} // namespace
} // namespace support::pellion
