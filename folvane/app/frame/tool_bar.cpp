/*
 * Places a bar by its table entry and paints its ground grey; the stored entry also supplies the
 * button height.
 */
#include "folvane/app/frame/tool_bar.h"

#include <QPaintEvent>
#include <QPainter>

namespace folvane {

CabsToolBar::CabsToolBar(QWidget* view) : QWidget(view) {
    // Qt then skips erasing the background, so paintEvent must fill the whole exposed rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CabsToolBar::Create(const ToolBarPlace& place) {
    place_ = place;
    setObjectName(QString::fromUtf8(place.member.data(), static_cast<int>(place.member.size())));
    setGeometry(place.rect.left, place.rect.top, place.rect.Width(), place.rect.Height());
}

void CabsToolBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(192, 192, 192));
}

} // namespace folvane
