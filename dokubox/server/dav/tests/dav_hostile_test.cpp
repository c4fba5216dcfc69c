// The session against a scripted server in the test: status codes taken from
// the reply, credentials kept from other hosts, texts cut to fit, and replies
// built to exhaust memory or the parser.

#include "dokubox/server/dav/dav_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Answers every request with what `reply` writes, one request per connection.
class ScriptedServer {
public:
    using Reply = std::function<void(int fd, const std::string& head)>;

    explicit ScriptedServer(Reply reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            std::string head;
            char c;
            while (head.find("\r\n\r\n") == std::string::npos && ::recv(client, &c, 1, 0) == 1) {
                head += c;
            }
            const auto cl = head.find("Content-Length: ");
            std::size_t body = cl == std::string::npos ? 0 : std::stoul(head.substr(cl + 16));
            while (body-- > 0 && ::recv(client, &c, 1, 0) == 1) {
            }
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(head);
            }
            reply_(client, head);
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }

    Reply reply_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::thread thread_;
};

std::string Response(int code, const std::string& body, const std::string& extra = {}) {
    return "HTTP/1.1 " + std::to_string(code) + " Status\r\nContent-Type: application/xml\r\n" +
           extra + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

ScriptedServer::Reply Fixed(std::string response) {
    return [response](int fd, const std::string&) { SendAll(fd, response); };
}

std::string Multistatus(const std::string& responses) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">" +
           responses + "</D:multistatus>";
}

std::string MemberStatus(const std::string& href, int code) {
    return "<D:response><D:href>" + href + "</D:href><D:status>HTTP/1.1 " + std::to_string(code) +
           " X</D:status></D:response>";
}

