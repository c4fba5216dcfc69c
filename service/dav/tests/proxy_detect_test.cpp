// Proxy detection from the Internet settings of the registry store: the
// marked script line, the script's evaluation, the manual settings and the
// environment's stand-ins.

#include "service/dav/proxy_detect.h"

#include "service/dav/dav_request.h"
#include "service/log/log_sink.h"

#include "outside/school-server/loopback_proxy.h"
#include "outside/school-server/school_server.h"
#include "platform/com/testing/scoped_registry.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The path is relative to a hive; Key opens it under the current user, so every value these tests
// write lands in that one key.
constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Each test lays out registry values, script files or environment variables, runs DetectProxy and
// compares the enabled flag, host and port it fills in. The members are built before SetUp and the
// test body run, so the private registry and temporary folder are in place by then. gtest builds a
// new fixture for each test, but the cases of a loop inside one test share it, so values written
// for one case stay until a later case overwrites them.
class ProxyDetectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The school server's workers may run as another user.
        std::filesystem::permissions(tmp, std::filesystem::perms(0755));
    }

    platform::RegistryKey Key() {
        return *platform::RegistryKey::create(platform::Hive::CurrentUser, kKey);
    }
    // Leaving out the override leaves ProxyOverride as it was instead of clearing it. A loop that
    // tries several overrides must therefore pass one in each case.
    void Manual(std::uint32_t enable, const char* server, const char* override = nullptr) {
        auto key = Key();
        key.writeDword("ProxyEnable", enable);
        key.writeText("ProxyServer", server);
        if (override != nullptr) {
            key.writeText("ProxyOverride", override);
        }
    }
    std::string WriteScript(const std::string& name, const std::string& text) {
        const std::string path = tmp + "/" + name;
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a caller can use the path. Opening it again under the same name drops the old
        // text, which lets a loop reuse one file name.
        std::ofstream(path) << text;
        return path;
    }
    service::ProxySettings Detect(const char* host = "127.0.0.1") {
        service::ProxySettings settings;
        service::DetectProxy(host, settings, nullptr);
        return settings;
    }
    int TempFileCount() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(tmp)) {
            // rfind with position 0 can match only at the start of the name, so each entry without
            // the prefix adds 1. For example, "proxy.pac" gives npos and counts, while a name
            // starting with "valto-school-" gives 0 and does not.
            n += e.path().filename().string().rfind("valto-school-", 0) != 0;
        }
        return n;
    }

    platform::com::test_support::ScopedPrivateRegistry registry;
    // No proxy from the environment, and a private temporary folder.
    platform::test_support::ScopedEnv httpProxy{"http_proxy", std::nullopt};
    platform::test_support::ScopedEnv httpProxyUpper{"HTTP_PROXY", std::nullopt};
    platform::test_support::ScopedEnv noProxy{"no_proxy", std::nullopt};
    platform::test_support::ScopedEnv noProxyUpper{"NO_PROXY", std::nullopt};
    platform::test_support::TempDir dir{"proxy"};
    const std::string tmp = dir.path();
    // Must stay last of these three: members are initialised in the order of declaration, and this
    // one needs tmp, which needs dir. Destruction runs in reverse, so the override ends before the
    // folder object does.
    platform::test_support::ScopedEnv tmpdir{"TMPDIR", tmp};
};

TEST_F(ProxyDetectTest, ParsesTheFirstProxyOfAnAnswer) {
    // The third answer shows the details: extra spaces are skipped, the host ends before " ;",
    // "other:1" is ignored, and the absent port becomes 80. The keyword is matched with its case,
    // so "proxy p:1" yields nothing.
    const struct {
        const char* answer;
        int result;
        const char* host;
        int port;
    } cases[] = {
        {"PROXY proxyhost:3128", 1, "proxyhost", 3128},
        {"PROXY 127.0.0.1:3128; DIRECT", 1, "127.0.0.1", 3128},
        {"PROXY  proxyhost ;other:1", 1, "proxyhost", 80},
        {"DIRECT", 0, "", 0},
        {"SOCKS s:1080", 0, "", 0},
        {"proxy p:1", 0, "", 0},
        {"PROXY", 0, "", 0},
        {"", 0, "", 0},
    };
    for (const auto& c : cases) {
        // Fresh settings for each answer, so the empty host and port 0 expected of a refused one
        // cannot be left over from the case before.
        service::ProxySettings s;
        EXPECT_EQ(service::ParseProxyAnswer(c.answer, s), c.result) << c.answer;
        EXPECT_STREQ(s.hostName, c.host) << c.answer;
        EXPECT_EQ(s.port, c.port) << c.answer;
        EXPECT_EQ(s.enabled, c.result) << c.answer;
    }
}

