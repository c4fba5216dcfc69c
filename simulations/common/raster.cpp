/*
 * Makes, fills and copies the 32-bit surfaces the simulations draw on. DecodeSurface lets the BMP
 * decoder write directly into a new image, while BitBlt and StretchBlt combine the pixels of two
 * images by a Rop. The drawing calls treat scan lines as arrays of QRgb, so they first check for
 * Format_RGB32, and their results keep the top byte at FF. QImage shares buffers between copies,
 * which is why several steps compare buffer addresses before they write.
 */
#include "simulations/common/raster.h"

#include "simulations/common/bmp.h"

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

QImage MakeScratchSurface(int width, int height) {
    return QImage(width, height, QImage::Format_RGB32);
}

QImage DecodeSurface(const BmpLayout& layout) {
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // The decoder counts its stride in pixels, QImage in bytes, hence the division by 4.
    DecodeBmpPixels(layout, reinterpret_cast<std::uint32_t*>(image.bits()),
                    static_cast<std::size_t>(image.bytesPerLine()) / 4);
    return image;
}

QImage DecodeSurface(const QByteArray& bmp) {
    const std::optional<BmpLayout> layout =
        ReadBmpLayout({reinterpret_cast<const std::uint8_t*>(bmp.constData()),
                       static_cast<std::size_t>(bmp.size())});
    return layout ? DecodeSurface(*layout) : QImage();
}

void CopySurface(QImage& dest, const QImage& src) {
    // The row length has to match as well, since the whole buffer is copied in one piece. A null
    // src makes dest null.
    if (src.isNull() || dest.size() != src.size() || dest.format() != src.format() ||
        dest.bytesPerLine() != src.bytesPerLine()) {
        dest = src;
        return;
    }
    // Both already share one buffer; calling bits() would only split it.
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
    // The corners are offsets within the rectangle, added to both positions below: x -3, sx 0 and
    // width 10 give x0 3, so source column 3 lands in column 0. A rectangle clipped away entirely
    // still counts as success.
    if (x1 <= x0 || y1 <= y0)
        return true;
    // A copy of an area onto itself, as between two holders of one buffer,
    // leaves it as it is (and dest keeps sharing it).
    if (rop == Rop::SrcCopy && x == sx && y == sy && dest.constBits() == src.constBits())
        return true;
    const std::size_t n = static_cast<std::size_t>(x1 - x0);
    for (int j = y0; j < y1; ++j) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy + j)) + sx + x0;
        auto* d = reinterpret_cast<QRgb*>(dest.scanLine(y + j)) + x + x0;
        switch (rop) {
        case Rop::SrcCopy:
            // Format_RGB32 holds 0xFFRRGGBB, so the pixels move as they are;
            // memmove, as a surface may copy within itself.
            std::memmove(d, s, n * sizeof(QRgb));
            break;
        case Rop::SrcAnd:
            for (std::size_t i = 0; i < n; ++i)
                d[i] = 0xFF000000u | (d[i] & s[i]);
            break;
        case Rop::SrcPaint:
            for (std::size_t i = 0; i < n; ++i)
                d[i] = 0xFF000000u | (d[i] | s[i]);
            break;
        }
    }
    return true;
}

bool StretchBlt(QImage& dest, int x, int y, int width, int height, const QImage& src, int sx,
                int sy, int srcWidth, int srcHeight, Rop rop) {
    if (!usable(dest) || !usable(src) || width <= 0 || height <= 0 || srcWidth <= 0 ||
        srcHeight <= 0)
        return false;
    for (int j = std::max(0, -y); j < height && y + j < dest.height(); ++j) {
        // Rounds down to the nearest source row: 3 rows stretched over 6 give 0 0 1 1 2 2. The
        // product is formed in 64 bits so that large sizes do not overflow. Rows and columns
        // outside src leave dest as it was.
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
