#pragma once
// The paint panel's items: a colour chip, a pen size and a spray. Each knows
// its rectangle (client coordinates, right and bottom outside) and draws
// itself onto a surface.

#include "simulations/geometry/tangram/engine/tangram_shapes.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

namespace simulations::tangram {

class CColorChip {
public:
    virtual ~CColorChip() = default;
    void Init(int x, int y, int width, int height, ColorRef fill, ColorRef frame);
    // A rounded rectangle (corner 5 by 5), 1-pixel frame.
    void Draw(QImage& surface) const;
    // which non-zero: the frame colour, else the fill colour.
    void SetColor(ColorRef colour, int which);
    ColorRef GetFillColor() const { return m_fill; }
    bool HitTest(int x, int y) const;
    const QRect& rect() const { return m_rect; }

private:
    ColorRef m_fill = 0xFFFFFF;
    ColorRef m_frame = 0;
    QRect m_rect{0, 0, 10, 10};
};

class CPenSizeItem {
public:
    virtual ~CPenSizeItem() = default;
    void Init(int x, int y, int width, int height, int size);
    // One black pixel at the centre for size 1, else a black disc.
    void Draw(QImage& surface) const;
    // The size when the point is inside, else 0.
    int HitTest(int x, int y) const;
    // A 1-pixel frame around the rectangle; returns the rectangle.
    QRect DrawFrame(QImage& surface, QRgb colour) const;
    int size() const { return m_size; }

private:
    int m_size = 0;
    QRect m_rect;
};

class CSprayTool {
public:
    using Random = std::function<int()>;
    virtual ~CSprayTool() = default;
    // Sets the sizes and makes the preview dots with the random source.
    void Init(int x, int y, int width, int height, int diameter, const Random& random);
    // Fills the rectangle with the background and sets the preview dots.
    void Draw(QImage& surface, QRgb dot, QRgb background);
    // Up to 4 x diameter dots of the spray colour in the circle about (x, y)
    // (canvas surface coordinates); returns the square it can touch.
    QRect Tick(QImage& surface, int x, int y, const Random& random) const;
    int HitTest(int x, int y) const;
    QRect DrawFrame(QImage& surface, QRgb colour) const;
    QRect DrawFrame(QImage& surface) const { return DrawFrame(surface, m_background); }
    void SetSprayColor(ColorRef colour) { m_colour = colour; }
    ColorRef sprayColor() const { return m_colour; }
    int diameter() const { return m_diameter; }
    QRgb background() const { return m_background; }

private:
    std::vector<QPoint> m_preview;
    int m_dotsPerTick = 0;
    QPoint m_centre;
    int m_radius = 0;
    int m_radiusSquared = 0;
    int m_diameter = 0;
    QRect m_rect;
    ColorRef m_colour = 0;
    QRgb m_background = 0;
};

// COLORREF to a surface colour.
QRgb ToRgb(ColorRef colour);
// A surface colour as a palette-relative COLORREF.
ColorRef ToPaletteColour(QRgb rgb);

} // namespace simulations::tangram
