#pragma once
// A bitmap built from an RLEFILE resource (a whole BMP file image, run-length
// compressed in the simulations): its size and the palette of its colour
// table, read from the headers at Load, and the picture, decoded into a
// 32-bit surface at its first use, from which every later drawing is a plain
// copy. With a glyph spacing set it is also the glyph sheet the equation
// programs draw expressions from.

#include "simulations/common/raster.h"
#include "simulations/common/resources.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <QByteArray>

#include <cstdint>
#include <span>
#include <vector>

namespace simulations::common {

// Normal and small (exponent digit) glyph cells of the glyph sheet.
inline constexpr int kGlyphWidth = 12;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kSmallGlyphWidth = 6;
inline constexpr int kSmallGlyphHeight = 9;

class CRleBitmap {
public:
    CRleBitmap() = default;
    // The glyph sheet: the gap after a normal glyph, 3 there.
    explicit CRleBitmap(int spacing) : m_nSpacing(spacing) {}

    // Finds the "RLEFILE" resource of that number and keeps it; the picture
    // is decoded at its first use, under the wait cursor. False when the
    // resource is missing or does not begin with "BM"; a picture that cannot
    // be decoded leaves the object without a surface (true, and every copy
    // then draws nothing).
    bool Load(const ResourceModule& module, int resourceId);
    // The same from the bytes of a BMP file image.
    bool LoadImage(QByteArray bmp);
    // Undoes Load; the object may be loaded again.
    void Release();

    // The number of colour-table entries a bitmap header names.
    static int GetPaletteSize(std::span<const std::uint8_t> header);

    bool Blt(QImage& dest, Rop rop = Rop::SrcCopy) const;
    bool BltPart(QImage& dest, int x, int y, int srcX, int srcY, int width, int height,
                 Rop rop = Rop::SrcCopy) const;
    bool BitBlt(QImage& dest, int x, int y, int srcX, int srcY, int width, int height,
                Rop rop = Rop::SrcCopy) const {
        return BltPart(dest, x, y, srcX, srcY, width, height, rop);
    }
    // Inclusive corners on both sides.
    bool StretchPart(QImage& dest, int x1, int y1, int x2, int y2, int srcX1, int srcY1, int srcX2,
                     int srcY2, Rop rop = Rop::SrcCopy) const;
    // Surfaces are true colour, so nothing needs realising: kept for the
    // callers, which realise the palette before they copy.
    void RealizePalette(QImage&) const {}

    // The glyph box at the pen and the pen's next x.
    QRect MeasureGlyph(int x, int y, bool small, int* nextX) const;
    // Copies the character's cell to (x, y) and returns the next pen x; a
    // character outside the sheet draws nothing and leaves the pen at x.
    int DrawGlyph(QImage& dest, int x, int y, char character, bool small) const;

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    const std::vector<QRgb>& palette() const { return m_palette; }
    bool loaded() const { return m_loaded; }
    // The decoded picture; null when none.
    const QImage& surface() const {
        if (!m_pending.isNull())
            Decode();
        return m_surface;
    }

private:
    void Decode() const;

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<QRgb> m_palette;
    // The image whose pixels are not decoded yet; null once they are, or
    // when they cannot be.
    mutable QByteArray m_pending;
    // The resource it came from (decode_ahead.h); -1 for bytes given.
    ResourceModule m_source;
    int m_resourceId = -1;
    mutable QImage m_surface;
    int m_nSpacing = 0;
    bool m_loaded = false;
};

} // namespace simulations::common
