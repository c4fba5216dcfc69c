#include "folvane/app/dialogs/controls/color_static.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "platform/qt_text.h"

#include <QMouseEvent>
#include <QPainter>

namespace folvane {

CColorStatic::CColorStatic(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
}

void CColorStatic::SetColor(uint32_t color) {
    SetColor(true, color);
}

void CColorStatic::SetColor(bool hasColor, uint32_t color) {
    hasColor_ = hasColor;
    color_ = color;
    update();
}

void CColorStatic::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect client = contentsRect();
    if (hasColor_) {
        painter.fillRect(client, ColorFromRef(color_));
        return;
    }
    painter.fillRect(client, Qt::black);
    painter.setPen(QColor(160, 160, 160));
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, platform::qsjis("？？"));
}

void CColorStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        clicked_) {
        clicked_();
    }
}

} // namespace folvane
