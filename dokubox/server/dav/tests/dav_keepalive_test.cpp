// The session's requests on the wire: one request per operation once the
// server has taken the login, and an upload's body sent once, even by the
// first request of a session, which meets the server's challenge.

#include "dav_test_support.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dav_test::DavServerTest;
using ::testing::ElementsAre;

// "PROPFIND 207" of each access-log line ("127.0.0.1 \"PROPFIND /dav/a/
// HTTP/1.1\" 207 1234").
std::vector<std::string> MethodsAndStatuses(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string host, method, path, version, status;
        in >> host >> method >> path >> version >> status;
        out.push_back(method.substr(1) + " " + status);
    }
    return out;
}

// Bytes that differ from one block to the next, so a block sent twice or
// left out shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    return bytes;
}

std::string WriteLocal(const std::string& folder, const std::string& name, std::size_t size) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << Pattern(size);
    return path;
}

// One listing, one upload and one download of a fresh session: the first
// request meets the challenge, every one after it is one request.
void ExpectOneRequestPerOperation(dokubox::CDavSession& session, outside::SchoolServer& server,
                                  const std::string& url, const std::string& temp) {
    server.PutFile("k/a.txt", "aaa");
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(url + "k/", list), dokubox::kDavOk);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(session.PutFile(WriteLocal(temp, "up.bin", 200 * 1024), url + "k/up.bin"),
              dokubox::kDavOk);
    ASSERT_EQ(session.GetFile(temp + "/down.txt", url + "k/a.txt", list.front()), dokubox::kDavOk);
    EXPECT_THAT(MethodsAndStatuses(server.AccessLog()),
                ElementsAre("PROPFIND 401", "PROPFIND 207", "PUT 201", "GET 200"));
}

// In a process of its own: the suite's other tests have met the server's
// challenge already, and the process's sessions remember it.
TEST_F(DavServerTest, OneRequestPerOperationAfterTheFirstWithBasicLogin) {
    if (!platform::test_support::inFreshProcess({})) {
        return;
    }
    platform::test_support::TempDir temp;
    ExpectOneRequestPerOperation(session, Server(), Server().DavUrl(), temp.path());
}

class DavDigestKeepAliveTest : public DavServerTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        outside::SchoolServerOptions options;
        options.auth = outside::AuthKind::Digest;
        return options;
    }
};

TEST_F(DavDigestKeepAliveTest, OneRequestPerOperationAfterTheFirstWithDigestLogin) {
    platform::test_support::TempDir temp;
    ExpectOneRequestPerOperation(session, Server(), Server().DavUrl(), temp.path());
}

// The bytes each request brought the server, beside the access log.
class DavUploadBytesTest : public DavServerTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        outside::SchoolServerOptions options;
        options.snippets["bytes.conf"] = "LogFormat \"%m %>s %I\" received\n"
                                         "CustomLog \"@LOG_DIR@/received.log\" received\n";
        return options;
    }

    // The uploads: "PUT 201" and the bytes received with the head (the
    // harness's own look at the workers is left out).
    std::vector<std::pair<std::string, long>> Received() {
        (void)Server().AccessLog(); // waits until every reply is logged
        std::ifstream in(Server().LogDir() + "/received.log");
        std::vector<std::pair<std::string, long>> out;
        std::string method, status;
        long bytes = 0;
        while (in >> method >> status >> bytes) {
            if (method == "PUT") {
                out.emplace_back(method + " " + status, bytes);
            }
        }
        return out;
    }
};

TEST_F(DavUploadBytesTest, TheFirstRequestOfASessionSendsItsUploadOnce) {
    platform::test_support::TempDir temp;
    constexpr std::size_t kSize = (4 << 20) + 12345; // past whole reads of the file
    const auto before = Received().size();
    ASSERT_EQ(session.PutFile(WriteLocal(temp.path(), "big.bin", kSize), Url("big.bin")),
              dokubox::kDavOk);
    auto received = Received();
    received.erase(received.begin(), received.begin() + static_cast<long>(before));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, "PUT 401");
    EXPECT_LT(received[0].second, 4096); // the head alone
    EXPECT_EQ(received[1].first, "PUT 201");
    EXPECT_LT(received[1].second, static_cast<long>(kSize) + 4096);
    EXPECT_TRUE(Server().ReadFile("big.bin") == Pattern(kSize));
}

} // namespace
