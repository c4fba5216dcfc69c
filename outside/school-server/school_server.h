#pragma once
// GoogleTest fixtures over the school server stand-in
// (school_server_core.h): a server of its own for each test, or one server
// for a whole suite.

#include "outside/school-server/loopback_socket.h"
#include "outside/school-server/school_server_core.h"

#include <gtest/gtest.h>

#include <memory>

namespace outside {

// A test that has a server of its own running for its whole body.
class SchoolServerTest : public ::testing::Test {
protected:
    // Override to change the options before the server starts.
    virtual SchoolServerOptions ServerOptions() const { return {}; }
    void SetUp() override;
    void TearDown() override;

    SchoolServer& Server() { return *server_; }

private:
    std::unique_ptr<SchoolServer> server_;
};

// One server for the tests of a suite: started by the suite's first test and
// stopped when the suite ends, so Apache starts once rather than once a test.
// Each test still begins on what a fresh server would show (see
// SchoolServer::Reset): an empty document root (or the demo tree), no
// WebDAV locks, the access log from its own start. What carries over is the
// port, the users and the configuration; so a suite qualifies when its tests
// change the server only through the document root and requests. A test
// whose options differ from the running server's restarts it with its own.
// A suite that declares its own TearDownTestSuite calls this one's.
class SharedSchoolServerTest : public ::testing::Test {
public:
    static void TearDownTestSuite();

protected:
    virtual SchoolServerOptions ServerOptions() const { return {}; }
    void SetUp() override;

    SchoolServer& Server() { return *shared_; }

private:
    static std::unique_ptr<SchoolServer> shared_;
};

// A fixture over Base (one of the above, or one built on them) whose server
// listens on the IPv6 loopback [::1] too; its tests are skipped, saying so,
// on a machine without it.
template <class Base> class Ipv6SchoolServer : public Base {
protected:
    SchoolServerOptions ServerOptions() const override {
        SchoolServerOptions options = Base::ServerOptions();
        options.ipv6 = true;
        return options;
    }
    void SetUp() override {
        if (!HasIpv6Loopback()) {
            GTEST_SKIP() << "this machine has no IPv6 loopback [::1]";
        }
        Base::SetUp();
    }
};

} // namespace outside