std::string Member(const std::string& href) {
    return "<D:response><D:href>" + href +
           "</D:href><D:propstat><D:prop>"
           "<D:creationdate>2026-01-02T03:04:05Z</D:creationdate>"
           "<D:getlastmodified>Fri, 02 Jan 2026 03:04:05 GMT</D:getlastmodified>"
           "<D:getcontentlength>7</D:getcontentlength><D:resourcetype/>"
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

struct StatusCase {
    const char* name;
    int code;
    int expected;
};

class ReplyStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ReplyStatusTest, ComesFromTheHttpStatusWhateverTheText) {
    const StatusCase& c = GetParam();
    // The reason phrase says nothing; only the code counts.
    ScriptedServer server(Fixed(Response(c.code, "",
                                         c.code == 401 ? "WWW-Authenticate: Basic "
                                                         "realm=\"x\"\r\n"
                                                       : "")));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder(server.Url("/dav/a/"), list), c.expected);
    EXPECT_EQ(session.SetTemplateProperty(server.Url("/dav/a/x"), 1), c.expected);
    EXPECT_EQ(session.CopyOrMove(server.Url("/dav/a/x"), server.Url("/dav/a/y"), 0), c.expected);
    // Without a proxy a failed request is sent once.
    EXPECT_EQ(server.Heads().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ReplyStatusTest,
    ::testing::Values(StatusCase{"NotFound", 404, dokubox::kDavNotFound},
                      StatusCase{"Unauthorized", 401, dokubox::kDavAuthRefused},
                      StatusCase{"Locked", 423, dokubox::kDavLocked},
                      StatusCase{"Full", 507, dokubox::kDavInsufficientStorage},
                      StatusCase{"ServerError", 500, dokubox::kDavFailed},
                      StatusCase{"Redirect", 302, dokubox::kDavFailed},
                      StatusCase{"Forbidden", 403, dokubox::kDavFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MultistatusReplyTest, AFailedMemberDecidesTheStatus) {
    const struct {
        int member;
        int expected;
    } cases[] = {{423, dokubox::kDavLocked},
                 {507, dokubox::kDavInsufficientStorage},
                 {403, dokubox::kDavFailed},
                 {200, dokubox::kDavOk}};
    for (const auto& c : cases) {
        ScriptedServer server(
            Fixed(Response(207, Multistatus(MemberStatus("/dav/a/x", c.member)))));
        dokubox::CDavSession session(nullptr);
        EXPECT_EQ(session.CopyOrMove(server.Url("/dav/a/x"), server.Url("/dav/b/x"), 1), c.expected)
            << c.member;
    }
    // A 207 reply that is no XML is a failure, never a success.
    ScriptedServer broken(Fixed(Response(207, "<D:multistatus xmlns:D=\"DAV:\"><D:response>")));
    dokubox::CDavSession session(nullptr);
    EXPECT_EQ(session.SetTemplateProperty(broken.Url("/dav/a/x"), 1), dokubox::kDavFailed);
}

TEST(ServerAuthTest, CredentialsGoOnlyToTheSchoolServer) {
    const std::string challenge = Response(401, "", "WWW-Authenticate: Basic realm=\"x\"\r\n");
    ScriptedServer foreign(Fixed(challenge));
    dokubox::CDavSession session(nullptr);
    session.SetCredentials("teacher", "secret");
    session.SetServerHost("127.0.0.1:1"); // some other server
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder(foreign.Url("/dav/"), list), dokubox::kDavAuthRefused);
    for (const std::string& head : foreign.Heads()) {
        EXPECT_EQ(head.find("Authorization:"), std::string::npos) << head;
    }

    ScriptedServer school(Fixed(challenge));
    session.SetServerHost(school.HostPort());
    EXPECT_EQ(session.ListFolder(school.Url("/dav/"), list), dokubox::kDavAuthRefused);
    const auto heads = school.Heads();
    // The first request and four answered challenges.
    ASSERT_EQ(heads.size(), 5u);
    EXPECT_NE(heads[1].find("Authorization: Basic"), std::string::npos);
}

TEST(ListingReplyTest, SkipsMembersWithoutCreationDateAndCutsLongNames) {
    std::string longName;
    for (int i = 0; i < 140; ++i) {
        longName += "%e3%81%82"; // "あ": two bytes in code page 932
    }
    const std::string noDate = "<D:response><D:href>/dav/a/nodate.txt</D:href><D:propstat>"
                               "<D:prop><D:getcontentlength>1</D:getcontentlength></D:prop>"
                               "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    ScriptedServer server(
        Fixed(Response(207, Multistatus(Member("/dav/a/") + Member("/dav/a/" + longName) + noDate +
                                        Member("/dav/a/%ff%fe.txt") + Member("/dav/a/c.txt")))));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(server.Url("/dav/a/"), list), 0);
    ASSERT_EQ(list.size(), 2u); // not the folder, the dateless member or the bad bytes
    EXPECT_STREQ(list[0].name, "c.txt");
    EXPECT_EQ(list[0].size, 7);
    EXPECT_EQ(list[0].modifiedTime, 1767323045u + 32400u);
    EXPECT_EQ(std::string(list[1].name).size(), 258u); // 129 whole characters
    EXPECT_EQ(session.CutTextCount(), 1);
}

// Names that would address another place, or that the records cannot hold,
// used to reach the callers (or, cut at "%00", to become another name).
TEST(ListingReplyTest, NoCallerGetsANameThatIsNoSafeMemberOfTheListedFolder) {
    const char* unsafe[] = {
        "/dav/a/..%2F..%2Fetc%2Fpasswd",
        "/dav/a/a/b.txt",
        "/abs",
        "/dav/ab.txt",
        "/dav/a/back%5Cslash",
        "/dav/a/tab%09.txt",
        "/dav/a/line%0A.txt",
        "/dav/a/bell%07.txt",
        "/dav/a/cut%00.txt",
        "/dav/a/..",
        "http://evil.example/dav/a/spoof.txt",
        "http://127.0.0.1:1/dav/a/port.txt",
    };
    const char* unshowable[] = {"%E3%80%9C.txt", "%E2%88%92.txt", "%C2%A5.txt", "%E2%99%A5.txt",
                                "%F0%A0%AE%B7.txt"};
    std::string members = Member("/dav/a/") + Member("/dav/a/ok.txt");
    for (const char* href : unsafe) {
        members += Member(href);
    }
    for (const char* name : unshowable) {
        members += Member(std::string("/dav/a/") + name);
    }
    ScriptedServer server(Fixed(Response(207, Multistatus(members))));
    dokubox::CDavSession session(nullptr);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(server.Url("/dav/a/"), list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name, "ok.txt");
    EXPECT_EQ(session.UnshowableCount(), 5);
    dokubox::DavEntry entry;
    EXPECT_EQ(session.StatPath(server.Url("/dav/a/other.txt"), entry), dokubox::kDavNotFound);
}

