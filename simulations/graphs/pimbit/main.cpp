// pimbit: the primary-school graph simulation.

#include "simulations/graphs/framework/app/graph_app.h"
#include "simulations/graphs/pimbit/pimbit_program.h"

#include "simulations/common/decode_ahead.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    // The skin, while the application is made.
    simulations::common::DecodeAhead("RLEFILE", {simulations::graphs::IDB_SKIN});
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-pimbit"));
    platform::setUpJapaneseUi();
    simulations::graphs::CGraphApp pimbit(simulations::pimbit::PimbitProgram());
    if (!pimbit.InitInstance(argc, argv))
        return 0;
    const int rc = QApplication::exec();
    pimbit.ExitInstance();
    return rc;
}
