// rotvak: the solids-of-revolution simulation.

#include "simulations/geometry/rotvak/app/rotvak_app.h"

#include "simulations/common/decode_ahead.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    // The skin, while the application is made.
    simulations::common::DecodeAhead("RT_MAP", {simulations::rotvak::kSkinResource});
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-rotvak"));
    platform::setUpJapaneseUi();
    simulations::rotvak::CRotvakApp rotvak;
    if (!rotvak.InitInstance(argc, argv)) {
        return 0;
    }
    const int rc = QApplication::exec();
    rotvak.ExitInstance();
    return rc;
}
