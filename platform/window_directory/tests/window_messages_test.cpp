// Window messages between processes: the directory, send and post, dead and
// hung receivers, other users, garbled requests.

#include "platform/testing/process_end.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "platform/text.h"
#include "platform/window_directory/message_wire.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_host.h"
#include "platform/window_directory/window_messages.h"
#include "window_peers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;
using window_test::Peer;
using window_test::whileServing;
namespace fs = std::filesystem;

bool listed(WindowHandle handle) {
    for (const WindowInfo& w : listWindows()) {
        if (w.handle == handle)
            return true;
    }
    return false;
}

// Files of the directory that belong to this handle.
int entriesOf(WindowHandle handle) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(*windowDirectory()))
        count += e.path().filename().string().rfind(std::to_string(handle) + ".", 0) == 0;
    return count;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A raw connection to a window's socket, as a misbehaving peer makes it.
int connectRaw(const std::string& dir, WindowHandle handle) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir + "/" + std::to_string(handle) + ".sock";
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

enum class Writing {
    Whole,
    ByteByByte,        // read in as many pieces as come
    ByteByByteThenEnd, // and the sender's writing side shut after it
};

// What the window answers on a raw connection before it closes it.
std::string exchangeRaw(WindowHandle handle, std::string_view request,
                        Writing writing = Writing::Whole) {
    const int fd = connectRaw(*windowDirectory(), handle);
    if (fd < 0)
        return "<no connection>";
    if (writing == Writing::Whole) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    } else {
        for (const char byte : request)
            ::send(fd, &byte, 1, MSG_NOSIGNAL);
        if (writing == Writing::ByteByByteThenEnd)
            ::shutdown(fd, SHUT_WR);
    }
    std::string reply;
    char buffer[64];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<std::size_t>(n));
    if (n < 0)
        reply += "<timed out>";
    ::close(fd);
    return reply;
}

TEST(WindowDirectory, ListsAnotherProcesssWindowAndSweepsItWhenTheProcessDies) {
    Peer peer("サーバーへほぞん");
    ASSERT_GT(peer.handle(), 0);
    const auto info = findWindow(peer.handle());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pid, peer.pid());
    EXPECT_EQ(info->title, sjis("サーバーへほぞん"));
    const auto byTitle = findWindowByTitlePart(sjis("へほぞ"));
    ASSERT_TRUE(byTitle);
    EXPECT_EQ(byTitle->handle, peer.handle());
    EXPECT_FALSE(findWindowByTitlePart(sjis("ひらく")));

    WindowMessage rename;
    rename.message = kWmUser + 5;
    rename.lParam = 7;
    ASSERT_EQ(sendWindowMessage(peer.handle(), rename).answer, 1);
    EXPECT_EQ(findWindow(peer.handle())->title, "renamed 7");

    const std::string dir = *windowDirectory();
    EXPECT_EQ(modeOf(dir), 0700u);
    const std::string stem = dir + "/" + std::to_string(peer.handle());
    EXPECT_EQ(modeOf(stem + ".sock") & 0077, 0u);
    EXPECT_EQ(modeOf(stem + ".info") & 0077, 0u);

    // Killed: nothing cleans up after it but the next one who looks.
    peer.killNow();
    WindowMessage close;
    close.message = kWmClose;
    const MessageStatus posted = postWindowMessage(peer.handle(), close);
    EXPECT_TRUE(posted == MessageStatus::ReceiverGone || posted == MessageStatus::NoSuchWindow)
        << messageStatusText(posted);
    EXPECT_FALSE(listed(peer.handle()));
    EXPECT_FALSE(findWindow(peer.handle()));
    EXPECT_EQ(entriesOf(peer.handle()), 0);
    EXPECT_EQ(postWindowMessage(peer.handle(), close), MessageStatus::NoSuchWindow);
}

