/*
 * Runs TitleKill against a made-up desktop and checks which processes it ends, in what order, and
 * what it reports. Each test fills a FakeHost with windows, calls Run with the command-line
 * arguments, then reads back what the host recorded. The host's window list changes as processes
 * end, so each new listing shows TitleKill the result of its last step. Titles and box texts are
 * CP932, while arguments and expected titles are UTF-8.
 */
#include "support/titlekill/title_kill.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace support::titlekill {
namespace {

using platform::sjis;
using platform::WindowInfo;

// Windows of made-up processes; ending a process takes its windows away
// unless it is one that cannot be ended.
class FakeHost final : public ITitleKillHost {
public:
    std::vector<WindowInfo> windows;
    std::set<pid_t> unkillable;
    bool endsWithoutLeaving = false; // the process ends, its windows stay listed
    std::vector<pid_t> ended;
    std::vector<std::string> boxes;
    std::vector<std::string> errors;
    int listings = 0;

    std::vector<WindowInfo> listWindows() override {
        ++listings;
        return windows;
    }
    bool endProcess(const WindowInfo& window) override {
        // Recorded before the refusal check, so "ended" lists attempts, including failed ones.
        ended.push_back(window.pid);
        if (unkillable.contains(window.pid))
            return false;
        // Removes all windows of the process, not just the one passed in: ending 200 takes windows
        // 2 and 4.
        if (!endsWithoutLeaving)
            std::erase_if(windows, [&](const WindowInfo& w) { return w.pid == window.pid; });
        return true;
    }
    void showFailure(const std::string& text) override { boxes.push_back(text); }
    void printError(std::string_view line) override { errors.emplace_back(line); }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const WindowInfo& w : windows)
            out.push_back(platform::cp932ToUtf8(w.title));
        return out;
    }
};

// Process 200 owns two matching windows with 300's between them, so the order of attempts tells
// whether windows or processes are being tracked. "テスト" alone is too short to match.
std::vector<WindowInfo> desktop() {
    return {
        {1, 100, sjis("メモ帳")},          {2, 200, sjis("理科 テスト画面 1")},
        {3, 300, sjis("  テスト画面　B")}, {4, 200, sjis("理科 テスト画面 2")},
        {5, 400, sjis("テスト")},
    };
}

TEST(TitleKill, RefusesAWrongCommandLineWithoutLookingAtWindows) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"a", "b"}, {""}}) {
        SCOPED_TRACE(arguments.size());
        FakeHost host;
        host.windows = desktop();
        EXPECT_EQ(TitleKill(host).Run(arguments), 1);
        EXPECT_EQ(host.errors, std::vector<std::string>{"verudozuv [Window_TitleName(部分一致)]"});
        // No listing at all shows that the arguments are checked first.
        EXPECT_EQ(host.listings, 0);
    }
}

TEST(TitleKill, EndsOneProcessPerPassFirstMatchFirst) {
    FakeHost host;
    host.windows = desktop();
    EXPECT_EQ(TitleKill(host).Run({"　テスト画面 "}), 0);
    // Window 2 matches first and takes window 4 with it, then 300 is found. The spaces around the
    // argument, full-width ones too, do not count for the match.
    EXPECT_EQ(host.ended, (std::vector<pid_t>{200, 300}));
    EXPECT_EQ(host.titles(), (std::vector<std::string>{"メモ帳", "テスト"}));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(host.errors.empty());
}

TEST(TitleKill, EndsNothingWhenNoTitleHoldsTheText) {
    // A different number, hiragana for katakana, and bytes that are not valid UTF-8: each matches
    // nothing and still gives status 0.
    for (const char* text : {"テスト画面 3", "てすと", "x\xff"}) {
        SCOPED_TRACE(text);
        FakeHost host;
        host.windows = desktop();
        EXPECT_EQ(TitleKill(host).Run({text}), 0);
        EXPECT_TRUE(host.ended.empty());
        EXPECT_TRUE(host.errors.empty());
    }
}

TEST(TitleKill, ShowsTheTextAsTypedOnceForAProcessThatWillNotEnd) {
    FakeHost host;
    host.windows = desktop();
    host.unkillable = {200};
    EXPECT_EQ(TitleKill(host).Run({"　テスト画面 "}), 0);
    // The box keeps the typed spaces that the search ignores, hence two blanks before the bracket.
    EXPECT_EQ(host.boxes, std::vector<std::string>{sjis("[ 　テスト画面  ] の停止に失敗しました")});
    // After the refusal, window 4 is not tried either, as it belongs to 200 too.
    EXPECT_EQ(host.ended, (std::vector<pid_t>{200, 300}));
    EXPECT_EQ(host.titles(), (std::vector<std::string>{"メモ帳", "理科 テスト画面 1",
                                                       "理科 テスト画面 2", "テスト"}));
}

TEST(TitleKill, AWindowThatOutlivesItsEndedProcessIsNotTriedAgain) {
    FakeHost host;
    host.windows = desktop();
    host.endsWithoutLeaving = true;
    EXPECT_EQ(TitleKill(host).Run({"テスト画面"}), 0);
    // Here 200 comes twice, for windows 2 and 4: a successful end rules out only that window, not
    // its process.
    EXPECT_EQ(host.ended, (std::vector<pid_t>{200, 300, 200}));
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace
} // namespace support::titlekill
