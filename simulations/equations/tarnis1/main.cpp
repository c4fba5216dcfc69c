// tarnis1: the plain-equation simulation.

#include "simulations/equations/tarnis1/tarnis1_program.h"

#include "simulations/equations/shared/app/equation_app.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The first part of the setup runs before the application object exists, the second part after
    // it; keep that order.
    platform::prepareJapaneseUi();
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-tarnis1"));
    platform::setUpJapaneseUi();
    simulations::equations::CMyApp tarnis(simulations::tarnis1::Program());
    // When the start is refused, the process ends with code 0 and skips ExitInstance.
    if (!tarnis.InitInstance(argc, argv))
        return 0;
    const int rc = QApplication::exec();
    tarnis.ExitInstance();
    return rc;
}
