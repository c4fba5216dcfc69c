// Every simulation, started as a launcher starts it, answers a plain
// WM_CLOSE from another program as its close box: the quit question, and
// the program ends only on Yes.

#include "simulations/common/testing/program_process.h"

#include "platform/window_directory/window_messages.h"

#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace simulations::common::test_support {
namespace {

class CloseMessage : public SimulationProgramTest,
                     public ::testing::WithParamInterface<const char*> {
protected:
    CloseMessage() : SimulationProgramTest(GetParam(), "") {}

    platform::WindowHandle WindowOf(qint64 pid) const {
        for (const platform::WindowInfo& w : platform::listWindows()) {
            if (w.pid == pid)
                return w.handle;
        }
        return 0;
    }
    std::vector<std::string> Boxes() const {
        std::ifstream log(boxes.file("boxes"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }

    platform::test_support::TempDir folder, boxes;
    platform::test_support::ScopedEnv noThenYes{"VALTO_MSGBOX_ANSWERS", "no,yes"};
    platform::test_support::ScopedEnv boxLog{"VALTO_MSGBOX_LOG", boxes.file("boxes")};
};

TEST_P(CloseMessage, AsksAndEndsOnYesAsItsCloseBox) {
    auto program = Run(folder.path());
    platform::WindowHandle window = 0;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (window = WindowOf(program->processId())) != 0; }, 15000));
    platform::WindowMessage close;
    close.message = platform::kWmClose;

    ASSERT_EQ(platform::postWindowMessage(window, close), platform::MessageStatus::Delivered);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Boxes().size() == 1; }, 15000));
    // A message sent now is answered once the close's handler has returned:
    // by then a program that took the No for a Yes has closed its window.
    platform::WindowMessage unhandled;
    unhandled.message = platform::kWmUser + 0x3F0;
    EXPECT_EQ(platform::sendWindowMessage(window, unhandled).status,
              platform::MessageStatus::Delivered)
        << "No keeps it open";
    EXPECT_EQ(program->state(), QProcess::Running) << "No keeps it open";
    EXPECT_NE(Boxes().front().find("\"icon\":\"question\""), std::string::npos) << Boxes().front();

    ASSERT_EQ(platform::postWindowMessage(window, close), platform::MessageStatus::Delivered);
    ASSERT_TRUE(Ended(*program));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_EQ(Boxes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EverySimulation, CloseMessage,
                         ::testing::Values("tarnis1", "tarnis2", "zorlan", "quenby", "tavrel",
                                           "pimbit", "tangram", "merovan", "rotvak", "Brevik",
                                           "solvend"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
} // namespace simulations::common::test_support
