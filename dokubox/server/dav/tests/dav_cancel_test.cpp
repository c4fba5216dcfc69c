// Cancel during a transfer the server stalls: the request in flight ends
// within a second, the local file keeps what it had, and an upload never
// completes.

#include "dokubox/server/dav/dav_session.h"
#include "platform/file_replace.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::int32_t kLarge = 50 << 20;

// The user's stop request, on a thread of its own once `moment` has come
// (it says whether it came within its time).
class StopWhen {
public:
    explicit StopWhen(std::function<bool()> moment)
        : thread([this, moment = std::move(moment)] {
              EXPECT_TRUE(moment()) << "the moment to stop did not come";
              at = Clock::now();
              flag = true;
          }) {}
    ~StopWhen() {
        if (thread.joinable()) {
            thread.join();
        }
    }
    // How long it took from the stop to now.
    Clock::duration Since() {
        const Clock::time_point now = Clock::now();
        thread.join();
        return now - at;
    }

    std::atomic<bool> flag{false};

private:
    Clock::time_point at;
    std::thread thread;
};

std::string Content(const std::string& path) {
    std::ostringstream kept;
    kept << std::ifstream(path).rdbuf();
    return kept.str();
}

// Cancel used to do nothing until the request's deadline, 60 s and more.
// The server stalls for 30 s: a download that ends well before then ended at
// the stop, however slowly a loaded machine runs.
TEST(DavCancelTest, AStalledDownloadEndsAtTheStopAndLeavesTheOldFile) {
    platform::test_support::TempDir local;
    const std::string path = local.path() + "/a.bin";
    std::ofstream(path) << "old content";
    FakeHttpPeer server(PeerScript::trickle(
        std::string(100, 'd'), 30s,
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLarge) + "\r\n\r\n"));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntry listed;
    listed.size = kLarge;
    // Once the server has the request: its reply stalls.
    StopWhen stop([&server] { return server.waitForRequests(1, 30s); });
    const dokubox::CDavSession::CancelScope scope(session, &stop.flag);
    EXPECT_EQ(session.GetFile(path, server.url("/dav/a.bin"), listed), dokubox::kDavNotFound);
    EXPECT_LT(stop.Since(), 20s) << "the download waited for the stalled server";
    EXPECT_EQ(Content(path), "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no partial file";
}

// A cancelled upload used to complete when the server went on reading.
TEST(DavCancelTest, AStalledUploadEndsAtTheStopAndNeverCompletes) {
    const platform::TemporaryFile file;
    ASSERT_FALSE(file.error());
    ASSERT_EQ(::ftruncate(file.fd(), kLarge), 0);
    // The server takes a megabyte, waits two seconds, then takes the rest
    // (it sees the client's end only once it reads again).
    FakeHttpPeer server(PeerScript::stallReading(1 << 20, 2s, httpResponse(201, "")));
    dokubox::CDavSession session(nullptr);
    // Once the server has stopped reading: the stop has the whole stall.
    StopWhen stop([&server] { return server.waitForStall(); });
    const dokubox::CDavSession::CancelScope scope(session, &stop.flag);
    EXPECT_NE(session.PutFile(file.path(), server.url("/dav/a.bin")), dokubox::kDavOk);
    ASSERT_TRUE(server.waitForRequests(1));
    const auto put = server.requests().at(0);
    EXPECT_FALSE(put.complete);
    EXPECT_LT(put.body.size(), static_cast<std::size_t>(kLarge));
}

} // namespace
