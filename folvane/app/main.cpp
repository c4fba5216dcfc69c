// The binder's entry point: the application's start-up, the frame's event
// loop, the exit steps. A SIGTERM, SIGHUP or SIGINT ends the binder as a
// close without saving does: every loop ends and the exit steps remove its
// folders.

#include "folvane/app/binder_app.h"
#include "folvane/sound/device_output.h"
#include "platform/fonts.h"
#include "platform/japanese_ui.h"
#include "platform/termination_signal.h"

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
    platform::prepareJapaneseUi();
    QApplication application(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-folvane"));
    const platform::TerminationWatch termination([] { QCoreApplication::exit(0); });
    platform::setUpJapaneseUi();
    folvane::PrepareSoundOutput();
    QApplication::setFont(platform::makeFont(QString::fromUtf8("ＭＳ Ｐゴシック"), -12));
    // The frame's close ends the loop; the wait boxes do not keep it.
    QApplication::setQuitOnLastWindowClosed(false);

    folvane::Ce_fovinaApp binder;
    // A signal served during start-up ended its loops already; the frame's
    // loop would forget it.
    if (binder.InitInstance(JoinedArguments(argc, argv)) && !termination.requested()) {
        binder.MainFrame()->SetQuitHandler([] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
    return binder.ExitInstance();
}
