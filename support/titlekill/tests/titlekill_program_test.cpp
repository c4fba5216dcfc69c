// titlekill itself, against programs with real windows: on a virtual X
// display (Xvfb) where one can be started, else on Qt's offscreen platform.

#include "platform/testing/process_end.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace support::titlekill {
namespace {

using platform::test_support::TempDir;

// An X server of its own for the test program's run.
class VirtualDisplay {
public:
    VirtualDisplay() {
        server_.start("Xvfb",
                      {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (!server_.waitForStarted(10000))
            return;
        while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
        }
        const QString number = QString::fromUtf8(server_.readLine()).trimmed();
        if (!number.isEmpty())
            display_ = ":" + number;
    }
    ~VirtualDisplay() {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(5000);
    }
    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

class Peer {
public:
    Peer(const QStringList& arguments, const VirtualDisplay& display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!display.display().isEmpty()) {
            environment.insert("DISPLAY", display.display());
            environment.insert("QT_QPA_PLATFORM", "xcb");
            // The X keyboard library's strndup over its keymap reply trips
            // AddressSanitizer's strict string checks in sanitized builds.
            if (environment.contains("ASAN_OPTIONS"))
                environment.insert("ASAN_OPTIONS",
                                   environment.value("ASAN_OPTIONS") + ":strict_string_checks=0");
        } else {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        }
        // Its end must fit the tool's grace after the close message also on
        // a loaded machine: the sanitizer's leak scan at exit may not.
        if (environment.contains("ASAN_OPTIONS"))
            environment.insert("ASAN_OPTIONS",
                               environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        process_.setProcessEnvironment(environment);
        process_.start(TITLEKILL_TEST_PEER, arguments);
        ready_ = nextLine() == "ready";
    }
    ~Peer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool ready() const { return ready_; }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    bool waitForEnd() { return process_.waitForFinished(10000); }
    bool endedBySignal() const { return process_.exitStatus() == QProcess::CrashExit; }
    // What it printed after "ready".
    std::string output() { return process_.readAllStandardOutput().toStdString(); }

private:
    std::string nextLine() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(15000))
                return {};
        }
        return process_.readLine().trimmed().toStdString();
    }

    QProcess process_;
    bool ready_ = false;
};

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The tool's run; exit code -1 when it did not end by itself within a minute.
ToolRun titlekill(const QStringList& arguments, const QStringList& extraEnvironment = {}) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : extraEnvironment)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    tool.setProcessEnvironment(environment);
    tool.start(TITLEKILL, arguments);
    const bool ended = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit;
    if (!ended)
        tool.kill();
    return {ended ? tool.exitCode() : -1, tool.readAllStandardOutput().toStdString(),
            tool.readAllStandardError().toStdString()};
}

std::string titlesListed() {
    std::string titles;
    for (const platform::WindowInfo& w : platform::listWindows())
        titles += platform::cp932ToUtf8(w.title) + "\n";
    return titles;
}

class TitlekillProgram : public ::testing::Test {
protected:
    VirtualDisplay display_;
};

