#pragma once
// A photograph-like picture for tests and benchmarks: gradients under grain,
// so that its PNG is about as large as a photograph's of its size (plain
// colours would shrink to almost nothing).

#include <QImage>

#include <cstdint>

namespace folvane {

inline QImage Photo(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 26);
            image.setPixel(x, y,
                           qRgb((x + seed + grain) % 256, (y * 2 + grain) % 256,
                                (x + y + seed * 3 + grain) % 256));
        }
    }
    return image;
}

} // namespace folvane
