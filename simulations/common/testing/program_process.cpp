/*
 * Drives real simulation processes from a test and watches them through the window directory. Run
 * starts a program, WaitForWindows and Ended wait for its effects, and RequestCloseAll posts the
 * close request to the windows found. The waits run the event loop and give up after a limit, so a
 * stuck program fails the test instead of hanging it. SendFromOutside goes through a separate tool
 * process.
 */
#include "simulations/common/testing/program_process.h"

#include "platform/text.h"
#include "platform/window_directory/window_messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fstream>

namespace simulations::common::test_support {

std::unique_ptr<QProcess> SimulationProgramTest::Run(const std::string& folder) {
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(QString::fromStdString(folder));
    process->start(QString::fromLocal8Bit(std::getenv("VALTO_BINARY_DIR")) + "/bin/" +
                       QString::fromStdString(m_program),
                   {});
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

std::vector<platform::WindowInfo> SimulationProgramTest::Windows() const {
    std::vector<platform::WindowInfo> found;
    // Directory titles are CP932 while m_title is UTF-8, so they are converted before comparing.
    for (const auto& w : platform::listWindows())
        if (platform::cp932ToUtf8(w.title) == m_title)
            found.push_back(w);
    return found;
}

bool SimulationProgramTest::WaitForWindows(std::size_t count) const {
    return QTest::qWaitFor([&] { return Windows().size() == count; }, 15000);
}

bool SimulationProgramTest::Ended(QProcess& p) {
    return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000);
}

void SimulationProgramTest::RequestCloseAll() const {
    for (const platform::WindowInfo& w : Windows()) {
        platform::WindowMessage request;
        // The same message and wParam go out as text in CloseRequestInFileDialog; the two places
        // have to agree.
        request.message = 0x040A;
        request.wParam = 0xCDCD;
        EXPECT_EQ(platform::postWindowMessage(w.handle, request),
                  platform::MessageStatus::Delivered);
    }
}

// The order matters, as each step relies on the processes left by the one before. The plain folder
// has no INI file, so its programs run with the defaults.
void SimulationProgramTest::ExpectOneSimulationRule(const std::string& iniName) {
    platform::test_support::TempDir plain, dup;
    std::ofstream(dup.file(iniName)) << "[INIT]\nALLOW_DUP=1\n";

    auto first = Run(plain.path());
    ASSERT_TRUE(WaitForWindows(1));
    auto second = Run(plain.path());
    ASSERT_TRUE(Ended(*second)) << "a second simulation ends at once";
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(Windows().size(), 1u);

    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(Ended(*first));
    auto third = Run(plain.path());
    ASSERT_TRUE(WaitForWindows(1)) << "the killed program's mutex is gone with it";

    // The third program still runs and holds the mutex, so a second window can only come from the
    // switch.
    auto withDup = Run(dup.path());
    ASSERT_TRUE(WaitForWindows(2)) << "ALLOW_DUP starts beside a running simulation";

    RequestCloseAll();
    EXPECT_TRUE(Ended(*third)) << "closed without the question";
    EXPECT_TRUE(Ended(*withDup));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(withDup->exitCode(), 0);
}

int SendFromOutside(platform::WindowHandle to, const char* message, const char* wParam) {
    QProcess tool;
    // The tool's own 5 s limit lies below the 10 s wait, leaving it time to report a timeout by
    // its exit code.
    tool.start(QString::fromLocal8Bit(std::getenv("VALTO_BINARY_DIR")) + "/bin/valto-winmsg",
               {"send", "--timeout", "5000", QString::number(to), message, wParam});
    if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 10000))
        return -1;
    return tool.exitCode();
}

CloseRequestInFileDialog::CloseRequestInFileDialog(platform::WindowHandle to) {
    QObject::connect(&m_poll, &QTimer::timeout, [this, to] {
        dialogSeen = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
        // 3000 polls of 10 ms make the 30 s limit.
        if (dialogSeen || ++m_polls > 3000) {
            // Stopped before sending, because SendFromOutside runs the event loop and a further
            // tick would send the request again from inside this one.
            m_poll.stop();
            sent = SendFromOutside(to, "0x040A", "0xCDCD");
        }
    });
    m_poll.start(10);
}

} // namespace simulations::common::test_support
