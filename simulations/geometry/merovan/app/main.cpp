// merovan: the cube-cutting simulation.

#include "simulations/geometry/merovan/app/merovan_app.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    QApplication app(argc, argv);
    platform::setUpJapaneseUi();
    simulations::merovan::CMerovanApp merovan;
    if (!merovan.InitInstance(argc, argv)) {
        return 0;
    }
    const int rc = QApplication::exec();
    merovan.ExitInstance();
    return rc;
}
