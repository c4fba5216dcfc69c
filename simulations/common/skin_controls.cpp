#include "simulations/common/skin_controls.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace simulations::common {

platform::DrawnControl SkinControls::drawnControl(int index) const {
    const SkinControl& skin = m_controls.at(static_cast<std::size_t>(index));
    platform::DrawnControl control;
    control.role = skin.role;
    control.name = skin.name;
    control.description = skin.description;
    control.rect = skin.rect;
    control.enabled = !skin.enabled || skin.enabled();
    control.visible = !skin.shown || skin.shown();
    control.checkable = static_cast<bool>(skin.checked);
    control.checked = skin.checked && skin.checked();
    if (skin.value)
        control.value = skin.value();
    return control;
}

bool SkinControls::pressDrawnControl(int index) {
    const SkinControl& skin = m_controls.at(static_cast<std::size_t>(index));
    if ((skin.enabled && !skin.enabled()) || (skin.shown && !skin.shown()))
        return false;
    if (skin.press)
        skin.press();
    else
        ClickAt(m_view, skin.rect.center());
    return true;
}

void ClickAt(QWidget& widget, QPoint at) {
    const QPointer<QWidget> target(&widget);
    const QPointF local(at);
    const QPointF global(widget.mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    if (target)
        QCoreApplication::sendEvent(target, &press);
    // The press may have opened a modal box that is answered by now, or
    // closed the window.
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    if (target)
        QCoreApplication::sendEvent(target, &release);
}

} // namespace simulations::common
