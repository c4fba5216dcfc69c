/*
 * Draws the same picture at three sizes into one icon, so Qt can pick a close match. Coordinates
 * are in sixteenths of the size: a unit is 1 pixel at 16 and 3 at 48.
 */
#include "folvane/app/frame/program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace folvane {

QIcon MakeProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 16.0;
        painter.setPen(QPen(QColor(0, 0, 96), unit));
        painter.setBrush(QColor(40, 90, 200));
        painter.drawRoundedRect(QRectF(3 * unit, 1 * unit, 12 * unit, 14 * unit), unit, unit);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6 * unit, 4 * unit, 7 * unit, 4 * unit));
        painter.setBrush(QColor(220, 220, 220));
        // Rings start at 3, 7 and 11 units down and are drawn last, to lie over the cover's left
        // edge.
        for (int ring = 0; ring < 3; ++ring) {
            painter.drawEllipse(QRectF(1 * unit, (3 + ring * 4) * unit, 4 * unit, 2 * unit));
        }
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace folvane
