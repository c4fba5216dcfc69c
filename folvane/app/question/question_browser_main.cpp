// The question link's browser program (browser_program.h): the teacher page
// in a window of its own process, the number picked on its standard output.

#include "folvane/app/question/browser_program.h"
#include "folvane/app/question/question_browser.h"
#include "platform/japanese_ui.h"
#include "platform/qt_text.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <sys/prctl.h>

namespace {

constexpr int kBadInput = 2;

// One value of the standard input.
std::optional<std::string> ReadValue() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        return std::nullopt;
    }
    return folvane::BrowserProgramValue(line);
}

} // namespace

int main(int argc, char** argv) {
    // The binder's child: it goes with the binder.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    platform::prepareJapaneseUi();
    QApplication application(argc, argv);
    platform::setUpJapaneseUi();
    const QStringList arguments = QCoreApplication::arguments();
    const std::optional<std::string> loginId = ReadValue();
    const std::optional<std::string> password = ReadValue();
    if (arguments.size() != 2 || !loginId || !password) {
        std::fprintf(stderr, "%s: the teacher page and the login were expected\n",
                     folvane::kQuestionBrowserProgram);
        return kBadInput;
    }
    // An address that is no web address is browsed as nothing at all.
    const std::optional<QUrl> page = folvane::TeacherPageUrl(arguments[1]);
    if (!page) {
        return 0;
    }
    const folvane::QuestionBrowse browse =
        folvane::RunQuestionBrowserWindow(*page, {*loginId, *password});
    if (browse.number) {
        std::cout << folvane::BrowserProgramLine(*browse.number) << std::flush;
    }
    return browse.failed ? 1 : 0;
}
