/*
 * Chooses and draws the picture for a button's present state and reports the focus from within
 * painting. SetBitmaps stores resource numbers and the module's address; each paint then asks
 * ShownBitmap for a number and finds and decodes that picture afresh. The module must therefore
 * still exist whenever the button is painted.
 */
#include "simulations/science/brevik/app/image_button.h"

#include "simulations/common/raster.h"

#include <QApplication>
#include <QPainter>

namespace simulations::brevik {

CImageButton::CImageButton(int id, const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_id(id) {
    setCursor(Qt::PointingHandCursor);
}

bool CImageButton::SetBitmaps(const common::ResourceModule& module, int normal, int selected,
                              int focused, int disabled, int notifyId) {
    if (normal == 0) {
        return false;
    }
    m_module = &module;
    m_nBmpNormal = normal;
    if (selected != 0) {
        m_nBmpSelected = selected;
    }
    if (focused != 0) {
        m_nBmpFocused = focused;
    }
    if (disabled != 0) {
        m_nBmpDisabled = disabled;
    }
    m_nNotifyId = notifyId;
    update();
    return true;
}

int CImageButton::ShownBitmap() const {
    if (m_nBmpNormal == 0) {
        return 0;
    }
    // The order matters: pressed wins over focused, and focused over disabled. A state whose
    // number is 0 falls through, so a disabled button without a picture of its own shows the
    // normal one.
    if (isDown() && m_nBmpSelected != 0) {
        return m_nBmpSelected;
    }
    if (hasFocus() && m_nBmpFocused != 0) {
        return m_nBmpFocused;
    }
    if (!isEnabled() && m_nBmpDisabled != 0) {
        return m_nBmpDisabled;
    }
    return m_nBmpNormal;
}

void CImageButton::paintEvent(QPaintEvent* event) {
    if (m_nBmpNormal == 0 || m_module == nullptr) {
        QPushButton::paintEvent(event);
    } else {
        QPainter p(this);
        QImage picture;
        if (const std::optional<QByteArray> data = m_module->Find("bitmap", ShownBitmap())) {
            picture = common::DecodeSurface(*data);
        }
        if (!picture.isNull()) {
            p.drawImage(rect(), picture);
        }
        if (hasFocus()) {
            p.setPen(Qt::black);
            // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's size, hence
            // the -1. On a 52 by 44 button the dotted frame covers 2 to 49 across and 2 to 41
            // down, two pixels inside each edge.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(rect().adjusted(2, 2, -3, -3));
        }
    }
    if (hasFocus() && onFocusDrawn) {
        onFocusDrawn(m_nNotifyId != 0 ? m_nNotifyId : m_id);
    }
}

void CImageButton::enterEvent(QEnterEvent* event) {
    // The pointer takes the focus only while the keyboard is in this window.
    QWidget* focus = QApplication::focusWidget();
    if (parentWidget() != nullptr && focus != nullptr &&
        (focus == parentWidget() || parentWidget()->isAncestorOf(focus))) {
        setFocus(Qt::MouseFocusReason);
    }
    QPushButton::enterEvent(event);
}

} // namespace simulations::brevik
