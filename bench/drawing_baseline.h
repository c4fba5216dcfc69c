#pragma once
// The baseline of the drawing benches: a plain QPainter fill of the area a
// bench draws, into an image of the format the screen's back buffer uses.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <chrono>
#include <initializer_list>

namespace bench {

// The best of `rounds` fills of the whole area, in milliseconds.
inline double PlainFillMs(QSize size, int rounds = 20) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        painter.fillRect(QRect(QPoint(0, 0), size), QColor(r % 2 == 0 ? 0xfffff0 : 0xf0ffff));
        painter.end();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

// The best of `rounds` fills of the areas alone, in an image of the size and
// format a picture is drawn in: the least a redraw of those areas does.
inline double PlainFillMs(QSize size, QImage::Format format, std::initializer_list<QRect> areas,
                          int rounds = 20) {
    QImage image(size, format);
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        for (const QRect& area : areas) {
            painter.fillRect(area, QColor(r % 2 == 0 ? 0xfffff0 : 0xf0ffff));
        }
        painter.end();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

} // namespace bench
