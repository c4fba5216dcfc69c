// The session's start: the proxy detection's result in the start-up texts
// of the developer log.

#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"

#include "platform/com/testing/scoped_registry.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Starts a session on prepared proxy settings and checks that the detected proxy shows in two
// places, the session's Proxy() and the text still pending in the log. Each case builds its own
// private registry, log and session, so one case's settings cannot reach the next.
TEST(DavInitTest, LogsTheProxyItWillUse) {
    const struct {
        bool manual;
        const char* log;
    } cases[] = {
        {false, "GetManuProxySetting() succeeded\r\n[proxy]\r\nenable=0\r\n"},
        {true, "GetManuProxySetting() succeeded\r\n[proxy]\r\nenable=1\r\nport=3128\r\n"
               "hostname=proxyhost\r\n"},
    };
    for (const auto& c : cases) {
        platform::com::test_support::ScopedPrivateRegistry registry;
        // Both spellings are unset for the case, so a proxy in the environment of whoever runs the
        // tests cannot decide the result.
        platform::test_support::ScopedEnv httpProxy{"http_proxy", std::nullopt};
        platform::test_support::ScopedEnv httpProxyUpper{"HTTP_PROXY", std::nullopt};
        if (c.manual) {
            auto key = *platform::RegistryKey::create(
                platform::Hive::CurrentUser,
                "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
            key.writeDword("ProxyEnable", 1);
            // One registry text carries host and port; the log must show it split into port=3128
            // and hostname=proxyhost.
            key.writeText("ProxyServer", "proxyhost:3128");
        }
        dokubox::CDebugLog log("dokubox init test");
        dokubox::CDavSession session(&log);
        EXPECT_TRUE(session.Init(*service::ServerAddress::Parse("school.invalid")));
        EXPECT_EQ(session.Proxy().enabled, c.manual ? 1 : 0);
        EXPECT_EQ(log.Pending(), c.log);
    }
}

} // namespace
