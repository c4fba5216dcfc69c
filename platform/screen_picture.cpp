#include "platform/screen_picture.h"

#include "platform/portal_screenshot.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

int waitMs() {
    if (const char* text = std::getenv("VALTO_SCREEN_PICTURE_WAIT_MS"); text && *text) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        if (*end == '\0' && ms > 0 && ms <= kScreenPictureWaitMs)
            return static_cast<int>(ms);
    }
    return kScreenPictureWaitMs;
}

// How long a compositor may go on showing the windows a program has just
// hidden: on Wayland its close animation (weston fades a window out over
// some 850 ms, measured on its headless back end, also on a busy machine;
// GNOME's and KDE's are shorter), on X11 the moment the windows they
// uncovered take to repaint themselves. Hiding a window takes its surface
// off the screen at once (Qt on Wayland destroys it); the requests reach the
// compositor as soon as the event loop waits.
constexpr int kWaylandSettleMs = 1000;
constexpr int kX11SettleMs = 250;

int settleMs() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return kWaylandSettleMs;
    if (platform == QLatin1String("xcb"))
        return kX11SettleMs;
    // No compositor (the offscreen platform).
    return 0;
}

// The picture, once the screen has settled.
void takeSettled(QScreen* screen, const QObject* context,
                 const std::function<void(const QImage& picture)>& done) {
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
        [desktop, geometry, done](const QImage& picture) {
            done(screenPart(picture, desktop, geometry));
        },
        waitMs());
    // A request still waiting when the program ends goes with it.
    request->setParent(QCoreApplication::instance());
    request->start();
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
    if (context == nullptr)
        context = QCoreApplication::instance();
    QTimer::singleShot(settleMs(), context,
                       [asked = QPointer<QScreen>(screen), context, done = std::move(done)] {
                           takeSettled(asked, context, done);
                       });
}

} // namespace platform