TEST_F(TitlekillProgram, PrintsItsUsageForAWrongCommandLine) {
    Peer bystander({"テスト画面"}, display_);
    ASSERT_TRUE(bystander.ready());
    for (const QStringList& arguments : {QStringList{}, QStringList{"a", "b"}, QStringList{""}}) {
        SCOPED_TRACE(arguments.join('|').toStdString());
        const ToolRun run = titlekill(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "verudozuv [Window_TitleName(部分一致)]\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(bystander.running());
}

TEST_F(TitlekillProgram, EndsEveryProgramWithAMatchingWindow) {
    if (display_.display().isEmpty())
        RecordProperty("display", "Xvfb could not be started: offscreen windows");
    Peer twoWindows({"理科 テスト画面 1", "理科 テスト画面 2"}, display_);
    Peer stubborn({"--stubborn", "  テスト画面　"}, display_);
    Peer bystander({"別の画面"}, display_);
    ASSERT_TRUE(twoWindows.ready() && stubborn.ready() && bystander.ready());

    const ToolRun run = titlekill({"　テスト画面 "});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");

    // Closed by their close message, both windows in one pass.
    ASSERT_TRUE(twoWindows.waitForEnd());
    EXPECT_FALSE(twoWindows.endedBySignal());
    EXPECT_EQ(twoWindows.output(), "close 0\nclose 1\n");
    // Asked first, then ended by force.
    ASSERT_TRUE(stubborn.waitForEnd());
    EXPECT_TRUE(stubborn.endedBySignal());
    EXPECT_EQ(stubborn.output(), "close 0\n");

    EXPECT_TRUE(bystander.running());
    EXPECT_EQ(titlesListed(), "別の画面\n");
    EXPECT_EQ(titlekill({"テスト画面"}).exitCode, 0);
    EXPECT_TRUE(bystander.running());
}

// An entry that names a process which does not hold it, as one does once
// its program is gone and the pid has been given to another program of the
// same user: that program is never ended.
TEST_F(TitlekillProgram, AStaleEntryEndsNothing) {
    QProcess unrelated;
    unrelated.start("sleep", {"60"});
    ASSERT_TRUE(unrelated.waitForStarted());
    platform::WindowRegistration entry;
    ASSERT_TRUE(entry.reserve() && entry.publish(platform::sjis("古い画面")));
    // The entry as the dead program left it, naming the pid now reused.
    const std::string info =
        *platform::windowDirectory() + "/" + std::to_string(entry.handle()) + ".info";
    std::stringstream text;
    text << std::ifstream(info).rdbuf();
    const std::string rest = text.str().substr(text.str().find('\n'));
    std::ofstream(info, std::ios::trunc) << "pid " << unrelated.processId() << rest;
    ASSERT_EQ(platform::findWindow(entry.handle())->pid, unrelated.processId());

    const ToolRun run = titlekill({"古い画面"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "[ 古い画面 ] の停止に失敗しました\n");
    EXPECT_EQ(unrelated.state(), QProcess::Running);
    // A signal sent to the program before titlekill ended comes before a
    // stop sent now (the lower number first, SIGKILL at once): the program
    // stops only where nothing was sent to end it.
    const auto pid = static_cast<id_t>(unrelated.processId());
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    siginfo_t changed{};
    ASSERT_EQ(::waitid(P_PID, pid, &changed, WSTOPPED | WEXITED | WNOWAIT), 0);
    EXPECT_EQ(changed.si_code, CLD_STOPPED) << "the unrelated program was ended";
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    unrelated.kill();
    unrelated.waitForFinished();
}

// The desk tool waits in the tray, its windows hidden: closing them by a
// part of the title its command bar and tray place bear ends it the way its
// exit command does.
TEST_F(TitlekillProgram, EndsTheDeskToolByItsTitle) {
    QProcess plandra;
    const TempDir runtime("plandra-runtime"); // its single-instance lock of its own
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    plandra.setProcessEnvironment(environment);
    plandra.start(PLANDRA, {});
    ASSERT_TRUE(plandra.waitForStarted());
    const auto listed = [&] {
        int windows = 0;
        for (const platform::WindowInfo& w : platform::listWindows())
            windows += w.pid == plandra.processId();
        return windows;
    };
    for (int waited = 0; listed() < 3 && waited < 150; ++waited)
        plandra.waitForFinished(100);
    ASSERT_EQ(listed(), 3) << titlesListed();

    const ToolRun run = titlekill({"教材提示"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(platform::test_support::waitForEnd(plandra, 10000));
    EXPECT_EQ(plandra.exitStatus(), QProcess::NormalExit) << "ended by its close, not a signal";
    EXPECT_EQ(plandra.exitCode(), 0);
    EXPECT_EQ(listed(), 0);
}

TEST_F(TitlekillProgram, ReportsAProgramItMayNotEndAndGoesOn) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a program of another user";
    Peer foreign({"--as-nobody", "テスト画面 A"}, display_);
    Peer own({"テスト画面 B"}, display_);
    ASSERT_TRUE(foreign.ready() && own.ready());

    const TempDir folder("titlekill");
    const ToolRun run = titlekill(
        {"テスト画面"}, {"VALTO_MSGBOX_LOG=" + QString::fromStdString(folder.file("boxes"))});
    EXPECT_EQ(run.exitCode, 0);
    // No screen to show the box on: the text goes to standard error as well.
    EXPECT_EQ(run.err, "[ テスト画面 ] の停止に失敗しました\n");
    std::ifstream log(folder.file("boxes"));
    std::stringstream boxes;
    boxes << log.rdbuf();
    EXPECT_EQ(boxes.str(), "{\"owner\":\"\",\"caption\":\"titlekill\",\"text\":\"[ テスト画面 ] "
                           "の停止に失敗しました\",\"buttons\":\"ok\",\"icon\":\"none\","
                           "\"answer\":1}\n");

    EXPECT_TRUE(own.waitForEnd());
    EXPECT_TRUE(foreign.running());
}

} // namespace
} // namespace support::titlekill