// Who holds a window's entry, whatever pid it names: its owner, a child
// that inherited the lock, never a process that only has a listed pid.
TEST(WindowDirectory, TellsTheProcessesThatHoldAWindow) {
    Peer peer("保持の確認");
    ASSERT_GT(peer.handle(), 0);
    const auto heldBy = [](qint64 pid) { return windowsHeldBy(static_cast<pid_t>(pid)); };
    EXPECT_EQ(heldBy(peer.pid()), std::vector<WindowHandle>{peer.handle()});

    WindowRegistration mine;
    ASSERT_TRUE(mine.reserve() && mine.publish("mine"));
    // Opening another window's lock file, as every lister does, holds nothing.
    const std::string peerLock = *windowDirectory() + "/" + std::to_string(peer.handle()) + ".lock";
    const int looking = ::open(peerLock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(looking, 0);
    EXPECT_EQ(heldBy(::getpid()), std::vector<WindowHandle>{mine.handle()});
    ::close(looking);

    // A child made without exec keeps the lock and with it the window.
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    EXPECT_EQ(windowsHeldBy(child), std::vector<WindowHandle>{mine.handle()});
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(windowsHeldBy(child).empty());
    EXPECT_TRUE(windowsHeldBy(0).empty());
}

TEST(WindowMessages, ASendCarriesEveryFieldAndReturnsTheAnswer) {
    Peer peer("peer");
    ASSERT_GT(peer.handle(), 0);
    struct Case {
        std::uint64_t wParam;
        std::int64_t lParam;
        std::int64_t answer;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{0xFFFFFFFF, -5, 2 * 0xFFFFFFFFll - 5},
          Case{1ull << 61, 1, (1ll << 62) + 1}, Case{3, -1ll << 40, 6 - (1ll << 40)}}) {
        WindowMessage m;
        m.message = kWmUser + 1;
        m.wParam = c.wParam;
        m.lParam = c.lParam;
        const SendResult r = sendWindowMessage(peer.handle(), m);
        EXPECT_EQ(r.status, MessageStatus::Delivered) << c.wParam;
        EXPECT_EQ(r.answer, c.answer) << c.wParam;
    }

    const std::string big(1 << 20, '\xA5');
    const std::string binary("\0\xFF\x81\x5C\0", 5);
    for (const WindowMessage& m :
         {copyDataText("+HWND+1312"), copyDataText(sjis("TEMPLATE=ON;http://h/ほぞん/"), 9),
          WindowMessage{kWmCopyData, 0, 0, CopyData{0, ""}},
          WindowMessage{kWmCopyData, 0, 0, CopyData{1, binary}},
          WindowMessage{kWmCopyData, 0, 0, CopyData{2, big}}}) {
        const SendResult r = sendWindowMessage(peer.handle(), m);
        EXPECT_EQ(r.status, MessageStatus::Delivered);
        EXPECT_EQ(r.answer, static_cast<std::int64_t>(m.copyData->bytes.size()));
        EXPECT_EQ(peer.nextLine(), "copydata " + std::to_string(m.copyData->id) + " " +
                                       window_test::digestOf(m.copyData->bytes));
    }
    // "+HWND+1312" travels with its zero byte: cbData 11.
    EXPECT_EQ(copyDataText("+HWND+1312").copyData->bytes.size(), 11u);

    WindowMessage tooBig{kWmCopyData, 0, 0, CopyData{0, std::string(kMaxCopyDataBytes + 1, 'x')}};
    EXPECT_EQ(sendWindowMessage(peer.handle(), tooBig).status, MessageStatus::Refused);
    EXPECT_EQ(postWindowMessage(peer.handle(), tooBig), MessageStatus::Refused);

    // A message nobody handles answers 0; the handler sees the wParam of WM_CLOSE.
    WindowMessage unhandled;
    unhandled.message = kWmUser + 99;
    EXPECT_EQ(sendWindowMessage(peer.handle(), unhandled).answer, 0);
    WindowMessage close;
    close.message = kWmClose;
    close.wParam = 0xFFFFFFFF;
    EXPECT_TRUE(sendWindowMessage(peer.handle(), close).ok());
    EXPECT_EQ(peer.nextLine(), "close 4294967295");
    EXPECT_TRUE(platform::test_support::waitForEnd(peer.process(), 10000));
}

TEST(WindowMessages, APostDoesNotWaitForTheHandlerAndASendWaitsOnlyItsTime) {
    Peer peer("busy");
    ASSERT_GT(peer.handle(), 0);
    WindowMessage busy;
    busy.message = kWmUser + 3;
    busy.lParam = 1500; // ms the handler keeps the peer's thread
    EXPECT_EQ(postWindowMessage(peer.handle(), busy), MessageStatus::Delivered);

    WindowMessage ask;
    ask.message = kWmUser + 1;
    ask.wParam = 21;
    // Had the post waited for its handler, the peer would answer this at once.
    EXPECT_EQ(sendWindowMessage(peer.handle(), ask, 200ms).status, MessageStatus::TimedOut);
    // A receiver that works long within the time given is answered.
    const SendResult late = sendWindowMessage(peer.handle(), ask, 20s);
    EXPECT_EQ(late.status, MessageStatus::Delivered);
    EXPECT_EQ(late.answer, 42);
}

