/*
 * Runs a test in a temporary current folder and takes over the program's message boxes for as long
 * as the fixture lives. A request passes through the record, the hook and then the answer queue,
 * which is used front first.
 */
#include "simulations/common/testing/window_fixture.h"

#include "platform/text.h"

#include <filesystem>

namespace simulations::common::test_support {

SimulationWindowTest::SimulationWindowTest()
    : m_previousFolder(std::filesystem::current_path().string()),
      m_boxes([this](const platform::MessageBoxRequest& request) {
          // Stored before the hook runs, so onBox can look at this box in boxes.back() and still
          // queue the answer it will get.
          boxes.push_back(request);
          if (onBox) {
              onBox();
          }
          if (answers.empty()) {
              return platform::defaultResult(request);
          }
          const int answer = answers.front();
          answers.pop_front();
          return answer;
      }) {
    std::filesystem::current_path(work.path());
}

SimulationWindowTest::~SimulationWindowTest() {
    // This body runs before the members are destroyed, so the process has left the work folder by
    // the time its TempDir goes.
    std::filesystem::current_path(m_previousFolder);
}

std::vector<std::string> SimulationWindowTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes) {
        texts.push_back(platform::cp932ToUtf8(box.text));
    }
    return texts;
}

std::string SimulationWindowTest::LastBoxText() const {
    return boxes.empty() ? std::string() : platform::cp932ToUtf8(boxes.back().text);
}

} // namespace simulations::common::test_support
