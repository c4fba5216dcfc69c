// zorlan: the middle-school graph simulation.

#include "simulations/graphs/framework/app/graph_app.h"
#include "simulations/graphs/zorlan/zorlan_program.h"

#include "simulations/common/decode_ahead.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    // The skin, while the application is made.
    simulations::common::DecodeAhead("RLEFILE", {simulations::graphs::IDB_SKIN});
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-zorlan"));
    platform::setUpJapaneseUi();
    simulations::graphs::CGraphApp zorlan(simulations::zorlan::ZorlanProgram());
    if (!zorlan.InitInstance(argc, argv))
        return 0;
    const int rc = QApplication::exec();
    zorlan.ExitInstance();
    return rc;
}
