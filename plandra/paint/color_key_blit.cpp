/*
 * Copies pixels from one bitmap to another while leaving the target untouched wherever the source
 * has the key colour. Both public functions only supply a rule for finding the source pixel and
 * hand it to KeyedCopy, which does the bounds, key and clip tests and writes straight into the
 * target's image. The target's raster operation therefore plays no part.
 */
#include "plandra/paint/color_key_blit.h"

#include <algorithm>

namespace plandra {
namespace {

// Copies the keyed pixels of a w x h source picture whose pixel (i, j)
// comes from sample(i, j) to (x, y) of the target.
template <typename Sample>
void KeyedCopy(CBitmapDC& target, int x, int y, int w, int h, ColorRef transparentColor,
               Sample sample) {
    if (!target.HasContext() || w <= 0 || h <= 0)
        return;
    QImage& out = target.Image();
    // Compared without the alpha byte, so a source pixel matches by colour alone.
    const QRgb key = ToQRgb(transparentColor) & 0x00FFFFFF;
    const std::optional<QRegion>& clip = target.ClipRegion();
    const int firstRow = std::max(0, -y);
    const int lastRow = std::min(h, out.height() - y);
    // Narrows the loop to columns the target has: with x = -3, w = 10 and a target 5 wide, i runs
    // from 3 to 7 and hits columns 0 to 4.
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min(w, out.width() - x);
    for (int j = firstRow; j < lastRow; ++j) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y + j));
        for (int i = firstColumn; i < lastColumn; ++i) {
            const QRgb pixel = sample(i, j);
            if ((pixel & 0x00FFFFFF) == key)
                continue;
            if (clip && !clip->contains(QPoint(x + i, y + j)))
                continue;
            row[x + i] = pixel | 0xFF000000u;
        }
    }
}

} // namespace

void TransparentBlit(CBitmapDC& target, int x, int y, int w, int h, const CBitmapDC& source,
                     int /*sourceX*/, int /*sourceY*/, ColorRef transparentColor) {
    if (!source.HasContext())
        return;
    const QImage& in = source.Image();
    // Keeps i and j inside the source, since the sampling below does no range check.
    w = std::min(w, in.width());
    h = std::min(h, in.height());
    KeyedCopy(target, x, y, w, h, transparentColor, [&in](int i, int j) {
        return reinterpret_cast<const QRgb*>(in.constScanLine(j))[i];
    });
}

void StretchTransparentBlit(CBitmapDC& target, int x, int y, int w, int h, const CBitmapDC& source,
                            int /*sourceX*/, int /*sourceY*/, int sourceWidth, int sourceHeight,
                            ColorRef transparentColor) {
    if (!source.HasContext() || sourceWidth <= 0 || sourceHeight <= 0 || w <= 0 || h <= 0)
        return;
    const QImage& in = source.Image();
    sourceWidth = std::min(sourceWidth, in.width());
    sourceHeight = std::min(sourceHeight, in.height());
    KeyedCopy(target, x, y, w, h, transparentColor, [&](int i, int j) {
        // i stays below w, so si stays below sourceWidth: 4 source columns over w = 10 give si = 1
        // for i = 3 and si = 3 for i = 9. The product is 64-bit so that large sizes cannot
        // overflow it.
        const int si = static_cast<int>(static_cast<long long>(i) * sourceWidth / w);
        const int sj = static_cast<int>(static_cast<long long>(j) * sourceHeight / h);
        return reinterpret_cast<const QRgb*>(in.constScanLine(sj))[si];
    });
}

} // namespace plandra
