/*
 * Draws and hit-tests the paint panel's items and converts colours between COLORREF and Qt's QRgb.
 * Each item gets its place and sizes from Init, then paints straight into the image it is handed,
 * which must be true colour because setPixel receives colour values. A spray's Init also fixes its
 * preview dots, so Draw repeats one picture while Tick scatters fresh dots. Functions that return
 * a rectangle give the caller the area to refresh.
 */
#include "simulations/geometry/tangram/view/tangram_tools.h"

#include <QPainter>

namespace simulations::tangram {

// COLORREF keeps red in the low byte where QRgb keeps blue, so 0xFF0000 becomes qRgb(0, 0, 255).
// The high byte, which marks a palette colour, is dropped.
QRgb ToRgb(ColorRef colour) {
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

ColorRef ToPaletteColour(QRgb rgb) {
    return PaletteRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

namespace {

// A GDI shape box (right and bottom outside) as QPainter's outline box.
QRect outlineBox(const QRect& r) {
    // A 1-pixel outline covers one column and row more than the rectangle's size; a box 20 wide at
    // 0 must be passed as 19 to end on column 19.
    return r.adjusted(0, 0, -1, -1);
}

// A 1-pixel frame just inside the rectangle.
QRect frameRect(QImage& surface, const QRect& r, QRgb colour) {
    QPainter p(&surface);
    p.setPen(QPen(QColor(colour), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outlineBox(r));
    return r;
}

} // namespace

void CColorChip::Init(int x, int y, int width, int height, ColorRef fill, ColorRef frame) {
    m_rect = QRect(x, y, width, height);
    m_fill = fill;
    m_frame = frame;
}

void CColorChip::Draw(QImage& surface) const {
    QPainter p(&surface);
    p.setPen(QPen(QColor(ToRgb(m_frame)), 1));
    p.setBrush(QColor(ToRgb(m_fill)));
    p.drawRoundedRect(outlineBox(m_rect), 2.5, 2.5);
}

void CColorChip::SetColor(ColorRef colour, int which) {
    if (which)
        m_frame = colour;
    else
        m_fill = colour;
}

bool CColorChip::HitTest(int x, int y) const {
    return x >= m_rect.left() && x < m_rect.left() + m_rect.width() && y >= m_rect.top() &&
           y < m_rect.top() + m_rect.height();
}

void CPenSizeItem::Init(int x, int y, int width, int height, int size) {
    m_rect = QRect(x, y, width, height);
    m_size = size;
}

void CPenSizeItem::Draw(QImage& surface) const {
    const int cx = m_rect.left() + m_rect.width() / 2;
    const int cy = m_rect.top() + m_rect.height() / 2;
    if (m_size == 1) {
        surface.setPixel(cx, cy, qRgb(0, 0, 0));
        return;
    }
    QPainter p(&surface);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    // Halving rounds down, so size 5 gives half 2 and a 4 by 4 box. Size 1 would leave an empty
    // box, hence the single pixel above.
    const int half = m_size / 2;
    p.drawEllipse(outlineBox(QRect(cx - half, cy - half, 2 * half, 2 * half)));
}

int CPenSizeItem::HitTest(int x, int y) const {
    return m_rect.contains(x, y) ? m_size : 0;
}

QRect CPenSizeItem::DrawFrame(QImage& surface, QRgb colour) const {
    return frameRect(surface, m_rect, colour);
}

void CSprayTool::Init(int x, int y, int width, int height, int diameter, const Random& random) {
    m_rect = QRect(x, y, width, height);
    m_diameter = diameter;
    m_radius = diameter >> 1;
    m_radiusSquared = m_radius * m_radius;
    m_dotsPerTick = 4 * diameter;
    m_centre = QPoint(x + width / 2, y + height / 2);
    m_preview.assign(static_cast<std::size_t>(12 * diameter), m_centre);
    for (QPoint& point : m_preview) {
        // For diameter 10 the offsets run from -5 to 4, given a positive diameter and a random
        // source without negative values. A point outside the circle keeps the centre it was
        // assigned.
        const int dx = random() % diameter - m_radius;
        const int dy = random() % diameter - m_radius;
        if (dx * dx + dy * dy <= m_radiusSquared)
            point = m_centre + QPoint(dx, dy);
    }
}

void CSprayTool::Draw(QImage& surface, QRgb dot, QRgb background) {
    // Kept for the one-argument DrawFrame, which paints over an earlier frame in this colour.
    m_background = background;
    // The temporary painter ends with this statement, before setPixel writes to the same image.
    QPainter(&surface).fillRect(m_rect, QColor(background));
    for (const QPoint& point : m_preview)
        if (surface.rect().contains(point))
            surface.setPixel(point, dot);
}

QRect CSprayTool::Tick(QImage& surface, int x, int y, const Random& random) const {
    // The diameter is 0 until Init and would be a zero divisor below; the empty rectangle says
    // nothing changed.
    if (m_diameter <= 0)
        return {};
    const QRgb colour = ToRgb(m_colour);
    for (int i = 0; i < m_dotsPerTick; ++i) {
        const int dx = random() % m_diameter - m_radius;
        const int dy = random() % m_diameter - m_radius;
        if (dx * dx + dy * dy <= m_radiusSquared && surface.rect().contains(x + dx, y + dy))
            surface.setPixel(x + dx, y + dy, colour);
    }
    // Both corners are included: diameter 10 gives an 11 by 11 square, not clipped to the surface.
    return QRect(QPoint(x - m_radius, y - m_radius), QPoint(x + m_radius, y + m_radius));
}

int CSprayTool::HitTest(int x, int y) const {
    return m_rect.contains(x, y) ? m_diameter : 0;
}

QRect CSprayTool::DrawFrame(QImage& surface, QRgb colour) const {
    return frameRect(surface, m_rect, colour);
}

} // namespace simulations::tangram