TEST_F(ProxyDetectTest, ManualSettingsWithNamedAndNumericHosts) {
    // A switched-off proxy still reports its host and port, with only enabled at 0. An unreadable
    // port discards the whole entry, host included, while a missing port means 80.
    const struct {
        std::uint32_t enable;
        const char* server;
        int enabled;
        const char* host;
        int port;
    } cases[] = {
        {1, "proxyhost:3128", 1, "proxyhost", 3128},
        {1, "127.0.0.1:3128", 1, "127.0.0.1", 3128},
        {1, "proxyhost", 1, "proxyhost", 80},
        {0, "proxyhost:3128", 0, "proxyhost", 3128},
        {1, "proxyhost:bad", 0, "", 0},
    };
    for (const auto& c : cases) {
        Manual(c.enable, c.server);
        const auto s = Detect();
        EXPECT_EQ(s.enabled, c.enabled) << c.server;
        EXPECT_STREQ(s.hostName, c.host) << c.server;
        EXPECT_EQ(s.port, c.port) << c.server;
    }
}

TEST_F(ProxyDetectTest, OverrideNamingTheServerMeansNoProxy) {
    const struct {
        const char* override;
        int enabled;
    } cases[] = {
        {"127.0.0.1", 0},
        {"<local>; localhost", 0}, // another name of the same address
        {"<local>", 1},
        {"*.example; no-such-host.invalid", 1},
    };
    for (const auto& c : cases) {
        Manual(1, "proxyhost:3128", c.override);
        EXPECT_EQ(Detect("127.0.0.1").enabled, c.enabled) << c.override;
    }
}

TEST_F(ProxyDetectTest, EnvironmentStandsInForMissingValues) {
    ::setenv("http_proxy", "http://envproxy:8081/", 1);
    ::setenv("no_proxy", "other.example,127.0.0.1", 1);
    EXPECT_EQ(Detect("school.invalid").enabled, 1);
    EXPECT_EQ(Detect("school.invalid").port, 8081);
    EXPECT_STREQ(Detect("school.invalid").hostName, "envproxy");
    // The second entry of the comma-separated no_proxy list equals this host, which turns the
    // proxy off.
    EXPECT_EQ(Detect("127.0.0.1").enabled, 0);
    // Once the registry holds a server, it wins over http_proxy, which is still set.
    Manual(1, "regproxy:3128");
    EXPECT_STREQ(Detect("school.invalid").hostName, "regproxy");
}

TEST_F(ProxyDetectTest, MarkedScriptLineIsTakenWithoutEvaluation) {
    // Evaluation would give evalhost; the marked line wins. A marked DIRECT
    // line is passed over.
    const std::string script =
        WriteScript("marked.pac", "function FindProxyForURL(url, host) {\n"
                                  "  if (0) return \"DIRECT\"; // qimbrel\n"
                                  "  if (0) return \"PROXY markedhost:8080; DIRECT\"; "
                                  "// qimbrel\n"
                                  "  return \"PROXY evalhost:1\";\n}\n");
    Key().writeText("AutoConfigURL", "file://" + script);
    // Gives the fallback a host of its own, so a script that was passed over would show up as
    // "manual".
    Manual(1, "manual:3128");
    const auto s = Detect();
    // The marked lines stand behind "if (0)", so running the script could never return markedhost;
    // only reading the line as text can.
    EXPECT_STREQ(s.hostName, "markedhost");
    EXPECT_EQ(s.port, 8080);
}

TEST_F(ProxyDetectTest, EvaluatesTheScriptWhenNoLineIsMarked) {
    const struct {
        const char* body;
        int enabled;
        const char* host;
    } cases[] = {
        {"return \"PROXY evalhost:3129\";", 1, "evalhost"},
        // An evaluator answer DIRECT decides: the manual settings are not read.
        {"return \"DIRECT\";", 0, ""},
        // No answer (a script error): the manual settings.
        {"throw 1;", 1, "manual"},
    };
    for (const auto& c : cases) {
        const std::string script = WriteScript(
            "eval.pac", std::string("function FindProxyForURL(url, host) { ") + c.body + " }\n");
        Key().writeText("AutoConfigURL", script);
        Manual(1, "manual:3128");
        const auto s = Detect();
        EXPECT_EQ(s.enabled, c.enabled) << c.body;
        EXPECT_STREQ(s.hostName, c.host) << c.body;
    }
}

TEST_F(ProxyDetectTest, AnEndlessScriptIsStopped) {
    const std::string script =
        WriteScript("loop.pac", "function FindProxyForURL(url, host) { for (;;) {} }\n");
    // The script never returns, so this call comes back only because the evaluator cuts the run
    // short, and it then has no answer to give.
    EXPECT_FALSE(service::EvaluateProxyScript(script, "http://s/", "s", 200));
}

