// tangram: the tangram puzzle.

#include "simulations/geometry/tangram/app/tangram_dlg.h"

#include "simulations/common/decode_ahead.h"

#include "platform/japanese_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareJapaneseUi();
    // The faces of the buttons, while the application is made.
    simulations::common::DecodeAhead("bitmap", simulations::tangram::kFaceBitmaps);
    QApplication app(argc, argv);
    // the window's desktop entry (its Wayland application id)
    QApplication::setDesktopFileName(QStringLiteral("valto-tangram"));
    platform::setUpJapaneseUi();
    simulations::tangram::CTangramApp tangram;
    if (!tangram.InitInstance())
        return 0;
    const int rc = QApplication::exec();
    tangram.ExitInstance();
    return rc;
}
