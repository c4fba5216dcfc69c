/*
 * Gives a widget the geometry of a screen and then shows it, full screen where the platform is
 * Wayland.
 */
#include "platform/whole_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

bool windowPlacesIgnored() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void showOverWholeScreen(QWidget& window, QScreen* screen) {
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the window is still shown, at the geometry it has.
    if (screen != nullptr) {
        window.setScreen(screen);
        window.setGeometry(screen->geometry());
    }
    if (windowPlacesIgnored())
        window.showFullScreen();
    else
        window.show();
}

} // namespace platform
