// PUT of local files: the bytes on the server, a local file that cannot be
// read, and a file past 2 GB sent without a buffer of its size.

#include "dav_test_support.h"
#include "platform/testing/temp_dir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace dav_test {
namespace {

// The file is closed before the upload and read back from the server's disk afterwards, so the
// comparison covers the whole way of the bytes. The failing calls come after the good one and
// reuse its local file and session.
TEST_F(DavServerTest, PutFileSendsTheLocalBytes) {
    platform::test_support::TempDir local("dokubox-put");
    std::string content;
    // 7 is odd, so the low byte of i * 7 runs through all 256 values before it repeats. The
    // content therefore holds NUL, CR and LF, and a transfer that treats it as text would change
    // it.
    for (int i = 0; i < 70000; ++i) {
        content.push_back(static_cast<char>(i * 7));
    }
    const std::string path = local.path() + "/data.bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before PutFile reads it.
    std::ofstream(path, std::ios::binary) << content;
    Server().MakeFolder("up");
    EXPECT_EQ(session.PutFile(path, Url("up/データ.bin")), dokubox::kDavOk);
    EXPECT_EQ(Server().ReadFile("up/データ.bin"), content);
    // A folder missing on the server, a local file that is not there or is
    // no file.
    EXPECT_LT(session.PutFile(path, Url("missing/x.bin")), 0);
    EXPECT_EQ(session.PutFile(local.path() + "/none", Url("up/none")),
              dokubox::kDavLocalUnreadable);
    EXPECT_EQ(session.PutFile(local.path(), Url("up/folder")), dokubox::kDavLocalUnreadable);
    EXPECT_FALSE(Server().Exists("up/none"));
}

// A loopback sink that takes one PUT, counts its body and answers 201.
class PutSink {
public:
    // sin_port stays 0, so the system picks a free port and getsockname tells which. The socket
    // listens before the thread starts, so a client that connects early waits in the queue until
    // Serve accepts it.
    PutSink() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t size = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    // The shutdown wakes an accept that still waits when no client came; without it the join would
    // hang. The descriptor is closed only after the join, while nobody uses it any more.
    ~PutSink() {
        ::shutdown(listener, SHUT_RDWR);
        worker.join();
        ::close(listener);
    }
    int port = 0;
    // Stays -1 until Serve has read a body. It is atomic because the worker writes it and the test
    // reads it.
    std::atomic<long long> bodyBytes{-1};

private:
    void Serve() {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        std::string head;
        char c = 0;
        // Reads one byte at a time so that no byte of the body is taken along with the head, which
        // would make the count too small.
        while (head.find("\r\n\r\n") == std::string::npos && ::read(client, &c, 1) == 1) {
            head.push_back(c);
        }
        if (head.find("Expect: 100-continue") != std::string::npos) {
            const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
            (void)::write(client, go.data(), go.size());
        }
        const auto at = head.find("Content-Length: ");
        long long expected = at == std::string::npos ? 0 : std::stoll(head.substr(at + 16));
        std::vector<char> block(1 << 20);
        long long got = 0;
        while (got < expected) {
            const ssize_t n = ::read(client, block.data(), block.size());
            if (n <= 0) {
                break;
            }
            got += n;
        }
        // Stored before the reply goes out, so the count is final once the client has seen the
        // 201.
        bodyBytes = got;
        const std::string reply =
            "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::write(client, reply.data(), reply.size());
        ::close(client);
    }
    int listener = -1;
    std::thread worker;
};

// The peak of the process in kilobytes, as Linux reports it. It never falls, so a buffer that was
// already freed still shows.
long MaxResidentKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PutFileTest, AFileLargerThanTwoGigabytesIsStreamed) {
    platform::test_support::TempDir local("dokubox-put-large");
    const std::string path = local.path() + "/large.bin";
    // 2147483648 + 12345 = 2147495993, just above the largest signed 32-bit value, 2147483647.
    const long long size = (2LL << 30) + 12345; // sparse: no disk space taken
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    PutSink sink;
    dokubox::CDavSession session(nullptr);
    const long before = MaxResidentKilobytes();
    EXPECT_EQ(session.PutFile(path, "http://127.0.0.1:" + std::to_string(sink.port) + "/dav/big"),
              dokubox::kDavOk);
    EXPECT_EQ(sink.bodyBytes.load(), size);
    EXPECT_LT(MaxResidentKilobytes() - before, 64L * 1024) << "the body was held in memory";
}

} // namespace
} // namespace dav_test