TEST(WindowMessages, AReceiverThatDiesInItsHandlerFailsTheSendAtOnce) {
    Peer peer("dies");
    ASSERT_GT(peer.handle(), 0);
    WindowMessage die;
    die.message = kWmUser + 2;
    // Far longer than the test may take: the end of the connection decides.
    const SendResult r = sendWindowMessage(peer.handle(), die, 600s);
    EXPECT_EQ(r.status, MessageStatus::ReceiverGone);
    EXPECT_TRUE(platform::test_support::waitForEnd(peer.process(), 10000));
    EXPECT_EQ(peer.process().exitCode(), 7);
}

TEST(WindowMessages, AReceiverThatNeverAnswersTimesOut) {
    // Registered and listening, but its thread never serves the socket: a
    // hung program. A post is still taken, as the system queues it.
    const window_test::HungWindow hung;
    ASSERT_GT(hung.handle(), 0);

    WindowMessage m;
    m.message = kWmUser + 1;
    EXPECT_EQ(sendWindowMessage(hung.handle(), m, 300ms).status, MessageStatus::TimedOut);
    EXPECT_EQ(postWindowMessage(hung.handle(), m), MessageStatus::Delivered);
}

TEST(WindowMessages, UnknownHandlesFailAtOnce) {
    WindowMessage m;
    m.message = kWmClose;
    for (const WindowHandle h : {0, -1, 12345, 0x7FFFFFFF}) {
        EXPECT_EQ(sendWindowMessage(h, m, 600s).status, MessageStatus::NoSuchWindow) << h;
        EXPECT_EQ(postWindowMessage(h, m), MessageStatus::NoSuchWindow) << h;
    }
}

TEST(WindowHost, AnswersSendsOfItsOwnThreadDirectlyAndServesPostsFromItsLoop) {
    WindowHost host;
    std::vector<std::pair<bool, pid_t>> seen;
    host.setHandler(kWmUser + 7, [&seen](const ReceivedMessage& m) -> std::int64_t {
        seen.emplace_back(m.sent, m.senderPid);
        return static_cast<std::int64_t>(m.wParam) + 1;
    });
    ASSERT_TRUE(host.open("self"));
    WindowMessage m;
    m.message = kWmUser + 7;
    m.wParam = 41;
    // No event loop runs here: a send to a window of this thread cannot wait.
    const SendResult r = sendWindowMessage(host.handle(), m, 600s);
    EXPECT_EQ(r.status, MessageStatus::Delivered);
    EXPECT_EQ(r.answer, 42);

    EXPECT_EQ(postWindowMessage(host.handle(), m), MessageStatus::Delivered);
    ASSERT_EQ(seen.size(), 1u); // posted: handled when the loop runs
    for (int i = 0; i < 100 && seen.size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].first);
    EXPECT_FALSE(seen[1].first);
    EXPECT_EQ(seen[1].second, ::getpid());

    // Sends from another thread of the process go through the loop.
    const SendResult fromThread =
        whileServing([&] { return sendWindowMessage(host.handle(), m, 20s); });
    EXPECT_EQ(fromThread.answer, 42);
    EXPECT_EQ(seen.size(), 3u);
}

// A receiver that sends back to the window whose send it is handling used
// to wait for a thread that waited for it, until its send timed out.
TEST(WindowHost, ASendThatWaitsAnswersWhatIsSentToItsThreadsWindowsAndLeavesThePosts) {
    Peer peer("asks back");
    ASSERT_NE(peer.handle(), 0);
    WindowHost host;
    std::vector<std::string> seen;
    host.setHandler(kWmUser + 7, [&seen](const ReceivedMessage& m) -> std::int64_t {
        seen.push_back("sent " + std::to_string(m.wParam));
        return static_cast<std::int64_t>(m.wParam) * 10;
    });
    host.setHandler(kWmUser + 8, [&seen](const ReceivedMessage& m) -> std::int64_t {
        seen.push_back("posted " + std::to_string(m.wParam));
        return 0;
    });
    ASSERT_TRUE(host.open("waiting"));
    WindowMessage ask;
    ask.message = kWmUser + 6;
    ask.wParam = 4;
    ask.lParam = host.handle();
    const SendResult r = sendWindowMessage(peer.handle(), ask, 30s);
    ASSERT_EQ(r.status, MessageStatus::Delivered);
    EXPECT_EQ(r.answer, 40);
    EXPECT_EQ(seen, std::vector<std::string>{"sent 4"});
    for (int i = 0; i < 100 && seen.size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"sent 4", "posted 4"}));
}

