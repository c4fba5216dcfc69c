/*
 * Supplies the canvas and painted parts of a skin. The drawing helpers paint at once through the
 * caller's painter and leave their last pen set in it; ArrowHead only returns a polygon for the
 * caller to fill.
 */
#include "simulations/geometry/shell/art/geometry_art.h"

namespace simulations::geometry::art {

QImage MakeSkin(int width, int height, QColor face) {
    QImage skin(width, height, QImage::Format_RGB32);
    skin.fill(face);
    return skin;
}

void DrawDrawingArea(QPainter& p, QColor grid, QColor frame, int helpHeight) {
    p.fillRect(20, 20, 410, 410, Qt::white);
    p.setPen(grid);
    for (int v = 25; v < 430; v += 20) {
        p.drawLine(v, 20, v, 429);
        p.drawLine(20, v, 429, v);
    }
    p.setPen(frame);
    // An outline one pixel wide reaches 19 + 411 = 430, so it lies just outside the white pixels
    // 20 to 429.
    p.drawRect(19, 19, 411, 411);
    p.fillRect(20, 440, 410, helpHeight, Qt::white);
    p.drawRect(19, 439, 411, helpHeight + 1);
}

void DrawKey(QPainter& p, QRect r, bool pressed, const KeyColours& colours) {
    p.fillRect(r, pressed ? colours.pressedFace : colours.face);
    p.setPen(pressed ? colours.shade : colours.light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pressed ? colours.light : colours.shade);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Pointing up, (0, -1), gives the tip (cx, cy - 12) and the base corners (cx + 10, cy + 6) and (cx
// - 10, cy + 6).
QPolygon ArrowHead(int cx, int cy, int dx, int dy) {
    QPolygon head;
    head << QPoint(cx + dx * 12, cy + dy * 12)
         << QPoint(cx - dy * 10 - dx * 6, cy + dx * 10 - dy * 6)
         << QPoint(cx + dy * 10 - dx * 6, cy - dx * 10 - dy * 6);
    return head;
}

} // namespace simulations::geometry::art
