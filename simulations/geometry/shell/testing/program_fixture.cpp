/*
 * Records each message box in UTF-8 and answers it from the front of a queue, or by its default,
 * while the test runs inside its own folder.
 */
#include "simulations/geometry/shell/testing/program_fixture.h"

namespace simulations::geometry::test_support {

ProgramTestBase::ProgramTestBase()
    : m_boxes([this](const platform::MessageBoxRequest& request) {
          boxes.push_back(platform::cp932ToUtf8(request.text));
          if (!answers.empty()) {
              const int answer = answers.front();
              answers.pop_front();
              return answer;
          }
          return platform::defaultResult(request);
      }) {
    m_previousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.path());
}

ProgramTestBase::~ProgramTestBase() {
    // Leaves work.path() before the members are destroyed.
    std::filesystem::current_path(m_previousFolder);
}

} // namespace simulations::geometry::test_support
