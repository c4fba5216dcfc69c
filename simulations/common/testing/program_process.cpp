#include "simulations/common/testing/program_process.h"

#include "platform/text.h"
#include "platform/window_directory/window_messages.h"

#include <QTest>

#include <cstdlib>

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
        request.message = 0x040A;
        request.wParam = 0xCDCD;
        EXPECT_EQ(platform::postWindowMessage(w.handle, request),
                  platform::MessageStatus::Delivered);
    }
}

} // namespace simulations::common::test_support
