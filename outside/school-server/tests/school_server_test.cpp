// The harness itself: the server comes up on the loopback only, asks for the
// password below /dav/, serves /pub/ without one, goes away with the object,
// and can be put back to a fresh state for the next test of a suite.

#include "outside/school-server/loopback_proxy.h"
#include "outside/school-server/school_server.h"
#include "platform/testing/temp_dir.h"
#include "service/dav/http_session.h"

#include <gmock/gmock.h>
#include <ne_basic.h>
#include <ne_locks.h>
#include <ne_request.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

struct Creds {
    const char* user;
    const char* password;
};

const Creds kTeacher{outside::SchoolServer::kTeacher, outside::SchoolServer::kTeacherPassword};

// A library session for the server on the loopback port, with the login
// answered once (or none), through the proxy on proxyPort when not 0.
struct LoopbackSession {
    // A null creds leaves options.login unset, so a 401 comes back to the caller as an ordinary
    // reply.
    LoopbackSession(int port, const Creds* creds, int proxyPort = 0) {
        service::SessionOptions options;
        if (creds != nullptr) {
            login.SetServer("127.0.0.1:" + std::to_string(port));
            login.SetCredentials(creds->user, creds->password);
            // One answer is enough for a right password; a wrong one is challenged again and the
            // request then fails instead of looping.
            login.SetChallengesAnswered(1);
            options.login = &login;
        }
        if (proxyPort != 0) {
            options.proxy.enabled = 1;
            options.proxy.port = proxyPort;
            std::strcpy(options.proxy.hostName, "127.0.0.1");
        }
        session = service::OpenHttpSession({"http", "127.0.0.1", port, "/"}, options);
    }
    // The options carry this member's address to the session. Declared first, it is destroyed
    // after the session; keep this order.
    service::ServerLogin login;
    service::NeSessionPtr session;
};

// The status of one request of the path, with the given credentials (or
// none); minus neon's error code when there is no reply.
int Status(int port, const char* method, const char* path, const Creds* creds, int proxyPort = 0) {
    // The session is declared before the request so that the request is destroyed first, as neon
    // needs.
    const LoopbackSession s(port, creds, proxyPort);
    const service::NeRequestPtr r(ne_request_create(s.session.get(), method, path));
    const int rc = ne_request_dispatch(r.get());
    // neon's error codes are positive, so a negated one cannot be mistaken for an HTTP status.
    // Tests can therefore check for "no reply at all" with a plain less-than-zero.
    return rc == NE_OK ? ne_get_status(r.get())->code : -rc;
}

int GetStatus(int port, const char* path, const Creds* creds, int proxyPort = 0) {
    return Status(port, "GET", path, creds, proxyPort);
}

struct AuthCase {
    outside::AuthKind kind;
    const char* name;
};

class SchoolServerAuthTest : public ::testing::TestWithParam<AuthCase> {};

// Runs once for each authentication kind. The same file is asked for without a login, with a wrong
// one and with both users, and then a public file without a login.
TEST_P(SchoolServerAuthTest, AsksForThePasswordBelowDavOnly) {
    outside::SchoolServerOptions options;
    options.auth = GetParam().kind;
    outside::SchoolServer server(options);
    server.PutFile("a.txt", "hello");
    server.PutPubFile("proxy.pac", "function FindProxyForURL(u, h) { return \"DIRECT\"; }");

    const Creds pupil{outside::SchoolServer::kPupil, outside::SchoolServer::kPupilPassword};
    const Creds wrong{outside::SchoolServer::kTeacher, "wrong"};
    // Without credentials the 401 is itself the reply, so it arrives as a status. With a wrong
    // password neon answers the challenge, is refused and reports an error, hence the negative
    // value on the next line.
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", nullptr), 401);
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", &wrong), -NE_AUTH); // refused
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", &kTeacher), 200);
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", &pupil), 200);
    EXPECT_EQ(GetStatus(server.Port(), "/pub/proxy.pac", nullptr), 200);
}

