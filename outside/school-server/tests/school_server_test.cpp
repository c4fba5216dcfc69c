// The harness itself: the server comes up on the loopback, asks for the
// password below /dav/, serves /pub/ without one, and goes away with the
// object.

#include "outside/school-server/loopback_proxy.h"
#include "outside/school-server/school_server.h"

#include <ne_auth.h>
#include <ne_basic.h>
#include <ne_request.h>
#include <ne_session.h>

#include <signal.h>

#include <cstring>
#include <filesystem>

namespace {

struct Creds {
    const char* user;
    const char* password;
};

int GiveCreds(void* userdata, const char*, int attempt, char* user, char* password) {
    const auto* c = static_cast<const Creds*>(userdata);
    if (attempt > 0) {
        return 1;
    }
    std::strncpy(user, c->user, NE_ABUFSIZ - 1);
    std::strncpy(password, c->password, NE_ABUFSIZ - 1);
    return 0;
}

// The status of one GET of the path, with the given credentials (or none).
int GetStatus(int port, const char* path, const Creds* creds, int proxyPort = 0) {
    ne_session* s = ne_session_create("http", "127.0.0.1", port);
    if (proxyPort != 0) {
        ne_session_proxy(s, "127.0.0.1", proxyPort);
    }
    if (creds != nullptr) {
        ne_add_server_auth(s, NE_AUTH_BASIC | NE_AUTH_DIGEST, GiveCreds, const_cast<Creds*>(creds));
    }
    ne_request* r = ne_request_create(s, "GET", path);
    const int rc = ne_request_dispatch(r);
    const int status = rc == NE_OK ? ne_get_status(r)->code : -rc;
    ne_request_destroy(r);
    ne_session_destroy(s);
    return status;
}

struct AuthCase {
    outside::AuthKind kind;
    const char* name;
};

class SchoolServerAuthTest : public ::testing::TestWithParam<AuthCase> {};

TEST_P(SchoolServerAuthTest, AsksForThePasswordBelowDavOnly) {
    outside::SchoolServerOptions options;
    options.auth = GetParam().kind;
    outside::SchoolServer server(options);
    server.PutFile("a.txt", "hello");
    server.PutPubFile("proxy.pac", "function FindProxyForURL(u, h) { return \"DIRECT\"; }");

    const Creds teacher{outside::SchoolServer::kTeacher, outside::SchoolServer::kTeacherPassword};
    const Creds pupil{outside::SchoolServer::kPupil, outside::SchoolServer::kPupilPassword};
    const Creds wrong{outside::SchoolServer::kTeacher, "wrong"};
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", nullptr), 401);
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", &wrong), -NE_AUTH); // refused
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", &teacher), 200);
    EXPECT_EQ(GetStatus(server.Port(), "/dav/a.txt", &pupil), 200);
    EXPECT_EQ(GetStatus(server.Port(), "/pub/proxy.pac", nullptr), 200);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SchoolServerAuthTest,
                         ::testing::Values(AuthCase{outside::AuthKind::Basic, "Basic"},
                                           AuthCase{outside::AuthKind::Digest, "Digest"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SchoolServerTest, StopsTheServerAndRemovesItsFolder) {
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
    options.snippets["50-greeting.conf"] = "Alias /greeting \"@DOC_ROOT@/pub/greeting.txt\"\n"
                                           "SetEnv VALTO_GREETING @GREETING@\n";
    outside::SchoolServer server(options);
    server.PutPubFile("greeting.txt", "hi");
    EXPECT_EQ(GetStatus(server.Port(), "/greeting", nullptr), 200);
}

TEST(LoopbackProxyTest, RelaysAndCanFailTheFirstRequest) {
    outside::SchoolServer server;
    server.PutPubFile("x.txt", "x");
    outside::LoopbackProxy proxy(1);
    EXPECT_EQ(GetStatus(server.Port(), "/pub/x.txt", nullptr, proxy.Port()), 502);
    EXPECT_EQ(GetStatus(server.Port(), "/pub/x.txt", nullptr, proxy.Port()), 200);
    ASSERT_EQ(proxy.RequestCount(), 2);
    EXPECT_EQ(proxy.RequestLines()[1], "GET http://" + server.HostPort() + "/pub/x.txt HTTP/1.1");
}

} // namespace
