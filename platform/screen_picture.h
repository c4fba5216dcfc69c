#pragma once
// The picture of what the screen shows, for the programs that keep or show
// it (the desk tool's presentation, the binder's capture). Library
// platform_screen (Qt Gui and Qt DBus).
//
// On X11 Qt's grab of the root window. On Wayland no program may read the
// screen (Qt's grab gives a null picture there), so the picture comes from
// the desktop portal: org.freedesktop.portal.Screenshot on the session bus,
// asked not to be interactive. The portal may ask the user first; the answer
// comes through the event loop, so the program's windows stay served while
// it asks. A refusal, no portal, or no answer within the bound gives a null
// picture. Only a file of this machine (file:///) is read, and the file the
// portal wrote for the call is removed once read, or when its answer comes
// after the bound.

#include <QImage>
#include <QRect>

#include <functional>

class QObject;
class QScreen;

namespace platform {

// The longest wait for the portal's answer, which may be the user's.
// VALTO_SCREEN_PICTURE_WAIT_MS sets another (tests).
inline constexpr int kScreenPictureWaitMs = 30000;

// The picture of screen (the primary screen when null), as many pixels as
// its geometry, handed to done once and always through the event loop,
// never before this returns. It is taken once the windows the program hid
// before the call have left the screen as the compositor shows it (a close
// animation ended), by Qt's grab where it can grab the screen, else by the
// portal, whose answer or the bound ends the wait. done is not called
// when context is gone by then. A null picture means that there is none.
void takeScreenPicture(QScreen* screen, const QObject* context,
                       std::function<void(const QImage& picture)> done);

// The part of a picture of the whole desktop (virtualGeometry, in the
// screens' coordinates) that shows the screen at screenGeometry, scaled to
// that geometry's size: the portal pictures every screen, in device pixels.
QImage screenPart(const QImage& desktop, const QRect& virtualGeometry, const QRect& screenGeometry);

} // namespace platform
