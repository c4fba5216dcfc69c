// valto-winmsg, the command-line tool over the window directory.

#include "platform/testing/process_end.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "window_peers.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using window_test::Peer;
using window_test::runTool;

// Drives one peer process through the tool's list, send and post commands; the steps build on each
// other, since the posted close ends the peer the earlier ones talk to.
TEST(WinmsgTool, ListsSendsAndPostsToAnotherProcesssWindow) {
    Peer peer("ヴァルト　ドクボックス");
    ASSERT_GT(peer.handle(), 0);
    const QString handle = QString::number(peer.handle());

    const auto listed = runTool({"list", "ドクボックス"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, std::to_string(peer.handle()) + "\t" + std::to_string(peer.pid()) +
                              "\tヴァルト　ドクボックス\n");
    EXPECT_EQ(runTool({"list", "フォルヴァン"}).out, "");

    // The peer answers 2 * wParam + lParam, so 20 and 2 give 2 * 20 + 2 = 42.
    const auto sent = runTool({"send", handle, "WM_USER+1", "20", "2"});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(sent.out, "42\n");

    // The text arrives in code page 932 with its zero byte.
    const auto copied =
        runTool({"send", handle, "WM_COPYDATA", "--copydata", "ほぞん", "--dwdata", "3"});
    // Three kana of two bytes each and the zero byte make 7, the size the peer answers.
    EXPECT_EQ(copied.out, "7\n");
    EXPECT_EQ(peer.nextLine(), "copydata 3 82d982bc82f100");

    // 0x10 is WM_CLOSE given as a number; the full 32-bit wParam must come out as 4294967295, not
    // as -1.
    EXPECT_EQ(runTool({"post", handle, "0x10", "0xFFFFFFFF"}).exitCode, 0);
    EXPECT_EQ(peer.nextLine(), "close 4294967295");
    ASSERT_TRUE(platform::test_support::waitForEnd(peer.process(), 10000));

    // The window is gone: a post fails at once.
    const auto late = runTool({"post", handle, "WM_CLOSE"});
    EXPECT_TRUE(late.exitCode == 3 || late.exitCode == 4) << late.exitCode;
    EXPECT_NE(late.err.find(std::to_string(peer.handle())), std::string::npos) << late.err;
}

// The hung window holds its lock and listens, so it counts as alive and only the 300 ms limit ends
// the send.
TEST(WinmsgTool, ASendToAReceiverThatNeverAnswersFailsAfterItsTimeOut) {
    const window_test::HungWindow hung;
    ASSERT_GT(hung.handle(), 0);

    const auto run =
        runTool({"send", "--timeout", "300", QString::number(hung.handle()), "WM_CLOSE"});
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(WinmsgTool, RefusesWhatItCannotSend) {
    for (const QStringList& args :
         {QStringList{}, QStringList{"send"}, QStringList{"send", "12"},
          QStringList{"send", "x", "WM_CLOSE"}, QStringList{"send", "12", "WM_NOPE"},
          QStringList{"post", "12", "WM_USER+x"}, QStringList{"send", "12", "16", "1", "2", "3"},
          QStringList{"list", "a", "b"}, QStringList{"jump"}}) {
        const auto run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
    // Well-formed arguments get past the usage check; 12345 lies below 0x10000, where no handle is
    // ever drawn, so no window can have it.
    EXPECT_EQ(runTool({"send", "12345", "WM_CLOSE"}).exitCode, 3);
}

} // namespace
} // namespace platform
