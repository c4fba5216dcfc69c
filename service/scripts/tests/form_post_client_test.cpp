// The script POST against a scripted peer that sends exactly the bytes given:
// an empty reply, a long one, one cut off by the peer, and URLs it refuses.

#include "service/scripts/form_post_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace service {
namespace {

// Serves one connection: reads the request (headers and a Content-Length
// body), keeps it, sends `reply` and closes.
class OneShotPeer {
public:
    explicit OneShotPeer(std::string reply) : reply(std::move(reply)) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t length = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);
        port = ntohs(addr.sin_port);
        ::listen(listener, 1);
        server = std::thread([this] { Serve(); });
    }
    ~OneShotPeer() {
        ::shutdown(listener, SHUT_RDWR);
        server.join();
        ::close(listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/cgi/x.cgi"; }

    std::string request;

private:
    void Serve() {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        std::size_t wanted = std::string::npos;
        while (wanted == std::string::npos || request.size() < wanted) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
            const std::size_t end = request.find("\r\n\r\n");
            const std::size_t field = request.find("Content-Length: ");
            if (end != std::string::npos && field != std::string::npos)
                wanted = end + 4 + std::stoul(request.substr(field + 16));
        }
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
    }

    std::string reply;
    int listener = -1;
    int port = 0;
    std::thread server;
};

std::string Response(const std::string& body, std::size_t declaredLength) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
           std::to_string(declaredLength) + "\r\n\r\n" + body;
}

TEST(FormPostClient, SendsTheBodyWithItsHeadersAndReadsEveryChunk) {
    const std::string longBody(3 * FormPostClient::kChunkSize + 17, 'x');
    OneShotPeer peer(Response(longBody, longBody.size()));
    FormPostClient client;
    std::string reply = "kept:";
    ASSERT_TRUE(client.Post(peer.Url(), "crypt=ab%2B", reply, "teacher", "pw"));
    EXPECT_EQ(reply, "kept:" + longBody);
    EXPECT_EQ(peer.request.rfind("POST /cgi/x.cgi HTTP/1.1\r\n", 0), 0u) << peer.request;
    EXPECT_NE(peer.request.find("\r\nContent-type: application/x-www-form-urlencoded\r\n"),
              std::string::npos);
    EXPECT_NE(peer.request.find("\r\nContent-Length: 11\r\n"), std::string::npos);
    EXPECT_NE(peer.request.find("\r\nUser-Agent: VALTO CONTENTS FOLVANE\r\n"), std::string::npos);
    EXPECT_EQ(peer.request.substr(peer.request.size() - 11), "crypt=ab%2B");
}

TEST(FormPostClient, EmptyAndCutOffReplies) {
    {
        OneShotPeer peer(Response("", 0));
        FormPostClient client;
        std::string reply;
        EXPECT_TRUE(client.Post(peer.Url(), "crypt=", reply, "u", "p"));
        EXPECT_TRUE(reply.empty());
    }
    {
        // The peer promises 100 bytes and hangs up after 13: not a short reply.
        OneShotPeer peer(Response("DX2_HOME\nOK\n4", 100));
        FormPostClient client;
        std::string reply;
        EXPECT_FALSE(client.Post(peer.Url(), "crypt=", reply, "u", "p"));
    }
}

TEST(FormPostClient, RefusedUrlsFailBeforeAnyConnection) {
    for (const char* url :
         {"", "not a url", "ftp://127.0.0.1/x", "http:///path-only", "file:///etc/passwd"}) {
        FormPostClient client;
        std::string reply;
        EXPECT_FALSE(client.Post(url, "crypt=", reply, "u", "p")) << url;
        EXPECT_EQ(client.ReadChunk(nullptr, 0), 0u);
    }
}

TEST(FormPostClient, CrackUrlParts) {
    std::string scheme, host, user, password, path, extra;
    ASSERT_TRUE(CrackUrl("https://me:pw@example.org:8443/a/b.cgi?x=1#f", &scheme, &host, &user,
                         &password, &path, &extra));
    EXPECT_EQ(scheme, "https");
    EXPECT_EQ(host, "example.org");
    EXPECT_EQ(user, "me");
    EXPECT_EQ(password, "pw");
    EXPECT_EQ(path, "/a/b.cgi");
    EXPECT_EQ(extra, "?x=1#f");
    EXPECT_TRUE(CrackUrl("http://h/", nullptr, &host, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(CrackUrl("http://h/" + std::string(1024, 'p'), nullptr, nullptr, nullptr, nullptr,
                          &path, nullptr));
    EXPECT_FALSE(CrackUrl("http://" + std::string(256, 'h') + "/", nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr));
}

} // namespace
} // namespace service
