// tarnis2: the applied-problem simulation.

#include "simulations/equations/tarnis2/tarnis2_program.h"

#include "simulations/equations/shared/app/equation_app.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Japanese setup comes in two parts, one before the application object is made and one after;
    // keep them on their sides of it.
    platform::prepareJapaneseUi();
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-tarnis2"));
    platform::setUpJapaneseUi();
    simulations::equations::CMyApp tarnis(simulations::tarnis2::Program());
    // If the start is refused, neither the event loop nor ExitInstance runs.
    if (!tarnis.InitInstance(argc, argv))
        return 0;
    const int rc = QApplication::exec();
    tarnis.ExitInstance();
    return rc;
}
