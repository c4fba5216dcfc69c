#include "platform/screen_picture.h"

#include "platform/portal_screenshot.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

int WaitMs() {
    if (const char* text = std::getenv("VALTO_SCREEN_PICTURE_WAIT_MS"); text && *text) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        if (*end == '\0' && ms > 0 && ms <= kScreenPictureWaitMs)
            return static_cast<int>(ms);
    }
    return kScreenPictureWaitMs;
}

} // namespace

QImage screenPart(const QImage& desktop, const QRect& virtualGeometry,
                  const QRect& screenGeometry) {
    if (desktop.isNull() || virtualGeometry.isEmpty() || screenGeometry.isEmpty())
        return QImage();
    if (desktop.size() == screenGeometry.size())
        return desktop;
    const double sx = double(desktop.width()) / virtualGeometry.width();
    const double sy = double(desktop.height()) / virtualGeometry.height();
    const QPoint at = screenGeometry.topLeft() - virtualGeometry.topLeft();
    const QRect part(int(std::lround(at.x() * sx)), int(std::lround(at.y() * sy)),
                     int(std::lround(screenGeometry.width() * sx)),
                     int(std::lround(screenGeometry.height() * sy)));
    const QImage cut = desktop.copy(part);
    return cut.size() == screenGeometry.size()
               ? cut
               : cut.scaled(screenGeometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void takeScreenPicture(QScreen* screen, const QObject* context,
                       std::function<void(const QImage& picture)> done) {
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        done(QImage());
        return;
    }
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (const QImage grabbed = screen->grabWindow(0).toImage(); !grabbed.isNull()) {
            done(grabbed);
            return;
        }
    }
    const QRect desktop = screen->virtualGeometry();
    const QRect geometry = screen->geometry();
    auto* request = new PortalScreenshot(
        context,
        [desktop, geometry, done = std::move(done)](const QImage& picture) {
            done(screenPart(picture, desktop, geometry));
        },
        WaitMs());
    // A request still waiting when the program ends goes with it.
    request->setParent(QCoreApplication::instance());
    request->Start();
}

} // namespace platform
