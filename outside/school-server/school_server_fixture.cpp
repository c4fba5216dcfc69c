/*
 * Gives each test a running school server: one fixture starts its own, the other keeps a static
 * one and resets it while the options match.
 */
#include "outside/school-server/school_server.h"

namespace outside {

void SchoolServerTest::SetUp() {
    server_ = std::make_unique<SchoolServer>(ServerOptions());
}

void SchoolServerTest::TearDown() {
    server_.reset();
}

std::unique_ptr<SchoolServer> SharedSchoolServerTest::shared_;

void SharedSchoolServerTest::SetUp() {
    SchoolServerOptions options = ServerOptions();
    if (shared_ != nullptr && shared_->Options() == options) {
        shared_->Reset();
        return;
    }
    shared_.reset(); // the old one goes first: one Apache at a time
    // If this constructor throws, shared_ stays empty and the next SetUp tries a start again.
    shared_ = std::make_unique<SchoolServer>(std::move(options));
}

void SharedSchoolServerTest::TearDownTestSuite() {
    shared_.reset();
}

} // namespace outside