TEST(WindowHost, AHandlerMayDestroyItsOwnWindowAndStillAnswer) {
    auto host = std::make_unique<WindowHost>();
    host->setHandler(kWmClose, [&host](const ReceivedMessage& m) -> std::int64_t {
        host.reset(); // the frame goes on WM_CLOSE
        return static_cast<std::int64_t>(m.wParam & 0xFF);
    });
    ASSERT_TRUE(host->open("closing"));
    const WindowHandle handle = host->handle();
    WindowMessage close;
    close.message = kWmClose;
    close.wParam = 0xFFFFFFFF;
    const SendResult r = whileServing([&] { return sendWindowMessage(handle, close, 20s); });
    EXPECT_EQ(r.status, MessageStatus::Delivered);
    EXPECT_EQ(r.answer, 0xFF);
    EXPECT_EQ(host, nullptr);
    EXPECT_FALSE(findWindow(handle));
    EXPECT_EQ(postWindowMessage(handle, close), MessageStatus::NoSuchWindow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int openDescriptors() {
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// Serves this thread's windows until done(); false when it did not come in
// 5 s, well before a request times out (10 s) and ends its connection anyway.
template <typename Done> bool serveUntil(Done done) {
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Half a request, and then its sender goes, the host closes, or a handler
// closes the host while the connection waits: it is closed unanswered and no
// descriptor of the window is left.
TEST(WindowHost, AConnectionLeftHalfWayIsClosedWhoeverEndsIt) {
    enum class Ends { Sender, Host, HandlerClosingTheHost };
    for (const Ends ends : {Ends::Sender, Ends::Host, Ends::HandlerClosingTheHost}) {
        SCOPED_TRACE(static_cast<int>(ends));
        const int before = openDescriptors();
        auto host = std::make_unique<WindowHost>();
        host->setHandler(kWmClose, [&host](const ReceivedMessage&) -> std::int64_t {
            host->setHandler(kWmClose, {}); // the running handler is let go of, too
            host.reset();
            return 1;
        });
        ASSERT_TRUE(host->open("half"));
        const WindowHandle h = host->handle();
        const int listening = openDescriptors();
        WindowMessage m;
        m.message = kWmCopyData;
        m.copyData = CopyData{0, "never whole"};
        const std::string request = window_wire::encodeRequest(window_wire::Kind::Send, m);
        const int fd = connectRaw(*windowDirectory(), h);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, request.data(), request.size() / 2, MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size() / 2));
        ASSERT_TRUE(serveUntil([&] { return openDescriptors() == listening + 2; })); // accepted
        switch (ends) {
        case Ends::Sender:
            ::close(fd);
            EXPECT_TRUE(serveUntil([&] { return openDescriptors() == listening; }));
            host.reset();
            break;
        case Ends::Host:
            host.reset();
            break;
        case Ends::HandlerClosingTheHost: {
            WindowMessage close;
            close.message = kWmClose;
            const SendResult r = whileServing([&] { return sendWindowMessage(h, close, 20s); });
            EXPECT_EQ(r.answer, 1);
            EXPECT_EQ(host, nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        }
        }
        if (ends != Ends::Sender) {
            // Closed (reset when the half was left unread), not answered, not held open.
            char answer[16];
            const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
            EXPECT_TRUE(n == 0 || (n < 0 && errno == ECONNRESET)) << n << " " << errno;
            ::close(fd);
        }
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST(WindowHost, GarbledRequestsAreDroppedAndTheWindowGoesOn) {
    WindowHost host;
    int handled = 0;
    host.setHandler(kWmUser + 1,
                    [&handled](const ReceivedMessage&) -> std::int64_t { return ++handled; });
    ASSERT_TRUE(host.open("target"));
    const WindowHandle h = host.handle();
    WindowMessage m;
    m.message = kWmUser + 1;
    const std::string good = window_wire::encodeRequest(window_wire::Kind::Send, m);
    std::string badKind = good;
    badKind[8] = 9;
    std::string hugeLength = good;
    hugeLength[7] = '\x7F';
    const std::vector<std::string> garbled = {"GET / HTTP/1.0\r\n\r\n", badKind, hugeLength,
                                              std::string("VWM1\0\0\0\0", 8)};
    const std::vector<std::string> replies = whileServing([&] {
        std::vector<std::string> out;
        for (const std::string& g : garbled)
            out.push_back(exchangeRaw(h, g));
        // Cut short by a sender that goes.
        out.push_back(exchangeRaw(h, good.substr(0, good.size() - 3), Writing::ByteByByteThenEnd));
        out.push_back(exchangeRaw(h, good, Writing::ByteByByte));
        return out;
    });
    ASSERT_EQ(replies.size(), garbled.size() + 2);
    for (std::size_t i = 0; i <= garbled.size(); ++i)
        EXPECT_EQ(replies[i], "") << i; // closed without an answer
    EXPECT_EQ(replies.back(), window_wire::encodeAnswer(1));
    EXPECT_EQ(handled, 1);
}

TEST(WindowHost, AConnectionOfAnotherUserIsNeverServed) {
    if (!test_support::runsAsRoot())
        GTEST_SKIP() << "needs root to run a sender as another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    // A directory other users could reach, as a mistake might leave it.
    test_support::TempDir base("valto-windows");
    ASSERT_EQ(::chmod(base.path().c_str(), 0711), 0);
    const std::string dir = base.file("windows");
    const test_support::ScopedEnv env("VALTO_WINDOW_DIR", dir);
    WindowHost host;
    int handled = 0;
    host.setHandler(kWmUser + 1,
                    [&handled](const ReceivedMessage&) -> std::int64_t { return ++handled; });
    ASSERT_TRUE(host.open("guarded"));
    const std::string socket = dir + "/" + std::to_string(host.handle()) + ".sock";
    ASSERT_EQ(::chmod(dir.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
    WindowMessage m;
    m.message = kWmUser + 1;
    const std::string request = window_wire::encodeRequest(window_wire::Kind::Send, m);
    // The sender is a program of its own run as nobody, while this thread
    // serves the window: a forked copy of this process could hang on a lock
    // another thread held at the fork.
    static constexpr char kRawSender[] = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(10)
s.connect(sys.argv[1])
try:
    s.sendall(bytes.fromhex(sys.argv[2]))
    reply = s.recv(16)
except (BrokenPipeError, ConnectionResetError):
    reply = b""
sys.exit(0 if reply == b"" else 3)
)";
    QProcess sender;
    sender.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
    });
    // Debian's own, which nobody may run wherever PATH points.
    sender.start("/usr/bin/python3", {"-c", kRawSender, QString::fromStdString(socket),
                                      QByteArray::fromStdString(request).toHex()});
    QEventLoop serving;
    QObject::connect(&sender, &QProcess::finished, &serving, &QEventLoop::quit);
    QObject::connect(&sender, &QProcess::errorOccurred, &serving, &QEventLoop::quit);
    QTimer::singleShot(30000, &serving, &QEventLoop::quit);
    serving.exec();
    ASSERT_EQ(sender.state(), QProcess::NotRunning) << sender.errorString().toStdString();
    // Closed unread (a reset, as data was left unread, or before all was
    // sent), not answered.
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
    EXPECT_EQ(handled, 0);
}

TEST(WindowDirectory, RefusesAFolderThatIsNotPrivate) {
    test_support::TempDir base("valto-windows");
    const std::string link = base.file("link");
    ASSERT_EQ(::symlink(base.path().c_str(), link.c_str()), 0);
    const test_support::ScopedEnv env("VALTO_WINDOW_DIR", link);
    EXPECT_FALSE(windowDirectory());
    WindowHost host;
    EXPECT_FALSE(host.open("x"));
    EXPECT_TRUE(listWindows().empty());
    EXPECT_EQ(registerWindowMessage("x"), 0u);
}

TEST(WindowDirectory, RegisteredMessagesAreSharedByName) {
    const std::uint32_t a = registerWindowMessage("ValtoStartUpdate");
    const std::uint32_t b = registerWindowMessage("Other");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(registerWindowMessage("ValtoStartUpdate"), a);
    for (const std::string_view bad :
         {std::string_view(""), std::string_view("a\nb"), std::string_view("a\0b", 3)})
        EXPECT_EQ(registerWindowMessage(bad), 0u);

    // Another process gets the same number for the same name.
    WindowHost host;
    int got = 0;
    host.setHandler(a, [&got](const ReceivedMessage&) -> std::int64_t { return ++got; });
    ASSERT_TRUE(host.open("registered"));
    const auto run = whileServing([&] {
        return window_test::runTool({"send", QString::number(host.handle()), "@ValtoStartUpdate"});
    });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(got, 1);
}

} // namespace
} // namespace platform