// The generator puts the kind into the test name, so the runs end in "/Basic" and "/Digest"
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Kinds, SchoolServerAuthTest,
                         ::testing::Values(AuthCase{outside::AuthKind::Basic, "Basic"},
                                           AuthCase{outside::AuthKind::Digest, "Digest"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SchoolServerTest, StopsTheServerAndRemovesItsFolder) {
    // Copied out of the inner scope, because the checks run after the server object has been
    // destroyed.
    std::string root;
    int port = 0;
    {
        outside::SchoolServer server;
        root = server.DavRoot();
        port = server.Port();
        ASSERT_TRUE(std::filesystem::exists(root));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_LT(GetStatus(port, "/pub/", nullptr), 0); // nothing listens any more
}

TEST(SchoolServerTest, IncludesExtraSnippetsWithTheirVariables) {
    outside::SchoolServerOptions options;
    options.vars["GREETING"] = "hello-from-snippet";
    // Uses both sources of values: @DOC_ROOT@ is supplied by the server and @GREETING@ comes from
    // options.vars. The 200 below needs the first one replaced, since the alias must lead to the
    // file that PutPubFile writes.
    options.snippets["50-greeting.conf"] = "Alias /greeting \"@DOC_ROOT@/pub/greeting.txt\"\n"
                                           "SetEnv VALTO_GREETING @GREETING@\n";
    outside::SchoolServer server(options);
    server.PutPubFile("greeting.txt", "hi");
    EXPECT_EQ(GetStatus(server.Port(), "/greeting", nullptr), 200);
}

TEST(LoopbackProxyTest, RelaysAndCanFailTheFirstRequest) {
    outside::SchoolServer server;
    server.PutPubFile("x.txt", "x");
    // The argument is the number of requests to fail: the first is answered with 502 and the
    // second is relayed.
    outside::LoopbackProxy proxy(1);
    EXPECT_EQ(GetStatus(server.Port(), "/pub/x.txt", nullptr, proxy.Port()), 502);
    EXPECT_EQ(GetStatus(server.Port(), "/pub/x.txt", nullptr, proxy.Port()), 200);
    ASSERT_EQ(proxy.RequestCount(), 2);
    // Index 1 is the relayed request, as the failed one is counted and kept too. A client that
    // talks to a proxy puts the whole URL into the request line, not just the path.
    EXPECT_EQ(proxy.RequestLines()[1], "GET http://" + server.HostPort() + "/pub/x.txt HTTP/1.1");
}

// The local addresses ("0100007F:1F90") of the listening TCP sockets that a
// process holds, IPv4 and IPv6.
std::set<std::string> ListeningAddresses(int pid) {
    // The two sources are joined by socket inode: the process's descriptors tell which sockets it
    // holds, and the kernel's tables tell the address and state of each.
    std::set<std::string> inodes;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        // A descriptor can be closed between the listing and this read; the target is then empty
        // and is skipped.
        std::error_code ignored;
        const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
        if (target.rfind("socket:[", 0) == 0) {
            // Cuts off "socket:[" (8 characters) and the closing bracket: "socket:[12345]" has 14
            // characters, so 14 - 9 = 5 are kept, "12345".
            inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    std::set<std::string> addresses;
    // The IPv6 table matters even for IPv4: a socket on [::] can accept IPv4 connections and is
    // listed only there.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            // State 0A is LISTEN; without this test, connections already open would be counted as
            // well.
            if (state == "0A" && inodes.count(inode) != 0) {
                addresses.insert(local);
            }
        }
    }
    return addresses;
}

TEST(SchoolServerTest, ListensOnTheLoopbackOnly) {
    outside::SchoolServer server;
    char expected[32];
    std::snprintf(expected, sizeof expected, "0100007F:%04X", server.Port());
    // Comparing whole sets also catches a second listener, such as one on all addresses or on
    // IPv6. The parent is the process to look at, because it opens the sockets that the workers
    // inherit.
    EXPECT_EQ(ListeningAddresses(server.ProcessId()), std::set<std::string>{expected});
}

TEST(SchoolServerTest, RefusesSnippetsThatOpenAPortAndCopiesOutsideItsFolder) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> snippets, vars, files;
    };
    // Apache ignores leading blanks and letter case in directive names, so those spellings must be
    // refused too. In the variable case the snippet has no Listen line until @MORE@ is replaced,
    // so looking at the raw text would miss it.
    const Case cases[] = {
        {"any address", {{"a.conf", "Listen 0.0.0.0:8080\n"}}, {}, {}},
        {"indented, another case", {{"a.conf", "# ports\n  \tlisten 8080\n"}}, {}, {}},
        {"through a variable",
         {{"a.conf", "Alias /x /tmp\n@MORE@\n"}},
         {{"MORE", "LISTEN 80"}},
         {}},
        {"copy above the root", {}, {}, {{"../escaped", "/etc/hostname"}}},
        {"copy to an absolute path", {}, {}, {{"/tmp/escaped", "/etc/hostname"}}},
    };
    for (const Case& c : cases) {
        outside::SchoolServerOptions options;
        options.snippets = c.snippets;
        options.vars = c.vars;
        options.files = c.files;
        // The constructor itself must throw; c.name tells which row failed.
        EXPECT_THROW(outside::SchoolServer server(options), std::invalid_argument) << c.name;
    }
    // A directive that merely begins with the word is no Listen line.
    outside::SchoolServerOptions backlog;
    backlog.snippets["a.conf"] = "ListenBacklog 32\n";
    outside::SchoolServer server(backlog);
    // Any status proves that the server came up with this snippet; 404 is the answer here because
    // the public folder is still empty.
    EXPECT_EQ(GetStatus(server.Port(), "/pub/", nullptr), 404);
}

