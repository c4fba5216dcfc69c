#pragma once
// A simulation run in the test process: a private runtime folder (for the
// shared mutex) and current folder (for its INI file), and the message boxes
// it shows recorded and answered from a queue, else with the default button.

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace simulations::common::test_support {

class SimulationWindowTest : public ::testing::Test {
protected:
    SimulationWindowTest();
    // The current folder is given back after the derived fixture has ended
    // its program.
    ~SimulationWindowTest() override;

    // Texts of the boxes shown (UTF-8).
    std::vector<std::string> BoxTexts() const;
    // The text of the last box shown; empty when none was.
    std::string LastBoxText() const;

    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<int> answers;
    // Called as each box is shown, before it is answered.
    std::function<void()> onBox;
    platform::test_support::TempDir runtime;
    platform::test_support::ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.path()};
    platform::test_support::TempDir work;

private:
    std::string m_previousFolder;
    platform::ScopedMessageBoxHandler m_boxes;
};

} // namespace simulations::common::test_support
