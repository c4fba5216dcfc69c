#pragma once
// Copies between 32-bit surfaces with the raster operations the simulations
// draw with: SRCCOPY, and the mask pair SRCPAINT (OR) then SRCAND (AND) that
// puts a part with transparent surroundings onto a background. Surfaces are
// QImage in Format_RGB32; rectangles are clipped to both images.

#include <QImage>

#include <cstdint>
#include <vector>

namespace simulations::common {

enum class Rop : std::uint32_t {
    SrcCopy = 0x00CC0020,
    SrcAnd = 0x008800C6,
    SrcPaint = 0x00EE0086,
};

// A new surface of the size, filled black.
QImage MakeSurface(int width, int height);
// A new surface whose pixels are undefined until drawn, its memory first
// touched where it is drawn on: for a surface that is always drawn on
// before the same area is read.
QImage MakeScratchSurface(int width, int height);

struct BmpLayout;
// A new surface with the pixels of a BMP file image (bmp.h), each written
// once by the decode; null when its memory cannot be had.
QImage DecodeSurface(const BmpLayout& layout);
// The same from the bytes of a whole BMP file image; null for bytes that are
// no BMP this reader takes.
QImage DecodeSurface(const QByteArray& bmp);

// dest becomes a copy of src, in the memory it holds when it has src's size
// and format: a fresh surface costs its pages again on every copy. Else dest
// shares src's pixels until either of them is drawn on, which gives that one
// a copy of its own.
void CopySurface(QImage& dest, const QImage& src);

// Copies width by height pixels from (sx, sy) of src to (x, y) of dest.
bool BitBlt(QImage& dest, int x, int y, int width, int height, const QImage& src, int sx, int sy,
            Rop rop = Rop::SrcCopy);
// Stretches the source rectangle onto the destination one (nearest pixel).
bool StretchBlt(QImage& dest, int x, int y, int width, int height, const QImage& src, int sx,
                int sy, int srcWidth, int srcHeight, Rop rop = Rop::SrcCopy);

} // namespace simulations::common