TEST(SchoolServerTest, RunsBelowATemporaryFolderClosedToOthers) {
    // Under root the workers are another user and cannot enter such a folder.
    platform::test_support::TempDir closed{"closed-tmp"}; // mode 0700
    // Must be set before the server is built, since the constructor chooses the folder.
    // Destruction runs backwards: the server goes first, then the variable is restored, then the
    // folder is removed.
    platform::test_support::ScopedEnv tmpdir("TMPDIR", closed.path());
    outside::SchoolServerOptions options;
    // The key is the target below the server root and the value is the source.
    options.files["copied/hostname.txt"] = "/etc/hostname";
    // The copy lies outside the folders served by default, so it needs both an alias and a grant
    // of access.
    options.snippets["a.conf"] = "Alias /copied \"@SERVER_ROOT@/copied\"\n"
                                 "<Directory \"@SERVER_ROOT@/copied\">\n"
                                 "    Require all granted\n"
                                 "</Directory>\n";
    outside::SchoolServer server(options);
    server.PutFile("a.txt", "a");
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", &kTeacher), 200) << server.ErrorLogTail();
    EXPECT_EQ(GetStatus(server.Port(), "/copied/hostname.txt", nullptr), 200);
}

// Takes an exclusive lock of the path for an hour.
bool Lock(int port, const char* path) {
    const LoopbackSession s(port, &kTeacher);
    struct ne_lock* lock = ne_lock_create();
    ne_fill_server_uri(s.session.get(), &lock->uri);
    // ne_lock_destroy frees the path, so it has to be a heap copy and not the caller's pointer.
    lock->uri.path = ne_strdup(path);
    lock->timeout = 3600;
    const bool locked = ne_lock(s.session.get(), lock) == NE_OK;
    ne_lock_destroy(lock);
    return locked;
}

