#pragma once
// What the geometry programs' skin generators share: the canvas, the drawing
// grid with the help line's box, raised and sunken keys and arrow heads.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

namespace simulations::geometry::art {

// A skin of that size filled with the face colour (draw with antialiasing
// off, so that every pixel keeps a colour of the palette).
QImage MakeSkin(int width, int height, QColor face);

// The white drawing grid (20, 20) to (430, 430) with lines every 20 pixels
// through the centre (225, 225), and the help line's white box under it.
void DrawDrawingArea(QPainter& p, QColor grid, QColor frame, int helpHeight);

struct KeyColours {
    QColor face, pressedFace, light, shade;
};
// A raised key, or a sunken one when pressed.
void DrawKey(QPainter& p, QRect r, bool pressed, const KeyColours& colours);

// A filled triangle pointing (dx, dy) (one of them ±1) from the centre.
QPolygon ArrowHead(int cx, int cy, int dx, int dy);

} // namespace simulations::geometry::art
