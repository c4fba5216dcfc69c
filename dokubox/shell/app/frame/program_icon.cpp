/*
 * Draws the window icon with QPainter at 16 and 32 pixels, both from one set of coordinates on a
 * 32 by 32 grid.
 */
#include "dokubox/shell/app/frame/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dokubox {

namespace {

// A folder with a document in front of it.
QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    // At size 16 the scale is 0.5, so the 14 by 18 sheet becomes 7 by 9 pixels and the pens thin
    // with it.
    p.scale(s, s);
    QPainterPath folder;
    folder.moveTo(2, 8);
    folder.lineTo(12, 8);
    folder.lineTo(14, 11);
    folder.lineTo(30, 11);
    folder.lineTo(30, 28);
    folder.lineTo(2, 28);
    folder.closeSubpath();
    p.setPen(QPen(QColor(150, 100, 20), 1));
    p.setBrush(QColor(250, 200, 80));
    p.drawPath(folder);
    p.setPen(QPen(QColor(40, 70, 140), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 4, 14, 18));
    p.setPen(QPen(QColor(40, 90, 180), 1.5));
    // Four lines of writing on the sheet, at y 8, 11, 14 and 17.
    for (int y = 8; y <= 17; y += 3) {
        p.drawLine(QPointF(12, y), QPointF(20, y));
    }
    return pixmap;
}

} // namespace

QIcon MakeProgramIcon() {
    QIcon icon;
    icon.addPixmap(Draw(16));
    icon.addPixmap(Draw(32));
    return icon;
}

} // namespace dokubox
