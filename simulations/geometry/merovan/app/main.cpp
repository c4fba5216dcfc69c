// merovan: the cube-cutting simulation.

#include "simulations/geometry/merovan/app/merovan_app.h"

#include "simulations/common/decode_ahead.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    // The skin, while the application is made.
    simulations::common::DecodeAhead("RT_MAP", {simulations::merovan::kSkinResource});
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-merovan"));
    platform::setUpJapaneseUi();
    simulations::merovan::CMerovanApp merovan;
    if (!merovan.InitInstance(argc, argv)) {
        return 0;
    }
    const int rc = QApplication::exec();
    merovan.ExitInstance();
    return rc;
}
