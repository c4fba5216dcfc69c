// solvend: the circuit simulation.

#include "simulations/science/solvend/app/solvend_app.h"

#include "simulations/common/sound_device.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    QApplication app(argc, argv);
    platform::setUpJapaneseUi();
    simulations::common::PrepareSoundDevice();
    simulations::solvend::CSolvendApp solvend;
    if (!solvend.InitInstance(argc, argv))
        return 0;
    const int rc = QApplication::exec();
    solvend.ExitInstance();
    return rc;
}