// Runs the listing in a child with at most 512 MB of address space; the
// child's exit code carries the status (+ 100).
int ListInBoundedChild(const std::string& url) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        dokubox::CDavSession session(nullptr);
        dokubox::DavEntryList list;
        const int status = session.ListFolder(url, list);
        ::_exit(list.size() > 10 ? 1 : status + 100);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) - 100 : -1000 - WTERMSIG(wstatus);
}

TEST(HostileReplyTest, AnEndlessBodyIsCutOff) {
    ScriptedServer server([](int fd, const std::string&) {
        if (!SendAll(fd, "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
                         "Connection: close\r\n\r\n<D:multistatus xmlns:D=\"DAV:\">"
                         "<D:response><D:href>/dav/a/x</D:href><D:propstat><D:prop>"
                         "<D:creationdate>")) {
            return;
        }
        const std::string chunk(1 << 16, '7');
        while (SendAll(fd, chunk)) {
        }
    });
    EXPECT_EQ(ListInBoundedChild(server.Url("/dav/a/")), dokubox::kDavFailed);
}

TEST(HostileReplyTest, DeepNestingFailsCleanly) {
    std::string body = "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a/x</D:href>"
                       "<D:propstat><D:prop><D:resourcetype>";
    for (int i = 0; i < 200000; ++i) {
        body += "<n>";
    }
    ScriptedServer server(Fixed(Response(207, body)));
    EXPECT_EQ(ListInBoundedChild(server.Url("/dav/a/")), dokubox::kDavFailed);
}

TEST(HostileReplyTest, EntityExpansionDoesNotExhaustMemory) {
    std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE m [\n<!ENTITY l0 \"lollollollol\">\n";
    for (int i = 1; i < 12; ++i) {
        doctype += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            doctype += "&l" + std::to_string(i - 1) + ";";
        }
        doctype += "\">\n";
    }
    doctype += "]>\n";
    const std::string body = doctype +
                             "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a/x"
                             "</D:href><D:propstat><D:prop><D:creationdate>&l11;"
                             "</D:creationdate></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                             "</D:propstat></D:response></D:multistatus>";
    ScriptedServer server(Fixed(Response(207, body)));
    const int status = ListInBoundedChild(server.Url("/dav/a/"));
    EXPECT_TRUE(status == dokubox::kDavFailed || status == dokubox::kDavOk) << status;
}

// Sends `head`, then one byte every 50 ms until the client goes.
ScriptedServer::Reply Trickle(std::string head) {
    return [head](int fd, const std::string&) {
        if (!SendAll(fd, head)) {
            return;
        }
        while (SendAll(fd, "a")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
}

// A server that sends a byte now and then used to keep each request, and
// the window waiting on it, for good: every request ends with the failure
// once its time is up, whether the server trickles the headers or the body.
TEST(HostileReplyTest, ATricklingServerFailsEveryRequestAtItsDeadline) {
    const char* heads[] = {
        "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
        "Content-Length: 100000\r\nConnection: close\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n",
        "HTTP/1.1 207 Multi-Status\r\nX-Slow: ",
        "HTTP/1.",
    };
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        ScriptedServer server(Trickle(head));
        dokubox::CDavSession session(nullptr);
        session.SetRequestAllowance(std::chrono::milliseconds(500));
        dokubox::DavEntryList list;
        EXPECT_EQ(session.ListFolder(server.Url("/dav/a/"), list), dokubox::kDavFailed);
        EXPECT_EQ(session.CopyOrMove(server.Url("/dav/a/x"), server.Url("/dav/a/y"), 1),
                  dokubox::kDavFailed);
        const auto discard = [](ne_request* request) {
            ne_add_response_body_reader(
                request, ne_accept_2xx, [](void*, const char*, std::size_t) { return 0; }, nullptr);
            return true;
        };
        EXPECT_EQ(session.SendRequest(server.Url("/dav/a/x"), "GET", {}, "[test]", discard),
                  dokubox::kDavFailed);
    }
}

} // namespace
