// The folder client's entry point: the COM registration switches, or the
// main frame on the start-command file named by the command line.

#include "dokubox/shell/app/frame/folder_frame.h"
#include "dokubox/shell/app/start/com_registration.h"
#include "platform/application_style.h"
#include "platform/fonts.h"
#include "platform/japanese_ui.h"
#include "platform/termination_signal.h"
#include "service/cipher/cipher_component.h"

#include <QApplication>
#include <string>
#include <thread>

namespace {

// The arguments as one line, as the program receives its command line.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

int RunMainFrame(const std::string& commandLine) {
    // A logout, titlekill's second step or Ctrl+C ends every loop, and the
    // frame goes with its instance folder as after a close.
    const platform::TerminationWatch termination([] { QCoreApplication::exit(0); });
    dokubox::CFolderFrame frame;
    // The close ends the loop (the frame's window going does not).
    QApplication::setQuitOnLastWindowClosed(false);
    frame.SetQuitHandler([] { QCoreApplication::exit(0); });
    const bool created = frame.Create(commandLine);
    // A signal served during the start ended its loops already; the frame's
    // loop would forget it.
    if (termination.requested()) {
        return 0;
    }
    if (!created) {
        return 1; // the start file was refused, and the user told
    }
    frame.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    const std::string commandLine = CommandLine(argc, argv);
    switch (dokubox::ScanComSwitch(commandLine)) {
    case dokubox::ComSwitch::RegServer:
        return dokubox::RegisterAppId();
    case dokubox::ComSwitch::UnregServer:
        return dokubox::UnregisterAppId();
    case dokubox::ComSwitch::ServerMode:
        return 0; // the program serves no class, so there is nothing to wait for
    case dokubox::ComSwitch::None:
        break;
    }
    platform::prepareJapaneseUi();
    // The start file's reading finds the cipher ready (joined at the end).
    const std::jthread cipher(&service::CipherComponent::Prepare);
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-dokubox"));
    platform::setUpJapaneseUi();
    platform::installApplicationStyle();
    QApplication::setFont(platform::makeFont(QString::fromUtf8("ＭＳ Ｐゴシック"), -12));
    return RunMainFrame(commandLine);
}