TEST_F(ProxyDetectTest, AnOversizedScriptIsNotRead) {
    std::string big = "function FindProxyForURL(url, host) { return \"PROXY big:1\"; }\n";
    // The padding alone is as long as the limit, so together with the function the file exceeds
    // it. The script is otherwise valid and would answer "big", so getting "manual" shows that its
    // size ruled it out.
    big += std::string(service::kMaxProxyScriptBytes, ' ');
    Key().writeText("AutoConfigURL", WriteScript("big.pac", big));
    Manual(1, "manual:3128");
    EXPECT_STREQ(Detect().hostName, "manual");
}

// The start-up texts, as the folder client's log keeps them.
class PendingTexts : public service::ILogSink {
public:
    // Pieces are joined without a separator, so one comparison checks the wording and the order of
    // all of them.
    void LogPending(std::string_view text) override { texts += text; }
    void LogError(std::string_view, std::string_view) override {}
    void LogTrace(std::string_view) override {}
    std::string texts;
};

TEST_F(ProxyDetectTest, DownloadedScriptChoosesTheProxyRequestsPassThrough) {
    outside::SchoolServer server;
    server.PutFile("p/x.txt", "x");
    outside::LoopbackProxy proxy;
    // The proxy has to be running before the script is written, because its host and port become
    // part of the text.
    server.PutPubFile("proxy.pac", "function FindProxyForURL(url, host) {\n"
                                   "  return \"PROXY " +
                                       proxy.HostPort() + "\";\n}\n");
    Key().writeText("AutoConfigURL", server.PubUrl("proxy.pac"));

    PendingTexts log;
    service::ProxySettings settings;
    service::DetectProxy(server.HostPort(), settings, &log);
    EXPECT_EQ(settings.enabled, 1);
    EXPECT_EQ(settings.port, proxy.Port());
    EXPECT_STREQ(settings.hostName, "127.0.0.1");
    // The script has no marked line, hence the "parse fail" piece; the detection goes on to
    // evaluate it and still ends in success.
    EXPECT_EQ(log.texts, "detect-pacfile:" + server.PubUrl("proxy.pac") +
                             "pacfile download to temp (ret=0)pacfile parse fail\r\n"
                             "GetAutoProxySetting() succeeded\r\n");
    EXPECT_EQ(TempFileCount(), 0); // the downloaded copy is gone

    service::ServerLogin login;
    login.SetServer(server.HostPort());
    login.SetCredentials(outside::SchoolServer::kTeacher, outside::SchoolServer::kTeacherPassword);
    const auto url = service::ParseDavUrl(server.DavUrl("p/"));
    const service::NeSessionPtr session = service::OpenDavSession(*url, settings, &login);
    const service::NeRequestPtr request(ne_request_create(session.get(), "GET", "/dav/p/x.txt"));
    const service::DavReply reply = service::DispatchDavRequest(session.get(), request.get());
    EXPECT_EQ(reply.httpStatus, 200) << reply.errorText;
    // The school server can also be reached directly, so status 200 alone would not prove the
    // route; the proxy's own count does. It is a lower bound because a login may take more than
    // one exchange.
    EXPECT_GE(proxy.RequestCount(), 1);
}

TEST_F(ProxyDetectTest, AFailedDownloadLeavesNoTemporaryFile) {
    // The test starts nothing on this port, so the download has no server to answer it.
    const int port = outside::FreeLoopbackPort();
    Key().writeText("AutoConfigURL", "http://127.0.0.1:" + std::to_string(port) + "/proxy.pac");
    Manual(1, "manual:3128");
    EXPECT_STREQ(Detect().hostName, "manual");
    EXPECT_EQ(TempFileCount(), 0);
}

TEST(HostHelpersTest, ResolveAndMatchNetworks) {
    char address[64];
    std::size_t size = sizeof address;
    EXPECT_EQ(service::ResolveHostName("http://127.0.0.1", address, size), 0);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(size, 9u);
    size = sizeof address;
    EXPECT_EQ(service::ResolveHostName("localhost", address, size), 0);
    EXPECT_STREQ(address, "127.0.0.1");
    size = 4;
    EXPECT_EQ(service::ResolveHostName("127.0.0.1", address, size), 122);
    // When the buffer is too small, the size reports what is needed with the terminator: 9
    // characters plus 1.
    EXPECT_EQ(size, 10u);
    size = sizeof address;
    EXPECT_EQ(service::ResolveHostName("no-such-host.invalid", address, size), 12007);
    EXPECT_TRUE(service::IsResolvable("127.0.0.1"));

    EXPECT_TRUE(service::IsInNet("10.1.2.3", "10.1.0.0", "255.255.0.0"));
    EXPECT_FALSE(service::IsInNet("10.2.2.3", "10.1.0.0", "255.255.0.0"));
    EXPECT_FALSE(service::IsInNet("bad", "10.1.0.0", "255.255.0.0"));
}

} // namespace
