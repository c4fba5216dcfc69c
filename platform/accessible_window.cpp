#include "platform/accessible_window.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace platform {
namespace {

QAccessibleInterface* windowFactory(const QString& className, QObject* object) {
    // Asked for each class from the object's own up: a class with a face of
    // its own (Qt's main window and menus, the drawn controls' holders) has
    // it before the question reaches the plain widget.
    if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return !widget->inherits("QDialog") &&
                   windowRole(*widget, QAccessible::Client) == QAccessible::Window
               ? new QAccessibleWidget(widget, QAccessible::Window)
               : nullptr;
}

} // namespace

void makeWindowsFrames() {
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    (void)installed;
}

QAccessible::Role windowRole(const QWidget& widget, QAccessible::Role role) {
    const Qt::WindowType type = widget.windowType();
    return role == QAccessible::Client && widget.isWindow() &&
                   (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)
               ? QAccessible::Window
               : role;
}

} // namespace platform
