/*
 * Links a widget to its directory entry: WM_CLOSE from outside goes to the widget's close(), and
 * title changes go out through the host.
 */
#include "platform/window_directory/widget_window.h"

#include "platform/accessible_window.h"
#include "platform/qt_text.h"

#include <QPointer>
#include <QWidget>

namespace platform {

WidgetWindowEntry::WidgetWindowEntry() {
    makeWindowsFrames();
}

WidgetWindowEntry::~WidgetWindowEntry() {
    close();
}

bool WidgetWindowEntry::open(QWidget& window) {
    close();
    host_.setHandler(kWmClose, [target = QPointer<QWidget>(&window)](const ReceivedMessage&) {
        if (target)
            target->close();
        return std::int64_t{0};
    });
    if (!host_.open(fromQString(window.windowTitle())))
        return false;
    titleFollower_ =
        QObject::connect(&window, &QWidget::windowTitleChanged, &window,
                         [this](const QString& title) { host_.setTitle(fromQString(title)); });
    return true;
}

void WidgetWindowEntry::close() {
    // The title lambda holds a plain pointer to this entry, so the connection must be cut before
    // the entry goes.
    QObject::disconnect(titleFollower_);
    host_.close();
}

} // namespace platform