TEST(SchoolServerTest, ResetEmptiesTheRootDropsTheLocksAndStartsTheAccessLogAgain) {
    outside::SchoolServerOptions options;
    options.demoTree = true;
    outside::SchoolServer server(options);
    const int pid = server.ProcessId();
    server.PutFile("l.txt", "locked");
    server.PutPubFile("p.txt", "p");
    ASSERT_TRUE(Lock(server.Port(), "/dav/l.txt"));
    // The DELETE carries no lock token, so the server answers 423 (Locked) although the login is
    // right.
    ASSERT_EQ(Status(server.Port(), "DELETE", "/dav/l.txt", &kTeacher), 423);
    ASSERT_EQ(GetStatus(server.Port(), "/pub/p.txt", nullptr), 200);
    // Every request answered so far, the challenges included.
    EXPECT_EQ(server.AccessLog().size(), 5u);
    EXPECT_THAT(server.AccessLog(),
                ::testing::Contains("127.0.0.1 \"GET /pub/p.txt HTTP/1.1\" 200 1"));

    server.Reset();
    // The same pid shows that Apache was not restarted.
    EXPECT_EQ(server.ProcessId(), pid);
    EXPECT_TRUE(server.AccessLog().empty());
    EXPECT_FALSE(server.Exists("l.txt"));
    EXPECT_FALSE(std::filesystem::exists(server.PubRoot() + "/p.txt"));
    EXPECT_TRUE(server.Exists("教材/国語/漢字ドリル.txt")); // the demo tree is back
    // Put back under the same name on purpose: a lock that outlived the reset would still cover
    // this path and turn the 204 below into 423.
    server.PutFile("l.txt", "again");
    EXPECT_EQ(Status(server.Port(), "DELETE", "/dav/l.txt", &kTeacher), 204);
    // The 401 challenge and the 204; nothing from before the reset is counted.
    EXPECT_EQ(server.AccessLog().size(), 2u);
}

// The suite-shared fixture driven as GoogleTest drives it.
class SharedProbe : public outside::SharedSchoolServerTest {
public:
    explicit SharedProbe(outside::AuthKind auth) : auth(auth) {}
    using SharedSchoolServerTest::Server;
    using SharedSchoolServerTest::SetUp;
    // Pure virtual in GoogleTest's base class, so it needs a body before probes can be created by
    // hand.
    void TestBody() override {}
    // Builds equal options on every call for the same kind; SetUp compares them by value to decide
    // whether the server can be kept.
    outside::SchoolServerOptions ServerOptions() const override {
        outside::SchoolServerOptions options;
        options.auth = auth;
        return options;
    }
    outside::AuthKind auth;
};

// The three probes stand for three tests in a row and work on the one static server: the first
// starts it, the second finds equal options and resets it, and the third asks for Digest and so
// replaces it.
TEST(SharedSchoolServerTest, OneServerPerSuiteAndAFreshRootForEachTest) {
    SharedProbe first(outside::AuthKind::Basic);
    first.SetUp();
    const int pid = first.Server().ProcessId();
    first.Server().PutFile("first.txt", "1");

    SharedProbe second(outside::AuthKind::Basic);
    second.SetUp();
    EXPECT_EQ(second.Server().ProcessId(), pid);
    EXPECT_FALSE(second.Server().Exists("first.txt"));

    SharedProbe digest(outside::AuthKind::Digest);
    digest.SetUp();
    EXPECT_NE(digest.Server().ProcessId(), pid);
    EXPECT_EQ(digest.Server().Options().auth, outside::AuthKind::Digest);
    // Signal 0 delivers nothing and only asks whether the process exists. One that has ended but
    // was not reaped would still count, so this also checks the reaping.
    EXPECT_NE(::kill(pid, 0), 0) << "the first server is gone";
    const int port = digest.Server().Port();

    // Called by hand, because the probes are not registered tests and GoogleTest will not end
    // their suite. The port is read beforehand, while there is still a server to ask.
    outside::SharedSchoolServerTest::TearDownTestSuite();
    EXPECT_LT(GetStatus(port, "/pub/", nullptr), 0);
}

} // namespace
