// Brevik: the food-chain simulation.

#include "simulations/science/brevik/app/brevik_app.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-Brevik"));
    platform::setUpJapaneseUi();
    simulations::brevik::CBrevikApp brevik;
    if (!brevik.InitInstance(argc, argv)) {
        return 0;
    }
    const int rc = QApplication::exec();
    brevik.ExitInstance();
    return rc;
}
