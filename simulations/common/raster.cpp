#include "simulations/common/raster.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace simulations::common {

namespace {

inline QRgb apply(QRgb d, QRgb s, Rop rop) {
    switch (rop) {
    case Rop::SrcAnd:
        return 0xFF000000u | (d & s);
    case Rop::SrcPaint:
        return 0xFF000000u | (d | s);
    case Rop::SrcCopy:
        break;
    }
    return 0xFF000000u | s;
}

bool usable(const QImage& image) {
    return !image.isNull() && image.format() == QImage::Format_RGB32;
}

} // namespace

QImage MakeSurface(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    return image;
}

QImage SurfaceOverPixels(std::vector<std::uint32_t> pixels, int width, int height) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    auto* owned = new std::vector<std::uint32_t>(std::move(pixels));
    return QImage(
        reinterpret_cast<uchar*>(owned->data()), width, height, width * 4, QImage::Format_RGB32,
        [](void* held) { delete static_cast<std::vector<std::uint32_t>*>(held); }, owned);
}

void CopySurface(QImage& dest, const QImage& src) {
    if (src.isNull() || dest.size() != src.size() || dest.format() != src.format() ||
        dest.bytesPerLine() != src.bytesPerLine()) {
        dest = src.copy();
        return;
    }
    if (dest.constBits() == src.constBits())
        return;
    // bits() lets go of a buffer dest shares with another image first.
    std::memcpy(dest.bits(), src.constBits(), static_cast<std::size_t>(src.sizeInBytes()));
}

bool BitBlt(QImage& dest, int x, int y, int width, int height, const QImage& src, int sx, int sy,
            Rop rop) {
    if (!usable(dest) || !usable(src) || width <= 0 || height <= 0)
        return false;
    // Clip against the source, then the destination, moving both corners.
    int x0 = std::max({0, -sx, -x});
    int y0 = std::max({0, -sy, -y});
    const int x1 = std::min({width, src.width() - sx, dest.width() - x});
    const int y1 = std::min({height, src.height() - sy, dest.height() - y});
    for (int j = y0; j < y1; ++j) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy + j)) + sx;
        auto* d = reinterpret_cast<QRgb*>(dest.scanLine(y + j)) + x;
        for (int i = x0; i < x1; ++i)
            d[i] = apply(d[i], s[i], rop);
    }
    return true;
}

bool StretchBlt(QImage& dest, int x, int y, int width, int height, const QImage& src, int sx,
                int sy, int srcWidth, int srcHeight, Rop rop) {
    if (!usable(dest) || !usable(src) || width <= 0 || height <= 0 || srcWidth <= 0 ||
        srcHeight <= 0)
        return false;
    for (int j = std::max(0, -y); j < height && y + j < dest.height(); ++j) {
        const int srcY = sy + static_cast<int>(static_cast<long long>(j) * srcHeight / height);
        if (srcY < 0 || srcY >= src.height())
            continue;
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(srcY));
        auto* d = reinterpret_cast<QRgb*>(dest.scanLine(y + j));
        for (int i = std::max(0, -x); i < width && x + i < dest.width(); ++i) {
            const int srcX = sx + static_cast<int>(static_cast<long long>(i) * srcWidth / width);
            if (srcX >= 0 && srcX < src.width())
                d[x + i] = apply(d[x + i], s[srcX], rop);
        }
    }
    return true;
}

} // namespace simulations::common
