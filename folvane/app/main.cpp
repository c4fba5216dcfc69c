// The binder's entry point: the application's start-up, the frame's event
// loop, the exit steps.

#include "folvane/app/binder_app.h"
#include "folvane/app/question/question_browser.h"
#include "platform/fonts.h"
#include "platform/japanese_ui.h"

#include <QApplication>
#include <string>

namespace {

// The arguments as one line, as the program receives its command line.
std::string JoinedArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    // The browser's graphics at its first window, not at the start.
    folvane::DeferBrowserGraphics();
    QApplication application(argc, argv);
    platform::setUpJapaneseUi();
    QApplication::setFont(platform::makeFont(QString::fromUtf8("ＭＳ Ｐゴシック"), -12));
    // The frame's close ends the loop; the wait boxes do not keep it.
    QApplication::setQuitOnLastWindowClosed(false);

    folvane::Ce_fovinaApp binder;
    if (binder.InitInstance(JoinedArguments(argc, argv))) {
        binder.MainFrame()->SetQuitHandler([] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
    return binder.ExitInstance();
}
