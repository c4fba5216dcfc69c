// The desk presentation tool. It waits in the tray (or, without one, in a
// small window of its own) until a presentation is started.
//
//   Plandra [--present]
//
// --present starts a presentation at once, as the tray menu's first item
// does.

#include "plandra/app/commands.h"
#include "plandra/app/main_frame.h"
#include "plandra/app/plandra_app.h"
#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    QApplication application(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-Plandra"));
    // Closing the command bar ends a presentation, not the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setUpJapaneseUi();
    plandra::CPlandraApp app;
    if (!app.InitInstance())
        return 0;
    if (QApplication::arguments().contains(QStringLiteral("--present")))
        app.Frame()->OnCommand(plandra::kCmdStartPresentation);
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
