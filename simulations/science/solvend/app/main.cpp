// solvend: the circuit simulation.

#include "simulations/science/solvend/app/solvend_app.h"

#include "simulations/common/decode_ahead.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    // The skin, while the application is made.
    simulations::common::DecodeAhead("RLEFILE", {simulations::solvend::IDB_SKIN});
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-solvend"));
    platform::setUpJapaneseUi();
    simulations::solvend::CSolvendApp solvend;
    if (!solvend.InitInstance(argc, argv))
        return 0;
    const int rc = QApplication::exec();
    solvend.ExitInstance();
    return rc;
}
