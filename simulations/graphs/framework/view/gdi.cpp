/*
 * Draws filled areas, outlined rectangles and lines straight into an image's memory. Pixels are
 * written as QRgb, so the image needs a format of 32 bits a pixel. Rectangles build on FillArea
 * and Plotter; level and upright lines are clipped once and written as a run, while slanted ones
 * go through Plotter, which clips point by point.
 */
#include "simulations/graphs/framework/view/gdi.h"

#include <algorithm>
#include <cstdlib>

namespace simulations::graphs {

namespace {

// Points on a surface, clipped to it; its pixels are taken once (a
// scanLine a point would ask every time whether they are shared).
class Plotter {
public:
    explicit Plotter(QImage& dest)
        : m_bits(dest.bits()), m_stride(dest.bytesPerLine()), m_width(dest.width()),
          m_height(dest.height()) {}
    // The row offset is computed in qsizetype, so a large image cannot overflow an int.
    void operator()(int x, int y, QRgb colour) const {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            reinterpret_cast<QRgb*>(m_bits + static_cast<qsizetype>(y) * m_stride)[x] = colour;
    }

private:
    uchar* m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

} // namespace

void FillArea(QImage& dest, const QRect& area, QRgb colour) {
    // An area wholly off the surface gives an empty rectangle, whose bottom lies above its top, so
    // the loop does not run.
    const QRect r = area.intersected(dest.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(dest.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] = colour;
    }
}

void GdiRectangle(QImage& dest, int left, int top, int right, int bottom, QRgb pen,
                  std::optional<QRgb> brush) {
    if (right <= left || bottom <= top)
        return;
    // The inside leaves out the outline on both sides: for left 10 and right 14 the outline takes
    // columns 10 and 13, and the fill starts at 11 with a width of 2.
    if (brush)
        FillArea(dest, QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), *brush);
    const Plotter plot(dest);
    for (int x = left; x < right; ++x) {
        plot(x, top, pen);
        plot(x, bottom - 1, pen);
    }
    for (int y = top; y < bottom; ++y) {
        plot(left, y, pen);
        plot(right - 1, y, pen);
    }
}

void GdiLine(QImage& dest, int x1, int y1, int x2, int y2, QRgb pen) {
    // The grids are rows and columns: drawn a run at a time, the same pixels.
    if (y1 == y2 && x1 != x2) {
        // The end point is left out in either direction: from 2 to 5 this covers 2 to 4, from 5 to
        // 2 it covers 3 to 5.
        const int from = std::max(x1 < x2 ? x1 : x2 + 1, 0);
        const int to = std::min(x1 < x2 ? x2 - 1 : x1, dest.width() - 1);
        if (y1 >= 0 && y1 < dest.height() && from <= to)
            std::fill_n(reinterpret_cast<QRgb*>(dest.scanLine(y1)) + from, to - from + 1, pen);
        return;
    }
    if (x1 == x2 && y1 != y2) {
        const int from = std::max(y1 < y2 ? y1 : y2 + 1, 0);
        const int to = std::min(y1 < y2 ? y2 - 1 : y1, dest.height() - 1);
        if (x1 < 0 || x1 >= dest.width() || from > to)
            return;
        const qsizetype stride = dest.bytesPerLine();
        uchar* pixel = dest.bits() + from * stride + x1 * static_cast<qsizetype>(sizeof(QRgb));
        for (int y = from; y <= to; ++y, pixel += stride)
            *reinterpret_cast<QRgb*>(pixel) = pen;
        return;
    }
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // Bresenham's steps, with dy negative. From (0, 0) to (4, 2) the error starts at 4 - 2 = 2 and
    // the points are (0, 0), (1, 1), (2, 1) and (3, 2); the loop stops on reaching the end before
    // plotting it. Equal end points draw nothing.
    int error = dx + dy;
    int x = x1;
    int y = y1;
    const Plotter plot(dest);
    while (x != x2 || y != y2) {
        plot(x, y, pen);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

} // namespace simulations::graphs
